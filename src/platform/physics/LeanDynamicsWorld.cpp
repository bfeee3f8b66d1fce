#include "platform/physics/LeanDynamicsWorld.h"

namespace engine {

void LeanDynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isStaticOrKinematicObject() || body.getActivationState() == ISLAND_SLEEPING) continue;
    if (body.getLinearDamping() != btScalar(0) || body.getAngularDamping() != btScalar(0)) body.applyDamping(timeStep);
    // The solver's gyroscopic term of a body that does not turn is zero (added to a
    // torque impulse of zero), and working it out was a third of the solver's set-up.
    const int flags = body.getFlags();
    body.setFlags(body.getAngularVelocity() == btVector3(0, 0, 0) ? flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                                                                  : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
  }
}

void LeanDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != btScalar(0)) {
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
    if (body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject()) body.saveKinematicState(timeStep);
  }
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
