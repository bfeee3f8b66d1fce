#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/physics/SimulationIslands.h"

namespace engine {

// Bullet's discrete dynamics world, spared per-step work whose results our bodies
// never use; every body ends each step exactly as in Bullet's own world:
// - damping is applied only to bodies that have some (a factor of (1 - 0)^dt is
//   exactly one, and bodies are made without Bullet's additional damping);
// - the solver works out the gyroscopic term (every body has Bullet's implicit one)
//   only for bodies that turn: for one that does not, it adds zero;
// - a sleeping body's motion is not predicted unless every body's bounds are taken at
//   each step: it has no velocity, and otherwise the prediction is read only while the
//   body is awake (a body woken is predicted again before it moves);
// - a moving body whose predicted place is where it is (it does not move) takes its
//   bounds for the broadphase once, not twice (once more for the swept box, the same);
// - without continuous collision (no body has a motion threshold) the pass that would
//   make predictive contacts only resets hit fractions, not predicting every body's
//   motion a second time to throw it away;
// - the awake kinematic bodies' moves are saved from the movable bodies alone, not from
//   every object, statics included (a body turns kinematic only outside the world, as
//   PhysicsWorld does it; Bullet itself allows it inside), and a body that kept its
//   facing takes the turn rate worked out the last time for that facing and step;
// - with no body carrying a motion state, there is none to synchronise after the step,
//   and the bodies' activation is updated in one pass without calls into the library;
// - without joints, the islands are found and solved by SimulationIslands (Bullet's
//   results without its passes over every object and its sort of every dynamic body);
// - the facing a body's motion over a step gives depends on its facing, its turn rate
//   and the step alone: worked out once for the motion's prediction, it serves again
//   when the body is moved at the end of the step (and later) while those stay the same.
ATTRIBUTE_ALIGNED16(class) LeanDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  BT_DECLARE_ALIGNED_ALLOCATOR();
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Off by default (Bullet's own rule: a kinematic body sleeps after two seconds at
  // rest, like any other). On: a kinematic body that was neither moved nor woken over
  // a whole step sleeps at the end of it.
  void SetStillKinematicBodiesSleep(bool sleep) { m_StillKinematicBodiesSleep = sleep; }

  void updateAabbs() override;
  void synchronizeMotionStates() override;
  void solveConstraints(btContactSolverInfo& solverInfo) override;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void saveKinematicState(btScalar timeStep) override;
  void updateActivationState(btScalar timeStep) override;
  void calculateSimulationIslands() override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  // The turn rate saved for a kinematic body that kept its facing over a step, by
  // the facing and step it was worked out for.
  struct StillTurn {
    btMatrix3x3 facing;
    btVector3 turn;
    btScalar step = 0;
    bool known = false;
  };

  // The facing a body's motion over a step gave last, and what it was worked out from.
  struct Prediction {
    const btRigidBody* body = nullptr;
    btMatrix3x3 facing;
    btVector3 turn;
    btScalar step = 0;
    btMatrix3x3 predicted;
  };

  void SaveKinematicMove(btRigidBody& body, btScalar timeStep);
  // Bullet's predictIntegratedTransform for the movable body at `index`.
  void Predict(int index, btRigidBody& body, btScalar timeStep, btTransform& predicted);

  // By world array index; an entry serves any body found there with its facing and step.
  std::vector<StillTurn> m_StillTurns;
  std::vector<Prediction> m_Predictions;  // by index among the movable bodies
  SimulationIslands m_Islands;
  bool m_Continuous = false;    // some body has a motion threshold in this step
  bool m_IslandsFound = false;  // by m_Islands in this step (no joints, islands split)
  bool m_StillKinematicBodiesSleep = false;
};

}  // namespace engine
