#pragma once

#include "platform/camera/CameraPose.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace engine {

// A camera rig: a place the main camera can be put, with its own lens. Rigs are
// switched by activating their objects: the rig enabled most recently and still
// active is live, and the camera brain puts the main camera there (see
// CameraBrain). Needs the camera system of the scene (InstallCameraSystem).
class VirtualCamera final : public Component {
 public:
  static void Describe(Fields<VirtualCamera>& f);

  // Kept for content; switching goes by activation only.
  int Priority() const { return m_Priority; }
  void SetPriority(int priority) { m_Priority = priority; }
  // Vertical field of view in degrees.
  float FieldOfView() const { return m_FieldOfView; }
  void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
  // Far clip plane in metres.
  float FarClipPlane() const { return m_FarClipPlane; }
  void SetFarClipPlane(float metres) { m_FarClipPlane = metres; }

  // The object whose position (plus FollowOffset, in world axes) the camera keeps;
  // none: the camera stands where this rig's object stands.
  GameObject* Follow() const { return m_Follow.Get(); }
  void SetFollow(GameObject* target) { m_Follow = target; }
  Vec3 FollowOffset() const { return m_FollowOffset; }
  void SetFollowOffset(Vec3 worldOffset) { m_FollowOffset = worldOffset; }
  // The object whose position (plus TrackedObjectOffset, in world axes) the camera
  // aims at; none: the camera takes this rig's object's rotation.
  GameObject* LookAt() const { return m_LookAt.Get(); }
  void SetLookAt(GameObject* target) { m_LookAt = target; }
  Vec3 TrackedObjectOffset() const { return m_TrackedObjectOffset; }
  void SetTrackedObjectOffset(Vec3 worldOffset) { m_TrackedObjectOffset = worldOffset; }

  // Where this rig would put the main camera now.
  CameraPose Pose() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int m_Priority = 10;
  float m_FieldOfView = 60.0f;
  float m_FarClipPlane = 1000.0f;
  Ref<GameObject> m_Follow;
  Vec3 m_FollowOffset{0.0f};
  Ref<GameObject> m_LookAt;
  Vec3 m_TrackedObjectOffset{0.0f};
};

}  // namespace engine
