#include "platform/physics/LeanDynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <cstring>

namespace engine {

void LeanDynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    // A sleeping body's prediction is read only when every body's bounds are taken.
    if (body.isStaticOrKinematicObject() || (body.getActivationState() == ISLAND_SLEEPING && !m_forceUpdateAllAabbs)) continue;
    if (body.getLinearDamping() != btScalar(0) || body.getAngularDamping() != btScalar(0)) body.applyDamping(timeStep);
    // The solver's gyroscopic term of a body that does not turn is zero (added to a
    // torque impulse of zero), and working it out was a third of the solver's set-up.
    const int flags = body.getFlags();
    body.setFlags(body.getAngularVelocity() == btVector3(0, 0, 0) ? flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                                                                  : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    Predict(i, body, timeStep, body.getInterpolationWorldTransform());
  }
}

namespace {

template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void LeanDynamicsWorld::Predict(int index, btRigidBody& body, btScalar timeStep, btTransform& predicted) {
  const auto slot = static_cast<size_t>(index);
  if (slot >= m_Predictions.size()) m_Predictions.resize(slot + 1);
  Prediction& last = m_Predictions[slot];
  const btTransform& now = body.getWorldTransform();
  if (last.body == &body && SameBits(last.step, timeStep) && SameBits(last.turn, body.getAngularVelocity()) &&
      SameBits(last.facing, now.getBasis())) {
    // The rest of Bullet's integrateTransform: the move over the step.
    predicted.setOrigin(now.getOrigin() + body.getLinearVelocity() * timeStep);
    predicted.setBasis(last.predicted);
    return;
  }
  last.body = &body;
  last.facing = now.getBasis();
  last.turn = body.getAngularVelocity();
  last.step = timeStep;
  body.predictIntegratedTransform(timeStep, predicted);
  last.predicted = predicted.getBasis();
}

void LeanDynamicsWorld::integrateTransforms(btScalar timeStep) {
  if (m_Continuous || m_applySpeculativeContactRestitution) {
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    return;
  }
  // Bullet's integrateTransformsInternal without continuous collision.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    body.setHitFraction(btScalar(1));
    if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
    btTransform predicted;
    Predict(i, body, timeStep, predicted);
    body.proceedToTransform(predicted);
  }
}

void LeanDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  m_Continuous = false;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != btScalar(0)) {
      m_Continuous = true;
      btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
      return;
    }
  }
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(btScalar(1));
}

void LeanDynamicsWorld::saveKinematicState(btScalar timeStep) {
  // Each body's saved move is its own: the order of the bodies does not matter.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject()) SaveKinematicMove(body, timeStep);
  }
}

namespace {

void SetIfOtherBits(btRigidBody& body, const btVector3& linear, const btVector3& angular) {
  if (!SameBits(body.getLinearVelocity(), linear)) body.setLinearVelocity(linear);
  if (!SameBits(body.getAngularVelocity(), angular)) body.setAngularVelocity(angular);
  if (!SameBits(body.getInterpolationLinearVelocity(), linear)) body.setInterpolationLinearVelocity(linear);
  if (!SameBits(body.getInterpolationAngularVelocity(), angular)) body.setInterpolationAngularVelocity(angular);
}

}  // namespace

void LeanDynamicsWorld::SaveKinematicMove(btRigidBody& body, btScalar timeStep) {
  const btTransform& now = body.getWorldTransform();
  const btTransform& saved = body.getInterpolationWorldTransform();
  if (timeStep == btScalar(0) || body.getMotionState() != nullptr || !SameBits(now.getBasis(), saved.getBasis())) {
    body.saveKinematicState(timeStep);
    return;
  }
  // Not turned since the last save. The turn rate Bullet works out from two equal
  // facings is a function of that facing and the step alone (not always zero: the
  // facing times its inverse is the identity only to rounding), so it is kept from
  // the last time it was worked out for this facing and step.
  const size_t index = static_cast<size_t>(body.getWorldArrayIndex());
  if (index >= m_StillTurns.size()) m_StillTurns.resize(index + 1);
  StillTurn& still = m_StillTurns[index];
  if (!still.known || !SameBits(still.step, timeStep) || !SameBits(still.facing, now.getBasis())) {
    body.saveKinematicState(timeStep);
    still = StillTurn{now.getBasis(), body.getAngularVelocity(), timeStep, true};
    return;
  }
  // The rest of Bullet's saveKinematicState: the velocity over the step (its own
  // arithmetic: the move times the step's inverse), made the interpolation velocity,
  // and the place saved.
  const btScalar inverse = btScalar(1) / timeStep;
  const btVector3 linear((now.getOrigin().x() - saved.getOrigin().x()) * inverse,
                         (now.getOrigin().y() - saved.getOrigin().y()) * inverse,
                         (now.getOrigin().z() - saved.getOrigin().z()) * inverse);
  SetIfOtherBits(body, linear, still.turn);
  if (!SameBits(saved.getOrigin(), now.getOrigin())) body.setInterpolationWorldTransform(now);
}

