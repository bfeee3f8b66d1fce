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

}  // namespace engine
