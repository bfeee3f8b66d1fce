#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/physics/BoxListBroadphase.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleBoxContact.h"
#include "platform/physics/ColliderShapeBuilder.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/LeanDynamicsWorld.h"

namespace engine {

namespace {

using bullet::ToBt;
using bullet::ToGlm;

constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A usable rotation: finite and not of zero length. Returns it unit length.
std::optional<glm::quat> Normalised(glm::quat q) {
  const float length = glm::length(q);
  if (!std::isfinite(length) || length < 1e-6f) return std::nullopt;
  return q / length;
}

// Static colliders never pair with each other; a collider not seen by triggers
// never pairs with a trigger; everything else pairs. Bullet pairs two colliders
// when each one's group meets the other's mask, so triggers carry a group of
// their own (which ray casts, asking for every group, still meet).
struct Filter {
  int group;
  int mask;
};

Filter FilterFor(MotionType motion, bool isTrigger, bool seenByTriggers) {
  using Proxy = btBroadphaseProxy;
  Filter filter{Proxy::DefaultFilter, Proxy::AllFilter};
  if (motion == MotionType::Static) filter = {Proxy::StaticFilter, Proxy::AllFilter ^ Proxy::StaticFilter};
  if (motion == MotionType::Kinematic) filter = {Proxy::KinematicFilter, Proxy::AllFilter};
  if (isTrigger) filter.group = Proxy::SensorTrigger;
  if (!seenByTriggers) filter.mask &= ~Proxy::SensorTrigger;
  return filter;
}

// Room for 1024 contact manifolds and as many pair algorithms at once, for all the
// worlds sharing the pools: a 40-level campaign needs about 220 of each at most.
// Bullet's 4096 of each cost their setting-up (and some megabytes) for nothing.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

}  // namespace

// Bullet's collision configuration: the pools and the stateless routines that pick
// an algorithm per pair of shapes. Worlds never change its settings; a full pool
// hands out heap memory instead.
class PhysicsPools {
 public:
  btDefaultCollisionConfiguration configuration{PoolSizes()};
};

namespace {

class NearestRayHit final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  NearestRayHit(const btVector3& from, const btVector3& to, bool hitTriggers)
      : ClosestRayResultCallback(from, to), m_HitTriggers(hitTriggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    return m_HitTriggers || static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
  }

 private:
  bool m_HitTriggers;
};

}  // namespace

struct PhysicsWorld::State {
  struct PendingMove {
    bool queued = false;
    bool hasPosition = false;
    bool hasRotation = false;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  struct Slot {
    std::unique_ptr<btConvexInternalShape> shape;
    std::unique_ptr<btRigidBody> body;
    glm::vec3 centre{0.0f};  // of the shape, collider space
    float mass = 1.0f;
    uint32_t generation = 0;
    MotionType motion = MotionType::Static;
    bool alive = false;
    bool enabled = false;
    bool seenByTriggers = true;
    PendingMove move;
  };

  ~State() {
    for (Slot& slot : slots) {
      if (slot.alive && slot.enabled) world.removeRigidBody(slot.body.get());
    }
  }

  State(const State&) = delete;
  State& operator=(const State&) = delete;

  Slot* Find(ColliderId id) { return const_cast<Slot*>(std::as_const(*this).Find(id)); }
  const Slot* Find(ColliderId id) const {
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
  }

  // Each body carries its collider's id, read by the contact scan and ray casts.
  static ColliderId IdOf(const btCollisionObject& object) {
    return ColliderId{static_cast<uint32_t>(object.getUserIndex()), static_cast<uint32_t>(object.getUserIndex2())};
  }
  static bool IsTrigger(const btCollisionObject& object) { return !object.hasContactResponse(); }

  Filter FilterOf(const Slot& slot) const { return FilterFor(slot.motion, IsTrigger(*slot.body), slot.seenByTriggers); }

  void AddToWorld(Slot& slot) {
    const Filter filter = FilterOf(slot);
    world.addRigidBody(slot.body.get(), filter.group, filter.mask);
    slot.enabled = true;
  }