void LeanDynamicsWorld::synchronizeMotionStates() {
  if (m_synchronizeAllMotionStates) {
    btDiscreteDynamicsWorld::synchronizeMotionStates();
    return;
  }
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (m_nonStaticRigidBodies[i]->getMotionState() != nullptr) {
      btDiscreteDynamicsWorld::synchronizeMotionStates();
      return;
    }
  }
}

namespace {

// btCollisionObject::setActivationState, which leaves the two disabled states alone.
void SetActivation(btCollisionObject& body, int state) {
  const int now = body.getActivationState();
  if (now != DISABLE_DEACTIVATION && now != DISABLE_SIMULATION) body.forceActivationState(state);
}

}  // namespace

void LeanDynamicsWorld::updateActivationState(btScalar timeStep) {
  // Bullet's own pass, its body's header functions written out in one loop with the
  // rule for still kinematic bodies (each body's update reads only that body).
  const bool deactivation = !gDisableDeactivation && gDeactivationTime != btScalar(0);
  const btVector3 none(0, 0, 0);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    int state = body.getActivationState();
    // btRigidBody::updateDeactivation
    if (state != ISLAND_SLEEPING && state != DISABLE_DEACTIVATION) {
      const btScalar linear = body.getLinearSleepingThreshold();
      const btScalar angular = body.getAngularSleepingThreshold();
      if (body.getLinearVelocity().length2() < linear * linear && body.getAngularVelocity().length2() < angular * angular) {
        body.setDeactivationTime(body.getDeactivationTime() + timeStep);
      } else {
        body.setDeactivationTime(btScalar(0));
        SetActivation(body, 0);
      }
      state = body.getActivationState();
    }
    // btRigidBody::wantsSleeping
    bool sleepy = false;
    if (state != DISABLE_DEACTIVATION && deactivation) {
      sleepy = state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION || body.getDeactivationTime() > gDeactivationTime;
    }
    if (sleepy) {
      if (body.isStaticOrKinematicObject()) {
        SetActivation(body, ISLAND_SLEEPING);
      } else {
        if (state == ACTIVE_TAG) SetActivation(body, WANTS_DEACTIVATION);
        if (body.getActivationState() == ISLAND_SLEEPING) {
          body.setAngularVelocity(none);
          body.setLinearVelocity(none);
        }
      }
    } else if (state != DISABLE_DEACTIVATION) {
      SetActivation(body, ACTIVE_TAG);
    }
    // A kinematic body moves only when it is moved. One that was neither moved nor woken
    // over a whole step (no velocity, its time at rest longer than the step) sleeps now
    // instead of two seconds later, and the next move or wake-up wakes it. Asleep it
    // keeps its place and its zero velocity, and no longer keeps awake the dynamic bodies
    // it shares a contact with.
    if (m_StillKinematicBodiesSleep && body.isKinematicObject() && body.getActivationState() == ACTIVE_TAG &&
        body.getDeactivationTime() > timeStep && body.getLinearVelocity() == none && body.getAngularVelocity() == none) {
      SetActivation(body, ISLAND_SLEEPING);
    }
  }
}

void LeanDynamicsWorld::calculateSimulationIslands() {
  // Joints join islands and are solved with them: Bullet's own way then.
  m_IslandsFound = m_constraints.size() == 0 && getSimulationIslandManager()->getSplitIslands();
  if (!m_IslandsFound) {
    btDiscreteDynamicsWorld::calculateSimulationIslands();
    return;
  }
  m_Islands.Find(*this, m_predictiveManifolds);
}

void LeanDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  if (!m_IslandsFound) {
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    return;
  }
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
  m_Islands.Solve(*this, *m_constraintSolver, solverInfo, getDebugDrawer());
  m_constraintSolver->allSolved(solverInfo, getDebugDrawer());
}

void LeanDynamicsWorld::updateAabbs() {
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject& object = *m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !object.isActive()) continue;
    // As btCollisionWorld::updateSingleAabb, which would take the same box twice for a
    // body whose interpolation transform is its world transform.
    const btCollisionShape& shape = *object.getCollisionShape();
    btVector3 low;
    btVector3 high;
    shape.getAabb(object.getWorldTransform(), low, high);
    low -= threshold;
    high += threshold;
    if (getDispatchInfo().m_useContinuous && object.getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !object.isStaticOrKinematicObject() && !(object.getInterpolationWorldTransform() == object.getWorldTransform())) {
      btVector3 sweptLow;
      btVector3 sweptHigh;
      shape.getAabb(object.getInterpolationWorldTransform(), sweptLow, sweptHigh);
      sweptLow -= threshold;
      sweptHigh += threshold;
      low.setMin(sweptLow);
      high.setMax(sweptHigh);
    }
    if (object.isStaticObject() || (high - low).length2() < btScalar(1e12)) {
      m_broadphasePairCache->setAabb(object.getBroadphaseHandle(), low, high, m_dispatcher1);
    } else {
      updateSingleAabb(&object);  // Bullet's own handling of a body grown out of all bounds
    }
  }
}

}  // namespace engine
