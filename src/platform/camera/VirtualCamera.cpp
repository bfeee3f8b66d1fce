/*
 * Works out the pose a rig asks for from its follow and aim objects, and enters or leaves
 * CameraSystem's list as it is enabled and disabled. Pose stores nothing and reads current
 * positions on each call, so a caller that asks every frame tracks moving objects.
 */
#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraSystem.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Scene.h"

namespace engine {

void VirtualCamera::Describe(Fields<VirtualCamera>& f) {
  f.Add("Priority", &VirtualCamera::m_Priority)
      .Add("FieldOfView", &VirtualCamera::m_FieldOfView)
      .Add("FarClipPlane", &VirtualCamera::m_FarClipPlane)
      .Add("Follow", &VirtualCamera::m_Follow)
      .Add("FollowOffset", &VirtualCamera::m_FollowOffset)
      .Add("LookAt", &VirtualCamera::m_LookAt)
      .Add("TrackedObjectOffset", &VirtualCamera::m_TrackedObjectOffset);
}

CameraPose VirtualCamera::Pose() const {
  CameraPose pose;
  pose.fieldOfView = m_FieldOfView;
  pose.farClipPlane = m_FarClipPlane;
  const GameObject* follow = m_Follow.Get();
  // The offset is added in world axes, so turning the followed object does not swing the rig
  // around it.
  pose.position = follow ? follow->Position() + m_FollowOffset : Owner().Position();
  pose.rotation = Owner().Rotation();
  if (const GameObject* aim = m_LookAt.Get()) {
    // Measured from the position settled above, so that must come first. The limit below is a
    // squared length: 1e-12 means one millionth of a metre.
    const Vec3 toAim = aim->Position() + m_TrackedObjectOffset - pose.position;
    // Standing on the aim point leaves no direction to look in: keep the rig's own.
    if (glm::dot(toAim, toAim) > 1e-12f) pose.rotation = LookRotation(toAim);
  }
  return pose;
}

void VirtualCamera::OnEnable() {
  if (auto* system = GetScene().GetSystem<CameraSystem>()) system->RigEnabled(*this);
}

void VirtualCamera::OnDisable() {
  if (auto* system = GetScene().GetSystem<CameraSystem>()) system->RigDisabled(*this);
}

}  // namespace engine
