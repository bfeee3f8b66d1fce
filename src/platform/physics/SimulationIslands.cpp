#include "platform/physics/SimulationIslands.h"

#include <numeric>
#include <typeinfo>

namespace engine {

namespace {

// A manifold's island: that of its first body, or of its second when the first is
// static or kinematic (Bullet's rule; a manifold kept for the solver has a dynamic body).
int IslandOf(const btPersistentManifold* manifold) {
  const int first = manifold->getBody0()->getIslandTag();
  return first >= 0 ? first : manifold->getBody1()->getIslandTag();
}

struct ByIsland {
  bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const { return IslandOf(a) < IslandOf(b); }
};

// Bullet's order when the world asks for deterministic pairs: by island, then by the
// bodies' broadphase ids.
struct ByIslandAndBodies {
  bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
    const int islandA = IslandOf(a);
    const int islandB = IslandOf(b);
    if (islandA != islandB) return islandA < islandB;
    const int firstA = a->getBody0()->getBroadphaseHandle()->m_uniqueId;
    const int firstB = b->getBody0()->getBroadphaseHandle()->m_uniqueId;
    if (firstA != firstB) return firstA < firstB;
    return a->getBody1()->getBroadphaseHandle()->m_uniqueId < b->getBody1()->getBroadphaseHandle()->m_uniqueId;
  }
};

// What Bullet's sequential impulse solver makes of a body that no manifold of its batch
// touches, in its own arithmetic: the body keeps its place (put back as it was) and its
// velocities take the step's forces (its deltas of zero added first, turning -0 to +0).
void SolveUntouched(btCollisionObject& object, const btContactSolverInfo& info) {
  btRigidBody* body = btRigidBody::upcast(&object);
  if (body == nullptr || body->getInvMass() == btScalar(0)) return;  // the solver's fixed body: left alone
  const btScalar step = info.m_timeStep;
  btVector3 linear = body->getLinearVelocity();
  btVector3 angular = body->getAngularVelocity();
  const btVector3 none(0, 0, 0);
  linear += none;
  angular += none;
  const btVector3 force = body->getTotalForce() * body->getInvMass() * step;
  btVector3 torque = body->getTotalTorque() * body->getInvInertiaTensorWorld() * step;
  const int flags = body->getFlags();
  if ((flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) != 0) {
    torque -= body->computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) * body->getInvInertiaTensorWorld() * step;
  }
  if ((flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) != 0) torque += body->computeGyroscopicImpulseImplicit_World(step);
  if ((flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) != 0) torque += body->computeGyroscopicImpulseImplicit_Body(step);
  body->setLinearVelocity(linear + force);
  body->setAngularVelocity(angular + torque);
  if (info.m_splitImpulse) body->setWorldTransform(btTransform(body->getWorldTransform()));
  body->setCompanionId(-1);
}

}  // namespace

int SimulationIslands::Root(int element) {
  // Bullet's find, halving the path as it goes (the root found does not depend on it).
  while (element != ParentOf(element)) {
    const int up = ParentOf(ParentOf(element));
    ParentOf(element) = up;
    element = up;
  }
  return element;
}

void SimulationIslands::Unite(int a, int b) {
  // Bullet's unite: the first island joins the second, whose root stays the root. The
  // numbers of the islands, hence the manifolds' order, depend on it.
  const int rootA = Root(a);
  const int rootB = Root(b);
  if (rootA != rootB) ParentOf(rootA) = rootB;
}

void SimulationIslands::Find(btCollisionWorld& world, const btAlignedObjectArray<btPersistentManifold*>& predictive) {
  // Bullet numbers the dynamic bodies in the world's order and leaves the others out of
  // every island; its two passes over all objects come to these marks.
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  const auto objectCount = static_cast<size_t>(objects.size());
  if (m_Bodies.size() < objectCount) {
    m_Bodies.resize(objectCount);
    m_Parent.resize(objectCount);
  }
  int count = 0;
  for (size_t i = 0; i < objectCount; ++i) {
    btCollisionObject& object = *objects[static_cast<int>(i)];
    object.setHitFraction(btScalar(1));
    if (object.isStaticOrKinematicObject()) {
      object.setIslandTag(-1);
      object.setCompanionId(-2);
    } else {
      object.setIslandTag(count);
      object.setCompanionId(-1);
      m_Bodies[static_cast<size_t>(count)] = &object;
      ParentOf(count) = count;
      ++count;
    }
  }
  m_Count = count;

  btOverlappingPairCache& pairs = *world.getPairCache();
  const int pairCount = pairs.getNumOverlappingPairs();
  const btBroadphasePair* pair = pairCount != 0 ? pairs.getOverlappingPairArrayPtr() : nullptr;
  for (int i = 0; i < pairCount; ++i) {
    const auto* a = static_cast<const btCollisionObject*>(pair[i].m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair[i].m_pProxy1->m_clientObject);
    if (a != nullptr && a->mergesSimulationIslands() && b != nullptr && b->mergesSimulationIslands()) {
      Unite(a->getIslandTag(), b->getIslandTag());
    }
  }
  for (int i = 0; i < predictive.size(); ++i) {
    const btCollisionObject* a = predictive[i]->getBody0();
    const btCollisionObject* b = predictive[i]->getBody1();
    if (a != nullptr && !a->isStaticOrKinematicObject() && b != nullptr && !b->isStaticOrKinematicObject()) {
      Unite(a->getIslandTag(), b->getIslandTag());
    }
  }
  for (int element = 0; element < count; ++element) {
    m_Bodies[static_cast<size_t>(element)]->setIslandTag(Root(element));
  }
}