  // Gives an enabled collider the filter its settings now ask for. Bullet reads the
  // filter only when it finds pairs, so the collider's pairs are dropped and found
  // again at once under the new one; those that still touch go on touching.
  void Refilter(Slot& slot) {
    btBroadphaseProxy* proxy = slot.body->getBroadphaseHandle();
    const Filter filter = FilterOf(slot);
    if (proxy->m_collisionFilterGroup == filter.group && proxy->m_collisionFilterMask == filter.mask) return;
    proxy->m_collisionFilterGroup = filter.group;
    proxy->m_collisionFilterMask = filter.mask;
    world.refreshBroadphaseProxy(slot.body.get());
  }

  // After a change of trigger settings: the enabled collider's pairs under its new
  // filter, and what it touches woken so that contacts end or begin at the next step.
  void RefilterAndWake(Slot& slot) {
    if (!slot.enabled) return;
    Refilter(slot);
    if (!slot.body->isStaticObject()) slot.body->activate(true);
    WakeOverlapping(*slot.body);
  }

  using Bounds = BoxListBroadphase::Box;
  static Bounds BoundsOf(const btRigidBody& body) {
    Bounds bounds;
    body.getCollisionShape()->getAabb(body.getWorldTransform(), bounds.low, bounds.high);
    return bounds;
  }

  void WakeOverlapping(const btRigidBody& body) {
    const Bounds bounds = BoundsOf(body);
    WakeWithin(body, bounds.low, bounds.high);
  }

  // Wakes every movable body but `body` whose broadphase box meets the given box, so
  // that bodies resting on or near something that changed are simulated again:
  // the bodies a box query of the broadphase would give, found by a walk over the
  // movable bodies alone, which are few beside the static ones.
  void WakeWithin(const btRigidBody& body, const btVector3& low, const btVector3& high) {
    const Bounds box{low, high};
    // A static collider (a shrinking arena's wall, resized at every step) seldom has a
    // movable body near it: the common bounds of the movable bodies' boxes, kept while
    // none of those boxes changes, spare the walk when the box misses them all.
    if (body.isStaticObject() && !Overlap(MovableBounds(), box)) return;
    const btAlignedObjectArray<btRigidBody*>& movable = world.getNonStaticRigidBodies();
    for (int i = 0; i < movable.size(); ++i) {
      btRigidBody* other = movable[i];
      if (Overlap(BoxOf(*other), box) && other != &body) other->activate(true);
    }
  }

  // The common bounds of every movable body's broadphase box (empty, low above high,
  // without any), worked out again only after the broadphase may have changed one.
  const Bounds& MovableBounds() {
    if (movableBounds.changes == broadphase.MovableChanges()) return movableBounds.bounds;
    const btScalar inf = std::numeric_limits<btScalar>::infinity();
    Bounds all{btVector3(inf, inf, inf), btVector3(-inf, -inf, -inf)};
    const btAlignedObjectArray<btRigidBody*>& movable = world.getNonStaticRigidBodies();
    for (int i = 0; i < movable.size(); ++i) {
      const Bounds& box = BoxOf(*movable[i]);
      all.low.setMin(box.low);
      all.high.setMax(box.high);
    }
    movableBounds = {broadphase.MovableChanges(), all};
    return movableBounds.bounds;
  }

  const Bounds& BoxOf(const btRigidBody& body) const { return broadphase.BoxOf(*body.getBroadphaseHandle()); }

  // The wakes of the bodies the step's moves placed, in one walk over the movable
  // bodies: the same bodies wake as by a walk after each placement. A body not placed
  // keeps its broadphase box through the moves, and one placed was woken by its own
  // placement (waking is the same however often it happens); a box that meets none of
  // the boxes' common bounds meets none of them.
  void WakeWithinAny(const std::vector<Bounds>& boxes) {
    if (boxes.empty()) return;
    const btScalar inf = std::numeric_limits<btScalar>::infinity();
    Bounds all{btVector3(inf, inf, inf), btVector3(-inf, -inf, -inf)};
    for (const Bounds& box : boxes) {
      all.low.setMin(box.low);
      all.high.setMax(box.high);
    }
    const btAlignedObjectArray<btRigidBody*>& movable = world.getNonStaticRigidBodies();
    for (int i = 0; i < movable.size(); ++i) {
      btRigidBody* other = movable[i];
      if (WakingChangesNothing(*other)) continue;  // e.g. one of the bodies just placed
      const Bounds& own = BoxOf(*other);
      if (!Overlap(own, all)) continue;
      for (const Bounds& box : boxes) {
        if (Overlap(own, box)) {
          other->activate(true);
          break;
        }
      }
    }
  }

