/*
 * Drives the owning object, and its Camera if there is one, from the live rig that CameraSystem
 * passes to UpdateCamera. A change of rig is noticed by comparing with m_Live; it either cuts or
 * starts a blend from a captured pose. While blending, the rig's pose is read afresh on each call,
 * so the end point may move.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Easing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {
constexpr std::string_view kBlendStyleNames[] = {"Cut", "EaseInOut"};
}  // namespace

std::span<const std::string_view> EnumNames(CameraBlendStyle) { return kBlendStyleNames; }

void CameraBrain::Describe(Fields<CameraBrain>& f) {
  f.Add("DefaultBlend", &CameraBrain::m_DefaultBlend).Add("BlendTime", &CameraBrain::m_BlendTime);
}

void CameraBrain::OnEnable() {
  if (auto* system = GetScene().GetSystem<CameraSystem>()) system->BrainEnabled(*this);
}

void CameraBrain::OnDisable() {
  if (auto* system = GetScene().GetSystem<CameraSystem>()) system->BrainDisabled(*this);
}

CameraPose CameraBrain::CurrentPose() const {
  CameraPose pose;
  pose.position = Owner().Position();
  pose.rotation = Owner().Rotation();
  // Without a Camera the pose keeps CameraPose's default lens, and Apply likewise skips the lens.
  if (const Camera* camera = Owner().GetComponent<Camera>()) {
    pose.fieldOfView = camera->FieldOfView();
    pose.farClipPlane = camera->FarClipPlane();
  }
  return pose;
}

void CameraBrain::Apply(const CameraPose& pose) {
  Owner().SetPosition(pose.position);
  Owner().SetRotation(pose.rotation);
  if (Camera* camera = Owner().GetComponent<Camera>()) {
    camera->SetFieldOfView(pose.fieldOfView);
    camera->SetFarClipPlane(pose.farClipPlane);
  }
}

void CameraBrain::UpdateCamera(VirtualCamera* live, float dt) {
  if (!live) return;
  if (live != m_Live.Get()) {
    const bool ease = m_HasFollowed && m_DefaultBlend == CameraBlendStyle::EaseInOut && m_BlendTime > 0.0f;
    m_Blending = ease;
    if (ease) {
      // Taken from the object as it stands, so a change in mid-blend carries on from the half-way
      // pose. The duration is copied too, which keeps a later SetBlendTime from altering a running
      // blend.
      m_BlendFrom = CurrentPose();
      m_BlendElapsed = 0.0f;
      m_BlendDuration = m_BlendTime;
    }
    m_Live = live;
    m_HasFollowed = true;
  }
  const CameraPose target = live->Pose();
  if (!m_Blending) {
    Apply(target);
    return;
  }
  m_BlendElapsed += dt;
  // With a 2 second blend and dt 0.5 the first call reaches progress 0.25. The flag is cleared
  // after the pose for progress 1 has been applied.
  const float progress = Clamp01(m_BlendElapsed / m_BlendDuration);
  Apply(Interpolate(m_BlendFrom, target, Evaluate(Ease::InOutSine, progress)));
  if (progress >= 1.0f) m_Blending = false;
}

}  // namespace engine