void SimulationIslands::Solve(btCollisionWorld& world, btConstraintSolver& solver, btContactSolverInfo& info,
                              btIDebugDraw* drawer) {
  const auto count = static_cast<size_t>(m_Count);
  // By island number: whether a body of it is awake (then whether one is active), and
  // where its bodies start in m_ByIsland.
  m_Flags.assign(count, 0);
  m_Start.assign(count + 1, 0);
  for (size_t element = 0; element < count; ++element) {
    const btCollisionObject& body = *m_Bodies[element];
    const auto island = static_cast<size_t>(body.getIslandTag());
    const int state = body.getActivationState();
    if (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION) m_Flags[island] = 1;
    ++m_Start[island + 1];
  }
  std::partial_sum(m_Start.begin(), m_Start.end(), m_Start.begin());

  // An island none of whose bodies is awake sleeps whole; in any other island a sleeping
  // body is woken to fall asleep again on its own time. (Bullet's setActivationState
  // leaves the two disabled states alone.)
  for (size_t element = 0; element < count; ++element) {
    btCollisionObject& body = *m_Bodies[element];
    const int state = body.getActivationState();
    if (m_Flags[static_cast<size_t>(body.getIslandTag())] == 0) {
      if (state != ISLAND_SLEEPING && state != DISABLE_DEACTIVATION && state != DISABLE_SIMULATION) {
        body.forceActivationState(ISLAND_SLEEPING);
      }
    } else if (state == ISLAND_SLEEPING) {
      body.forceActivationState(WANTS_DEACTIVATION);
      body.setDeactivationTime(btScalar(0));
    }
  }

  // The manifolds with a body not asleep, in the dispatcher's order. An awake kinematic
  // body wakes what it touches (any manifold counts, with points or not), and only
  // manifolds that need a response go to the solver.
  btDispatcher& dispatcher = *world.getDispatcher();
  const bool deterministic = world.getDispatchInfo().m_deterministicOverlappingPairs;
  m_Manifolds.resize(0);
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (deterministic && manifold->getNumContacts() == 0) continue;
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
    if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse()) b->activate();
    if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse()) a->activate();
    if (dispatcher.needsResponse(a, b)) m_Manifolds.push_back(manifold);
  }
  // Bullet's own sort, which is not stable: manifolds of one island keep its order.
  if (deterministic) {
    m_Manifolds.quickSort(ByIslandAndBodies());
  } else {
    m_Manifolds.quickSort(ByIsland());
  }

  // The bodies grouped by island, the islands in the order of their numbers, and which
  // islands have a body active now that the kinematic bodies have woken theirs.
  m_Flags.assign(count, 0);
  m_Next.assign(m_Start.begin(), m_Start.end() - 1);
  m_ByIsland.resize(count);
  for (size_t element = 0; element < count; ++element) {
    btCollisionObject* body = m_Bodies[element];
    const auto island = static_cast<size_t>(body->getIslandTag());
    if (body->isActive()) m_Flags[island] = 1;
    m_ByIsland[static_cast<size_t>(m_Next[island]++)] = body;
  }

  // Awake islands are solved in batches, as Bullet's island callback gathers them: an
  // island at a time up to the batch size, or each island alone. Bullet's own solver
  // works on each body apart and on the manifolds in their order, so an island without
  // manifolds is spared it, and the bodies of a batch may come in another order.
  const int batchSize = info.m_minimumSolverBatchSize;
  const bool sequential = typeid(solver) == typeid(btSequentialImpulseConstraintSolver);
  m_BatchBodies.clear();
  m_BatchManifolds.clear();
  const int sorted = m_Manifolds.size();
  int manifold = 0;
  for (size_t island = 0; island < count; ++island) {
    const int first = m_Start[island];
    const int last = m_Start[island + 1];
    if (first == last) continue;  // no island has this number
    int manifoldsEnd = manifold;
    while (manifoldsEnd < sorted && IslandOf(m_Manifolds[manifoldsEnd]) == static_cast<int>(island)) ++manifoldsEnd;
    if (m_Flags[island] != 0) {
      btPersistentManifold** manifolds = manifoldsEnd > manifold ? &m_Manifolds[manifold] : nullptr;
      if (manifolds == nullptr && sequential) {
        for (int body = first; body < last; ++body) SolveUntouched(*m_ByIsland[static_cast<size_t>(body)], info);
      } else if (batchSize <= 1) {
        solver.solveGroup(&m_ByIsland[static_cast<size_t>(first)], last - first, manifolds, manifoldsEnd - manifold, nullptr,
                          0, info, drawer, &dispatcher);
      } else {
        m_BatchBodies.insert(m_BatchBodies.end(), m_ByIsland.begin() + first, m_ByIsland.begin() + last);
        m_BatchManifolds.insert(m_BatchManifolds.end(), manifolds, manifolds + (manifoldsEnd - manifold));
        if (static_cast<int>(m_BatchManifolds.size()) > batchSize) SolveBatch(world, solver, info, drawer);
      }
    }
    manifold = manifoldsEnd;
  }
  SolveBatch(world, solver, info, drawer);
}

void SimulationIslands::SolveBatch(btCollisionWorld& world, btConstraintSolver& solver, btContactSolverInfo& info,
                                   btIDebugDraw* drawer) {
  if (m_BatchBodies.empty() && m_BatchManifolds.empty()) return;  // Bullet's call with nothing changes nothing
  solver.solveGroup(m_BatchBodies.empty() ? nullptr : m_BatchBodies.data(), static_cast<int>(m_BatchBodies.size()),
                    m_BatchManifolds.empty() ? nullptr : m_BatchManifolds.data(), static_cast<int>(m_BatchManifolds.size()),
                    nullptr, 0, info, drawer, world.getDispatcher());
  m_BatchBodies.clear();
  m_BatchManifolds.clear();
}

}  // namespace engine