  // True when waking the body would change nothing: it is awake and its countdown to
  // sleep is at its start, as a placement leaves it (Bullet only ever sets that count
  // to zero or adds steps to it).
  static bool WakingChangesNothing(const btCollisionObject& body) {
    return body.getActivationState() == ACTIVE_TAG && body.getDeactivationTime() == btScalar(0);
  }

  // Bullet's activate(true), left out where it would change nothing (a body moved at
  // every step is given a velocity and placed, each of which wakes it).
  static void Wake(const btCollisionObject& body) {
    if (!WakingChangesNothing(body)) body.activate(true);
  }

  // Whether two boxes meet: a box meeting a body's broadphase box meets any bounds
  // around that box.
  static bool Overlap(const Bounds& a, const Bounds& b) {
    return a.low.x() <= b.high.x() && a.high.x() >= b.low.x() && a.low.y() <= b.high.y() &&
           a.high.y() >= b.low.y() && a.low.z() <= b.high.z() && a.high.z() >= b.low.z();
  }

  // Gives the broadphase the bounds of a body just placed (its interpolation
  // transform set to its world transform), as btCollisionWorld::updateSingleAabb does.
  // Widens `wake`, when given the box the body's volume had before, to what it meets now:
  // the box its placement must wake, the costliest part of moving a body. The shape's
  // bounds are taken once for both, where Bullet's update alone would take them
  // twice for a dynamic body (once more for its sweep, the same bounds here).
  void PlaceInBroadphase(btRigidBody& body, Bounds* wake) {
    const Bounds now = BoundsOf(body);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const btVector3 boundsLow = now.low - margin;
    const btVector3 boundsHigh = now.high + margin;
    if (body.isStaticObject() || (boundsHigh - boundsLow).length2() < btScalar(1e12)) {
      broadphase.setAabb(body.getBroadphaseHandle(), boundsLow, boundsHigh, &dispatcher);
    } else {
      world.updateSingleAabb(&body);  // Bullet's own handling of a body grown out of all bounds
    }
    if (!body.isStaticObject()) Wake(body);
    if (wake != nullptr) {
      wake->low.setMin(now.low);
      wake->high.setMax(now.high);
    }
  }

  // Drops the contact points of the proxy's pairs, keeping the pairs: Bullet's
  // cleanProxyFromPairs, without its callback object and profiling zone per call
  // (a shrinking arena cleans its walls' pairs at every step).
  void CleanPairsOf(const btBroadphaseProxy& proxy) {
    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      btBroadphasePair& pair = pairs[i];
      if (pair.m_pProxy0 == &proxy || pair.m_pProxy1 == &proxy) cache.cleanOverlappingPair(pair, &dispatcher);
    }
  }

