#include "platform/physics/CapsuleBoxContact.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace engine {

namespace {

// A gap between the cores below this counts as overlapping: the direction between two
// points this close is noise, so the overlap's own direction is used instead.
constexpr btScalar kCoresTouch = btScalar(1e-5);
// Below this (relative) a capsule's axis is taken as parallel to a box axis.
constexpr btScalar kParallel = btScalar(1e-6);

// A sphere or capsule in the box's frame: the segment from `start` to `start + along`,
// grown by `radius` (a sphere's segment has no length). The box is its core, the
// half extents `half`, grown by its margin.
struct RoundShape {
  btVector3 start;
  btVector3 along;
  btScalar radius;
};

// In the box's frame: the normal points from the box towards the round shape, the
// point lies on the box's surface; a negative distance is an overlap.
struct BoxContact {
  btVector3 normal;
  btVector3 pointOnBox;
  btScalar distance;
};

btVector3 ClampToBox(const btVector3& p, const btVector3& half) {
  return btVector3(btClamped(p.x(), -half.x(), half.x()), btClamped(p.y(), -half.y(), half.y()),
                   btClamped(p.z(), -half.z(), half.z()));
}

// Where along the segment it comes nearest to the box: the squared distance is convex and
// quadratic between the places where the segment crosses a face's plane, so each such
// piece is minimised exactly. A piece along which it stays constant (the segment parallel
// to the faces it is outside of) is a nearest stretch: its middle is taken.
btScalar NearestAlong(const btVector3& start, const btVector3& along, const btVector3& half) {
  btScalar cuts[8];
  int count = 0;
  cuts[count++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (along[i] == btScalar(0)) continue;
    for (const btScalar plane : {-half[i], half[i]}) {
      const btScalar t = (plane - start[i]) / along[i];
      if (t > btScalar(0) && t < btScalar(1)) cuts[count++] = t;
    }
  }
  for (int i = 2; i < count; ++i) {  // at most six cuts: sorted in place
    for (int j = i; j > 1 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  }
  cuts[count++] = 1;

  btScalar bestT = 0;
  btScalar bestSquared = std::numeric_limits<btScalar>::infinity();
  for (int k = 0; k + 1 < count; ++k) {
    const btScalar low = cuts[k];
    const btScalar high = cuts[k + 1];
    if (k > 0 && high <= low) continue;
    const btScalar middle = btScalar(0.5) * (low + high);
    btScalar a = 0;
    btScalar b = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar x = start[i] + middle * along[i];
      if (x > half[i]) {
        b += along[i] * (start[i] - half[i]);
      } else if (x < -half[i]) {
        b += along[i] * (start[i] + half[i]);
      } else {
        continue;
      }
      a += along[i] * along[i];
    }
    if (a == btScalar(0)) return middle;  // constant here, so nowhere lower (convex)
    const btScalar t = btClamped(-b / a, low, high);
    const btVector3 p = start + along * t;
    const btScalar squared = (p - ClampToBox(p, half)).length2();
    if (squared < bestSquared) {
      bestSquared = squared;
      bestT = t;
    }
  }
  return bestT;
}

// The cores overlap: the shortest push that parts them (the segment and the box are both
// polytopes, so it lies along a face normal of the box or across the segment and a box
// edge), and the point of the segment that goes deepest along it.
BoxContact Overlap(const RoundShape& round, const btVector3& half, btScalar boxMargin) {
  const btVector3 end = round.start + round.along;
  btScalar push = std::numeric_limits<btScalar>::infinity();
  btVector3 normal(0, 0, 0);
  int faceAxis = -1;
  int edgeAxis = -1;
  for (int i = 0; i < 3; ++i) {
    const btScalar up = half[i] - std::min(round.start[i], end[i]);
    const btScalar down = std::max(round.start[i], end[i]) + half[i];
    if (std::min(up, down) < push) {
      push = std::min(up, down);
      normal.setZero();
      normal[i] = up <= down ? btScalar(1) : btScalar(-1);
      faceAxis = i;
    }
  }
  const btScalar length2 = round.along.length2();
  for (int i = 0; i < 3 && length2 > btScalar(0); ++i) {
    btVector3 axis(0, 0, 0);
    axis[i] = 1;
    btVector3 across = round.along.cross(axis);
    const btScalar across2 = across.length2();
    if (across2 <= kParallel * kParallel * length2) continue;
    across /= btSqrt(across2);
    const btScalar at = round.start.dot(across);
    const btScalar reach = half.dot(across.absolute());
    const btScalar up = reach - at;
    const btScalar down = reach + at;
    if (std::min(up, down) < push) {
      push = std::min(up, down);
      normal = up <= down ? across : -across;
      faceAxis = -1;
      edgeAxis = i;
    }
  }

  btScalar t = btScalar(0.5);
  if (faceAxis >= 0) {
    const btScalar slope = round.along[faceAxis] * normal[faceAxis];
    if (btFabs(slope) > kParallel * btSqrt(length2)) {
      t = slope > 0 ? btScalar(0) : btScalar(1);
    } else {
      // Lying along the face: the middle of the part inside the box's other sides.
      btScalar low = 0;
      btScalar high = 1;
      for (int j = 0; j < 3; ++j) {
        if (j == faceAxis || round.along[j] == btScalar(0)) continue;
        btScalar enter = (-half[j] - round.start[j]) / round.along[j];
        btScalar leave = (half[j] - round.start[j]) / round.along[j];
        if (enter > leave) std::swap(enter, leave);
        low = std::max(low, enter);
        high = std::min(high, leave);
      }
      if (low <= high) t = btScalar(0.5) * (low + high);
    }
  } else {
    // Across an edge: the segment's point nearest the box edge facing the push.
    btVector3 corner(0, 0, 0);
    for (int j = 0; j < 3; ++j) {
      if (j != edgeAxis) corner[j] = normal[j] >= 0 ? half[j] : -half[j];
    }
    // Nearest points of the lines start + t along and corner + s axis (not parallel).
    const btVector3 w = round.start - corner;
    const btScalar b = round.along[edgeAxis];
    const btScalar d = round.along.dot(w);
    const btScalar e = w[edgeAxis];
    const btScalar denominator = length2 - b * b;
    t = btClamped((b * e - d) / denominator, btScalar(0), btScalar(1));
  }
  const btVector3 deepest = round.start + round.along * t;
  return BoxContact{normal, deepest + normal * (push + boxMargin), -(push + round.radius + boxMargin)};
}

BoxContact Nearest(const RoundShape& round, const btVector3& half, btScalar boxMargin) {
  const btScalar t = NearestAlong(round.start, round.along, half);
  const btVector3 p = round.start + round.along * t;
  const btVector3 onCore = ClampToBox(p, half);
  const btVector3 gap = p - onCore;
  const btScalar length = gap.length();
  if (length <= kCoresTouch) return Overlap(round, half, boxMargin);
  const btVector3 normal = gap / length;
  return BoxContact{normal, onCore + normal * boxMargin, length - round.radius - boxMargin};
}

// The round shape of a sphere or capsule, in the frame `toBox` leads into.
RoundShape RoundIn(const btCollisionObjectWrapper& wrap, const btTransform& toBox) {
  const btCollisionShape& shape = *wrap.getCollisionShape();
  const btTransform& placed = wrap.getWorldTransform();
  const btVector3 centre = toBox(placed.getOrigin());
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    return RoundShape{centre, btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius()};
  }
  const auto& capsule = static_cast<const btCapsuleShape&>(shape);
  const btVector3 axis = toBox.getBasis() * placed.getBasis().getColumn(capsule.getUpAxis());
  const btScalar halfHeight = capsule.getHalfHeight();
  return RoundShape{centre - axis * halfHeight, axis * (btScalar(2) * halfHeight), capsule.getRadius()};
}

class CapsuleBoxAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1)
      : btActivatingCollisionAlgorithm(info, body0, body1), m_Manifold(info.m_manifold) {}

  ~CapsuleBoxAlgorithm() override {
    if (m_OwnManifold && m_Manifold) m_dispatcher->releaseManifold(m_Manifold);
  }

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo&, btManifoldResult* result) override {
    // Made on first use, as Bullet's own convex algorithm does, so manifolds keep its order.
    if (!m_Manifold) {
      m_Manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
      m_OwnManifold = true;
    }
    result->setPersistentManifold(m_Manifold);

    const bool boxFirst = body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper& boxWrap = boxFirst ? *body0 : *body1;
    const btCollisionObjectWrapper& roundWrap = boxFirst ? *body1 : *body0;
    const auto& box = static_cast<const btBoxShape&>(*boxWrap.getCollisionShape());
    const btTransform& boxPlaced = boxWrap.getWorldTransform();
    const RoundShape round = RoundIn(roundWrap, boxPlaced.inverse());
    const BoxContact contact = Nearest(round, box.getHalfExtentsWithoutMargin(), box.getMargin());

    const btScalar threshold = m_Manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
    if (contact.distance < threshold) {
      const btVector3 normal = boxPlaced.getBasis() * contact.normal;
      const btVector3 onBox = boxPlaced(contact.pointOnBox);
      if (boxFirst) {
        result->addContactPoint(-normal, onBox + normal * contact.distance, contact.distance);
      } else {
        result->addContactPoint(normal, onBox, contact.distance);
      }
    }
    if (m_OwnManifold) result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1);  // no continuous collision for these pairs
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (m_Manifold && m_OwnManifold) manifolds.push_back(m_Manifold);
  }

  struct CreateFunc final : public btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
      void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
      return new (memory) CapsuleBoxAlgorithm(info, body0, body1);
    }
  };

 private:
  btPersistentManifold* m_Manifold;
  bool m_OwnManifold = false;
};

// The dispatcher's algorithm pool holds elements as large as Bullet's largest algorithm;
// this one is no larger than its sphere/sphere one.
static_assert(sizeof(CapsuleBoxAlgorithm) <= sizeof(btSphereSphereCollisionAlgorithm));

}  // namespace

void UseCapsuleBoxContacts(btCollisionDispatcher& dispatcher) {
  static CapsuleBoxAlgorithm::CreateFunc create;
  for (const int round : {SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
    dispatcher.registerCollisionCreateFunc(round, BOX_SHAPE_PROXYTYPE, &create);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, round, &create);
  }
}

}  // namespace engine
