/*
 * Maps world points to pixels and back for a perspective camera, and reports the camera to the
 * scene's CameraSystem as it is enabled and disabled. Both directions take their scale from
 * HalfExtentsAtUnitDepth, which keeps them inverses of each other. Lens values are stored as set
 * and limited in the getters, so the projection code goes through the getters and not the fields.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/camera/CameraSystem.h"
#include "platform/camera/Screen.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {
constexpr float kMinFieldOfView = 1.0f;
constexpr float kMaxFieldOfView = 179.0f;
constexpr float kMinNearPlane = 0.01f;
}  // namespace

void Camera::Describe(Fields<Camera>& f) {
  f.Add("FieldOfView", &Camera::m_FieldOfView)
      .Add("NearClipPlane", &Camera::m_NearClipPlane)
      .Add("FarClipPlane", &Camera::m_FarClipPlane)
      .Add("IsMain", &Camera::m_IsMain);
}

Camera* Camera::Main(const Scene& scene) {
  if (const auto* system = scene.GetSystem<CameraSystem>()) return system->MainCamera();
  std::vector<Camera*> cameras;
  scene.FindObjectsOfType(cameras);
  for (Camera* c : cameras)
    if (c->IsMain()) return c;
  return nullptr;
}

void Camera::OnEnable() {
  if (auto* system = GetScene().GetSystem<CameraSystem>()) system->CameraEnabled(*this);
}

void Camera::OnDisable() {
  if (auto* system = GetScene().GetSystem<CameraSystem>()) system->CameraDisabled(*this);
}

float Camera::FieldOfView() const { return std::clamp(m_FieldOfView, kMinFieldOfView, kMaxFieldOfView); }

float Camera::NearClipPlane() const { return std::max(m_NearClipPlane, kMinNearPlane); }

// With both planes set to 0, near reads 0.01 and far 0.02, so the far plane stays beyond the near
// one.
float Camera::FarClipPlane() const { return std::max(m_FarClipPlane, NearClipPlane() * 2.0f); }

Vec2 Camera::ScreenSize() const { return GetScene().App().Service<Screen>().Size(); }

Vec2 Camera::HalfExtentsAtUnitDepth(Vec2 size) const {
  // The tangent is the dearest part of a projection, and the field of view seldom
  // changes: it is kept for the last field of view, compared bit for bit.
  const float fieldOfView = FieldOfView();
  if (!m_HalfHeightKept || std::bit_cast<uint32_t>(fieldOfView) != std::bit_cast<uint32_t>(m_HalfHeightFieldOfView)) {
    m_HalfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    m_HalfHeightFieldOfView = fieldOfView;
    m_HalfHeightKept = true;
  }
  // The aspect is applied on every call, outside the kept tangent, so a resized window needs no
  // reset. At 90 degrees on 1080 x 1920 the result is (0.5625, 1).
  return {m_HalfHeight * size.x / size.y, m_HalfHeight};
}

ScreenProjection Camera::Projection() const {
  const Vec2 size = ScreenSize();
  return ScreenProjection(Owner().Position(), glm::inverse(Owner().Rotation()), HalfExtentsAtUnitDepth(size), size);
}

Vec3 Camera::WorldToScreen(Vec3 world) const { return Projection().WorldToScreen(world); }

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
  const Vec2 size = ScreenSize();
  // Pixels 0..size become -1..1 across the screen: x = 810 of 1080 gives 0.5.
  const Vec2 ndc = Vec2(screen.x, screen.y) / size * 2.0f - 1.0f;
  const Vec2 lateral = ndc * HalfExtentsAtUnitDepth(size) * screen.z;
  return Owner().Position() + Owner().Rotation() * Vec3(lateral, screen.z);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Vec3 origin = ScreenToWorld(Vec3(screen, NearClipPlane()));
  // The same pixel one metre deeper; the difference gives the direction, normalized because away
  // from the screen centre it is longer than 1.
  const Vec3 further = ScreenToWorld(Vec3(screen, NearClipPlane() + 1.0f));
  return Ray{origin, glm::normalize(further - origin)};
}

}  // namespace engine