  // The body's transform for a collider origin: the body sits at the shape centre.
  static btTransform BodyTransform(glm::vec3 centre, glm::vec3 position, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position + rotation * centre));
  }

  static ColliderTransform ColliderTransformOf(const Slot& slot) {
    const btTransform& transform = slot.body->getWorldTransform();
    const glm::quat rotation = ToGlm(transform.getRotation());
    return ColliderTransform{ToGlm(transform.getOrigin()) - rotation * slot.centre, rotation};
  }

  void Teleport(Slot& slot, glm::vec3 position, const glm::quat& rotation) {
    if (const std::optional<Bounds> wake = Place(slot, position, rotation)) {
      WakeWithin(*slot.body, wake->low, wake->high);
    }
  }

  // Teleport without its wake; returns the box to wake, if any.
  std::optional<Bounds> Place(Slot& slot, glm::vec3 position, const glm::quat& rotation) {
    btRigidBody& body = *slot.body;
    const btTransform transform = BodyTransform(slot.centre, position, rotation);
    if (!slot.enabled) {
      body.setWorldTransform(transform);
      body.setInterpolationWorldTransform(transform);
      return std::nullopt;
    }
    // Sleeping pairs are not re-examined: wake what the collider leaves and
    // what it reaches, so that their contacts end or begin at the next step
    // rather than whenever Bullet's broadphase clean-up comes to them; none
    // needs waking when nothing moves.
    std::optional<Bounds> wake;
    if (!(transform == body.getWorldTransform())) wake = BoundsOf(body);
    body.setWorldTransform(transform);
    body.setInterpolationWorldTransform(transform);  // a kinematic teleport implies no velocity
    PlaceInBroadphase(body, wake ? &*wake : nullptr);
    return wake;
  }

  void ApplyPendingMoves() {
    wakes.clear();
    for (ColliderId id : movesQueued) {
      Slot* slot = Find(id);
      if (slot == nullptr) continue;
      const PendingMove move = slot->move;
      slot->move = PendingMove{};
      if (!move.hasPosition && !move.hasRotation) continue;  // overridden by a teleport
      glm::vec3 position = move.position;
      glm::quat rotation = move.rotation;
      if (!move.hasPosition || !move.hasRotation) {
        const ColliderTransform now = ColliderTransformOf(*slot);
        if (!move.hasPosition) position = now.position;
        if (!move.hasRotation) rotation = now.rotation;
      }
      if (slot->motion == MotionType::Kinematic && slot->enabled) {
        // Bullet derives the kinematic velocity from the last saved transform
        // to this one, so the body sweeps to its target and pushes what it meets.
        slot->body->setWorldTransform(BodyTransform(slot->centre, position, rotation));
        State::Wake(*slot->body);
      } else if (const std::optional<Bounds> wake = Place(*slot, position, rotation)) {
        wakes.push_back(*wake);
      }
    }
    movesQueued.clear();
    WakeWithinAny(wakes);
  }

  void QueueMove(ColliderId id, Slot& slot) {
    if (slot.move.queued) return;
    slot.move.queued = true;
    movesQueued.push_back(id);
  }

  void CollectAwake() {
    awake.clear();
    const btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
      const btRigidBody& body = *bodies[i];
      if (body.isActive() && !body.isKinematicObject()) awake.push_back(userData[IdOf(body).index]);
    }
  }

  void CollectTouches() {
    contacts.BeginStep();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
      const int points = manifold.getNumContacts();
      if (points == 0) continue;
      const btCollisionObject& body0 = *manifold.getBody0();
      const btCollisionObject& body1 = *manifold.getBody1();
      // Events name the lower index first.
      const bool flipped = body1.getUserIndex() < body0.getUserIndex();
      const ColliderId a = IdOf(flipped ? body1 : body0);
      const ColliderId b = IdOf(flipped ? body0 : body1);
      const bool trigger = IsTrigger(body0) || IsTrigger(body1);
      // Bullet leaves alone the manifold of a pair neither side of which is
      // simulated. A pair that rested after the last step and rests now was
      // not touched in this one (any wake-up would have kept a side awake),
      // so last step's copy stands and spares a scattered read per pair.
      const bool resting = !body0.isActive() && !body1.isActive();
      if (resting && contacts.AddRestingAgain(a, b, trigger)) continue;

      const btManifoldPoint* deepest = &manifold.getContactPoint(0);
      for (int p = 1; p < points; ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        if (point.getDistance() < deepest->getDistance()) deepest = &point;
      }
      ContactTracker::Touch& touch = contacts.Add(a, b, trigger);
      touch.contact.userDataA = userData[a.index];
      touch.contact.userDataB = userData[b.index];
      touch.contact.point = ToGlm((deepest->getPositionWorldOnA() + deepest->getPositionWorldOnB()) * btScalar(0.5));
      const glm::vec3 normal = ToGlm(deepest->m_normalWorldOnB);  // on body1, towards body0
      touch.contact.normal = flipped ? -normal : normal;
      touch.distance = deepest->getDistance();
      touch.resting = resting;
    }
    contacts.FinishStep();
  }

  explicit State(std::shared_ptr<PhysicsPools> shared)
      : pools(shared ? std::move(shared) : PhysicsWorld::MakePools()) {
    world.setGravity(ToBt(kDefaultGravity));
    UseCapsuleBoxContacts(dispatcher);
    world.SetStillKinematicBodiesSleep(true);
    // Sleeping and static bodies keep their bounds; the few calls that move
    // them refresh their bounds themselves.
    world.setForceUpdateAllAabbs(false);
  }

  // Declared before everything that uses it, so it outlives them.
  std::shared_ptr<PhysicsPools> pools;
  btCollisionDispatcher dispatcher{&pools->configuration};
  // Pairs of moved bodies are looked for once, when the step begins, where the bodies
  // placed in the frame end up; a pair met only at a place a body passed through in the
  // frame is not made.
  BoxListBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  LeanDynamicsWorld world{&dispatcher, &broadphase, &solver, &pools->configuration};
  std::vector<Slot> slots;
  // By slot index, apart from the slots so that the contact scan reads little memory.
  std::vector<uint64_t> userData;
  std::vector<uint32_t> freeSlots;
  std::vector<ColliderId> movesQueued;
  std::vector<Bounds> wakes;  // of the moves being applied
  struct {
    uint64_t changes = 0;  // the broadphase's count they were worked out at; it starts at 1
    Bounds bounds;
  } movableBounds;
  std::vector<uint64_t> awake;  // userData of the dynamic bodies awake after the last step
  ContactTracker contacts;
};

