/*
 * Binds the scene's tuning values to the keys content uses for them and makes the instance
 * reachable from other code. Describe only pairs keys with members; Awake then publishes the
 * component, so readers such as LevelLoader::LevelIdx go through Instance() and must handle null
 * when none is published.
 */
#include "level/GlobalParameters.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"

namespace zurlings {

void GlobalParameters::Describe(engine::Fields<GlobalParameters>& f) {
  using G = GlobalParameters;
  // The strings are content keys, so changing a spelling, however odd, cuts the member off from
  // its authored value. Required and AtLeast qualify the Add just before them, here
  // TotalLevelCount.
  f.Add("PlayerCameraFOV", &G::PlayerCameraFOV)
      .Add("PlayerCameraFarPlaneDistance", &G::PlayerCameraFarPlaneDistance)
      .Add("PlayerCameraFollowOffset", &G::PlayerCameraFollowOffset)
      .Add("PlayerCameraAimOffset", &G::PlayerCameraAimOffset)
      .Add("CultMoveSpeed", &G::CultMoveSpeed)
      .Add("ZurlingMoveSpeed", &G::ZurlingMoveSpeed)
      .Add("ZurlingMoveLerpFactor", &G::ZurlingMoveLerpFactor)
      .Add("ZurlingMoveLerpClampDistance", &G::ZurlingMoveLerpClampDistance)
      .Add("ZurlingMoveLerpClampFactor", &G::ZurlingMoveLerpClampFactor)
      .Add("PlayerAttackCameraFOV", &G::PlayerAttackCameraFOV)
      .Add("PlayerAttackCameraFarPlane", &G::PlayerAttackCameraFarPlane)
      .Add("AttackCamPivotRotation", &G::AttackCamPivotRotation)
      .Add("AttackCamZPosition", &G::AttackCamZPosition)
      .Add("BallAnimateSpread", &G::BallAnimateSpread)
      .Add("BallAnimateSpeed", &G::BallAnimateSpeed)
      .Add("ChestBosOpenAngle", &G::ChestBosOpenAngle)
      .Add("IndicatorLerpFactor", &G::IndicatorLerpFactor)
      .Add("DisableIndicatorLerp", &G::DisableIndicatorLerp)
      .Add("ShrinkDuration", &G::ShrinkDuration)
      .Add("OverrideGlobalShrinkDefault", &G::OverrideGlobalShrinkDefault)
      .Add("TotalLevelCount", &G::TotalLevelCount)
      .Required()
      .AtLeast(1)
      .Add("ForceLoadLevel", &G::ForceLoadLevel)
      .Add("MinDiffecultyValue", &G::MinDiffecultyValue)
      .Add("MaxDiffecultyValue", &G::MaxDiffecultyValue)
      .Add("MinLoop", &G::MinLoop)
      .Add("MaxLoop", &G::MaxLoop);
}

void GlobalParameters::Awake() {
  Publish(this);
  // This changes the application's input, not the component, and OnDestroy does not undo it.
  engine::Application::Current().GetInput().SetMultiTouchEnabled(false);
}

}  // namespace zurlings
