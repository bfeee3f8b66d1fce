#pragma once

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace zurlings {

// The scene's tuning values, authored with the scene and read directly by the crowd,
// ball, chest, indicator, shrink-area, level and difficulty logic. Every value comes
// from the content; unauthored ones read as zero (false), except TotalLevelCount, which
// content must give.
class GlobalParameters final : public engine::Component, public SceneInstance<GlobalParameters> {
 public:
  static void Describe(engine::Fields<GlobalParameters>& f);

  // Publishes the instance and lets only one touch at a time reach the game.
  void Awake() override;
  void OnDestroy() override { Withdraw(this); }

  float PlayerCameraFOV = 0.0f;  // degrees
  float PlayerCameraFarPlaneDistance = 0.0f;
  engine::Vec3 PlayerCameraFollowOffset{0.0f};
  engine::Vec3 PlayerCameraAimOffset{0.0f};
  float CultMoveSpeed = 0.0f;
  float ZurlingMoveSpeed = 0.0f;
  float ZurlingMoveLerpFactor = 0.0f;
  float ZurlingMoveLerpClampDistance = 0.0f;
  float ZurlingMoveLerpClampFactor = 0.0f;
  float PlayerAttackCameraFOV = 0.0f;  // degrees
  float PlayerAttackCameraFarPlane = 0.0f;
  engine::Vec3 AttackCamPivotRotation{0.0f};  // Euler degrees
  float AttackCamZPosition = 0.0f;
  float BallAnimateSpread = 0.0f;
  float BallAnimateSpeed = 0.0f;
  float ChestBosOpenAngle = 0.0f;  // degrees
  float IndicatorLerpFactor = 0.0f;
  bool DisableIndicatorLerp = false;
  float ShrinkDuration = 0.0f;  // seconds
  bool OverrideGlobalShrinkDefault = false;
  // Number of level templates; the stored level index wraps at it. Content must give
  // it, at least 1 (0, which only code sets, means no wrap).
  int TotalLevelCount = 0;
  int ForceLoadLevel = 0;
  int MinDiffecultyValue = 0;
  int MaxDiffecultyValue = 0;  // exclusive
  int MinLoop = 0;
  int MaxLoop = 0;  // exclusive
};

}  // namespace zurlings