PhysicsWorld::PhysicsWorld() : PhysicsWorld(nullptr) {}
PhysicsWorld::PhysicsWorld(std::shared_ptr<PhysicsPools> pools) : m_State(std::make_unique<State>(std::move(pools))) {}
std::shared_ptr<PhysicsPools> PhysicsWorld::MakePools() { return std::make_shared<PhysicsPools>(); }
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc) {
  State& state = *m_State;
  auto fail = [&desc](const std::string& what) {
    throw std::invalid_argument("collider with userData " + std::to_string(desc.userData) + ": " + what);
  };
  if (!IsFinite(desc.position)) fail("position must be finite");
  const std::optional<glm::quat> rotation = Normalised(desc.rotation);
  if (!rotation) fail("rotation must be finite and not of zero length");
  if (desc.motion != MotionType::Static && (!std::isfinite(desc.mass) || desc.mass <= 0.0f)) {
    fail("mass must be finite and above 0, got " + std::to_string(desc.mass));
  }
  // Bodies carry their slot index as a Bullet user index, an int.
  if (state.freeSlots.empty() && state.slots.size() >= static_cast<size_t>(std::numeric_limits<int>::max())) {
    fail("the world is full");
  }

  // Build everything that can throw before a slot is taken.
  BuiltShape built = BuildColliderShape(desc.shape, desc.scale, desc.userData);
  const bool dynamic = desc.motion == MotionType::Dynamic;
  btVector3 inertia(0, 0, 0);
  if (dynamic) built.shape->calculateLocalInertia(desc.mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(dynamic ? desc.mass : 0.0f, nullptr, built.shape.get(), inertia);
  info.m_startWorldTransform = State::BodyTransform(built.centre, desc.position, *rotation);
  auto body = std::make_unique<btRigidBody>(info);
  if (desc.motion == MotionType::Kinematic) {
    body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  if (desc.isTrigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (!desc.useGravity) {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  body->setLinearFactor(btVector3(desc.freezePosition.x ? 0 : 1, desc.freezePosition.y ? 0 : 1, desc.freezePosition.z ? 0 : 1));

  uint32_t index = 0;
  if (state.freeSlots.empty()) {
    index = static_cast<uint32_t>(state.slots.size());
    state.slots.emplace_back();
    state.userData.emplace_back();
  } else {
    index = state.freeSlots.back();
    state.freeSlots.pop_back();
  }
  State::Slot& slot = state.slots[index];
  if (++slot.generation == 0) slot.generation = 1;  // 0 marks an id that was never handed out
  body->setUserIndex(static_cast<int>(index));
  body->setUserIndex2(static_cast<int>(slot.generation));
  slot.shape = std::move(built.shape);
  slot.body = std::move(body);
  slot.centre = built.centre;
  slot.mass = desc.motion == MotionType::Static ? 0.0f : desc.mass;
  slot.motion = desc.motion;
  slot.seenByTriggers = desc.seenByTriggers;
  slot.alive = true;
  slot.move = State::PendingMove{};
  state.userData[index] = desc.userData;
  state.AddToWorld(slot);
  state.WakeOverlapping(*slot.body);
  return ColliderId{index, slot.generation};
}

bool PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape, glm::vec3 scale) {
  const State::Slot* slot = m_State->Find(id);
  if (slot == nullptr) return false;
  return Reshape(id, shape, scale, State::ColliderTransformOf(*slot));
}

bool PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape, glm::vec3 scale, glm::vec3 position,
                            glm::quat rotation) {
  State::Slot* slot = m_State->Find(id);
  if (slot == nullptr) return false;
  const std::optional<glm::quat> unit = Normalised(rotation);
  if (!IsFinite(position) || !unit) {
    // As SetShape and then a refused SetTransform.
    return Reshape(id, shape, scale, State::ColliderTransformOf(*slot));
  }
  // Built first: a shape refused leaves the collider as it was, moves included.
  const bool reshaped = Reshape(id, shape, scale, ColliderTransform{position, *unit});
  // A teleport overrides moves queued earlier in the frame.
  slot->move.hasPosition = false;
  slot->move.hasRotation = false;
  return reshaped;
}

bool PhysicsWorld::Reshape(ColliderId id, const ColliderShape& shape, glm::vec3 scale, ColliderTransform origin) {
  State& state = *m_State;
  State::Slot* slot = state.Find(id);
  if (slot == nullptr) return false;
  btRigidBody& body = *slot->body;
  const State::Bounds before = State::BoundsOf(body);
  // A shape of the kind asked for is resized where it is (a shrinking arena resizes its
  // walls at every step); only a change of kind makes a new one.
  if (const std::optional<glm::vec3> centre =
          ResizeColliderShape(*slot->shape, shape, scale, state.userData[id.index])) {
    slot->centre = *centre;
    body.setCollisionShape(slot->shape.get());  // tells Bullet the shape changed
  } else {
    BuiltShape built = BuildColliderShape(shape, scale, state.userData[id.index]);
    body.setCollisionShape(built.shape.get());
    slot->shape = std::move(built.shape);
    slot->centre = built.centre;
  }
  if (slot->motion == MotionType::Dynamic) {
    btVector3 inertia(0, 0, 0);
    slot->shape->calculateLocalInertia(slot->mass, inertia);
    body.setMassProps(slot->mass, inertia);
    body.updateInertiaTensor();
  }
  const btTransform transform = State::BodyTransform(slot->centre, origin.position, origin.rotation);
  body.setWorldTransform(transform);
  body.setInterpolationWorldTransform(transform);
  if (!slot->enabled) return true;
  // The pairs' contact points lie on the old surface: Bullet finds them anew
  // on the next step, so a pair that still touches goes on touching.
  state.CleanPairsOf(*body.getBroadphaseHandle());
  State::Bounds wake = before;
  state.PlaceInBroadphase(body, &wake);
  state.WakeWithin(body, wake.low, wake.high);
  return true;
}

bool PhysicsWorld::RemoveCollider(ColliderId id) {
  State& state = *m_State;
  State::Slot* slot = state.Find(id);
  if (slot == nullptr) return false;
  if (slot->enabled) {
    state.WakeOverlapping(*slot->body);
    state.world.removeRigidBody(slot->body.get());
  }
  slot->body.reset();
  slot->shape.reset();
  slot->alive = false;
  slot->enabled = false;
  state.freeSlots.push_back(id.index);
  return true;
}

bool PhysicsWorld::Contains(ColliderId id) const { return m_State->Find(id) != nullptr; }

bool PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  State& state = *m_State;
  State::Slot* slot = state.Find(id);
  if (slot == nullptr) return false;
  if (slot->enabled == enabled) return true;
  if (enabled) {
    state.AddToWorld(*slot);
    if (!slot->body->isStaticObject()) slot->body->activate(true);
    state.WakeOverlapping(*slot->body);
  } else {
    state.WakeOverlapping(*slot->body);
    state.world.removeRigidBody(slot->body.get());
    slot->enabled = false;
  }
  return true;
}

bool PhysicsWorld::SetIsTrigger(ColliderId id, bool isTrigger) {
  State& state = *m_State;
  State::Slot* slot = state.Find(id);
  if (slot == nullptr) return false;
  btRigidBody& body = *slot->body;
  if (State::IsTrigger(body) == isTrigger) return true;
  const int flags = body.getCollisionFlags();
  body.setCollisionFlags(isTrigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                   : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
  state.RefilterAndWake(*slot);
  return true;
}

bool PhysicsWorld::SetSeenByTriggers(ColliderId id, bool seen) {
  State& state = *m_State;
  State::Slot* slot = state.Find(id);
  if (slot == nullptr) return false;
  if (slot->seenByTriggers == seen) return true;
  slot->seenByTriggers = seen;
  state.RefilterAndWake(*slot);
  return true;
}

bool PhysicsWorld::SetKinematic(ColliderId id, bool kinematic) {
  State& state = *m_State;
  State::Slot* slot = state.Find(id);
  if (slot == nullptr || slot->motion == MotionType::Static) return false;
  const MotionType wanted = kinematic ? MotionType::Kinematic : MotionType::Dynamic;
  if (slot->motion == wanted) return true;

  btRigidBody& body = *slot->body;
  const bool wasEnabled = slot->enabled;
  // Bullet files bodies by type when they join the world, so switch outside it.
  if (wasEnabled) state.world.removeRigidBody(&body);
  slot->enabled = false;
  slot->motion = wanted;
  if (kinematic) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationWorldTransform(body.getWorldTransform());
  } else {
    btVector3 inertia(0, 0, 0);
    slot->shape->calculateLocalInertia(slot->mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(slot->mass, inertia);
    body.updateInertiaTensor();
  }
  if (wasEnabled) {
    state.AddToWorld(*slot);
    body.activate(true);
  }
  return true;
}

bool PhysicsWorld::SetTransform(ColliderId id, glm::vec3 position, glm::quat rotation) {
  State& state = *m_State;
  State::Slot* slot = state.Find(id);
  const std::optional<glm::quat> unit = Normalised(rotation);
  if (slot == nullptr || !IsFinite(position) || !unit) return false;
  // A teleport overrides moves queued earlier in the frame.
  slot->move.hasPosition = false;
  slot->move.hasRotation = false;
  state.Teleport(*slot, position, *unit);
  return true;
}

bool PhysicsWorld::MovePosition(ColliderId id, glm::vec3 position) {
  State& state = *m_State;
  State::Slot* slot = state.Find(id);
  if (slot == nullptr || !IsFinite(position)) return false;
  slot->move.hasPosition = true;
  slot->move.position = position;
  state.QueueMove(id, *slot);
  return true;
}

bool PhysicsWorld::MoveRotation(ColliderId id, glm::quat rotation) {
  State& state = *m_State;
  State::Slot* slot = state.Find(id);
  const std::optional<glm::quat> unit = Normalised(rotation);
  if (slot == nullptr || !unit) return false;
  slot->move.hasRotation = true;
  slot->move.rotation = *unit;
  state.QueueMove(id, *slot);
  return true;
}

bool PhysicsWorld::Move(ColliderId id, glm::vec3 position, glm::quat rotation) {
  State& state = *m_State;
  State::Slot* slot = state.Find(id);
  if (slot == nullptr) return false;
  const bool placed = IsFinite(position);
  if (placed) {
    slot->move.hasPosition = true;
    slot->move.position = position;
  }
  const std::optional<glm::quat> unit = Normalised(rotation);
  if (unit) {
    slot->move.hasRotation = true;
    slot->move.rotation = *unit;
  }
  if (placed || unit) state.QueueMove(id, *slot);
  return placed && unit;
}

std::optional<ColliderTransform> PhysicsWorld::GetTransform(ColliderId id) const {
  const State::Slot* slot = m_State->Find(id);
  if (slot == nullptr) return std::nullopt;
  return State::ColliderTransformOf(*slot);
}

bool PhysicsWorld::SetVelocity(ColliderId id, glm::vec3 velocity) {
  State::Slot* slot = m_State->Find(id);
  if (slot == nullptr || slot->motion != MotionType::Dynamic || !IsFinite(velocity)) return false;
  slot->body->setLinearVelocity(ToBt(velocity));
  State::Wake(*slot->body);
  return true;
}

bool PhysicsWorld::SetAngularVelocity(ColliderId id, glm::vec3 angularVelocity) {
  State::Slot* slot = m_State->Find(id);
  if (slot == nullptr || slot->motion != MotionType::Dynamic || !IsFinite(angularVelocity)) return false;
  slot->body->setAngularVelocity(ToBt(angularVelocity));
  State::Wake(*slot->body);
  return true;
}

bool PhysicsWorld::SetVelocities(ColliderId id, glm::vec3 velocity, glm::vec3 angularVelocity) {
  State::Slot* slot = m_State->Find(id);
  if (slot == nullptr || slot->motion != MotionType::Dynamic) return false;
  const bool linear = IsFinite(velocity);
  const bool angular = IsFinite(angularVelocity);
  if (linear) slot->body->setLinearVelocity(ToBt(velocity));
  if (angular) slot->body->setAngularVelocity(ToBt(angularVelocity));
  if (linear || angular) State::Wake(*slot->body);  // once is as good as twice
  return linear && angular;
}

std::optional<glm::vec3> PhysicsWorld::GetVelocity(ColliderId id) const {
  const State::Slot* slot = m_State->Find(id);
  if (slot == nullptr) return std::nullopt;
  if (slot->motion == MotionType::Static) return glm::vec3(0.0f);
  return ToGlm(slot->body->getLinearVelocity());
}

std::optional<glm::vec3> PhysicsWorld::GetAngularVelocity(ColliderId id) const {
  const State::Slot* slot = m_State->Find(id);
  if (slot == nullptr) return std::nullopt;
  if (slot->motion == MotionType::Static) return glm::vec3(0.0f);
  return ToGlm(slot->body->getAngularVelocity());
}

bool PhysicsWorld::IsAsleep(ColliderId id) const {
  const State::Slot* slot = m_State->Find(id);
  return slot != nullptr && slot->motion == MotionType::Dynamic && slot->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  State& state = *m_State;
  if (!IsFinite(gravity)) return;
  state.world.setGravity(ToBt(gravity));
  // Bullet only hands the new gravity to awake bodies; sleeping ones must
  // feel it too once they wake, so give it to every body and wake them all.
  for (State::Slot& slot : state.slots) {
    if (!slot.alive || slot.motion != MotionType::Dynamic) continue;
    if ((slot.body->getFlags() & BT_DISABLE_WORLD_GRAVITY) == 0) slot.body->setGravity(ToBt(gravity));
    slot.body->activate(true);
  }
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(m_State->world.getGravity()); }

void PhysicsWorld::Step(float dt) {
  State& state = *m_State;
  if (!std::isfinite(dt) || dt <= 0.0f) {
    state.contacts.ClearEvents();
    state.awake.clear();
    return;
  }
  state.ApplyPendingMoves();
  // No substeps of Bullet's own: exactly one step of dt.
  state.world.stepSimulation(dt, 0);
  state.CollectAwake();
  state.CollectTouches();
}

const std::vector<uint64_t>& PhysicsWorld::AwakeBodies() const { return m_State->awake; }

const std::vector<ContactEvent>& PhysicsWorld::Events() const { return m_State->contacts.Events(); }

std::optional<RayHit> PhysicsWorld::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            bool hitTriggers) const {
  const float length = glm::length(direction);
  if (!IsFinite(origin) || !std::isfinite(length) || length <= 0.0f || !std::isfinite(maxDistance) ||
      maxDistance <= 0.0f) {
    return std::nullopt;
  }
  const State& state = *m_State;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + direction * (maxDistance / length));
  NearestRayHit nearest(from, to, hitTriggers);
  state.world.rayTest(from, to, nearest);
  if (!nearest.hasHit()) return std::nullopt;

  const ColliderId id = state.IdOf(*nearest.m_collisionObject);
  RayHit hit;
  hit.id = id;
  hit.userData = state.userData[id.index];
  hit.point = ToGlm(nearest.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(nearest.m_hitNormalWorld));
  hit.distance = nearest.m_closestHitFraction * maxDistance;
  return hit;
}

}  // namespace engine
