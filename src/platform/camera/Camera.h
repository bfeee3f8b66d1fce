#pragma once

#include <cmath>

#include "platform/camera/Ray.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

class Scene;

// A camera's world-to-screen mapping as it stands at one moment, taken once for
// many points (a frame's worth of indicators): the same results as
// Camera::WorldToScreen without looking up the camera's pose and the screen per point.
class ScreenProjection {
 public:
  // Screen point (pixels, depth) of a world point, as Camera::WorldToScreen. Asked
  // for every world indicator every frame, so it is inlined.
  Vec3 WorldToScreen(Vec3 world) const {
    const Vec3 view = m_ToView * (world - m_Eye);
    const float depth = std::abs(view.z) < kPlaneEpsilon ? kPlaneEpsilon : view.z;
    const Vec2 ndc = Vec2(view.x, view.y) / (depth * m_HalfExtents);
    const Vec2 pixels = (ndc + 1.0f) * 0.5f * m_ScreenSize;
    return {pixels, view.z};
  }

 private:
  friend class Camera;
  // Depth used for points exactly in the camera's plane, keeping results finite.
  static constexpr float kPlaneEpsilon = 1e-6f;

  ScreenProjection(Vec3 eye, Quat toView, Vec2 halfExtentsAtUnitDepth, Vec2 screenSize)
      : m_Eye(eye), m_ToView(toView), m_HalfExtents(halfExtentsAtUnitDepth), m_ScreenSize(screenSize) {}

  Vec3 m_Eye;
  Quat m_ToView;  // the inverse of the camera's world rotation
  Vec2 m_HalfExtents;
  Vec2 m_ScreenSize;
};

// A perspective camera on its object, looking along the object's forward axis (+Z)
// with the object's up. Screen points are pixels with the origin at the bottom left
// of the screen (the application's Screen service gives the size) and, where a
// third value is carried, the depth in metres in front of the camera along its
// forward axis (negative behind it).
class Camera final : public Component {
 public:
  static void Describe(Fields<Camera>& f);

  // The first active, enabled camera marked main in the scene; nullptr when none.
  // "First" is in the order the cameras were enabled (with the camera system) or
  // created (without it, by a slower search of the whole scene).
  static Camera* Main(const Scene& scene);

  // Vertical field of view in degrees, limited to 1..179.
  float FieldOfView() const;
  void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
  // Distance of the near plane in metres, at least 0.01.
  float NearClipPlane() const;
  void SetNearClipPlane(float metres) { m_NearClipPlane = metres; }
  // Distance of the far plane in metres, always beyond the near plane.
  float FarClipPlane() const;
  void SetFarClipPlane(float metres) { m_FarClipPlane = metres; }
  bool IsMain() const { return m_IsMain; }
  void SetMain(bool isMain) { m_IsMain = isMain; }

  // Width and height of the screen in pixels.
  Vec2 ScreenSize() const;

  // Screen point (pixels, depth) of a world point. A point behind the camera gets a
  // negative depth and mirrored pixels; a point in the camera's own plane is
  // treated as a hair in front of it, so the result is always finite.
  Vec3 WorldToScreen(Vec3 world) const;
  // The mapping of WorldToScreen as the camera and screen stand now; it does not
  // follow later moves of either.
  ScreenProjection Projection() const;
  // World point at the given pixels and depth; the inverse of WorldToScreen.
  Vec3 ScreenToWorld(Vec3 screen) const;
  // The ray from the near plane through the pixel, pointing away from the camera.
  Ray ScreenPointToRay(Vec2 screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Half extents of the view at depth 1 on a screen of size pixels: (tan(fov/2) * aspect, tan(fov/2)).
  Vec2 HalfExtentsAtUnitDepth(Vec2 size) const;

  float m_FieldOfView = 60.0f;
  float m_NearClipPlane = 0.3f;
  float m_FarClipPlane = 1000.0f;
  bool m_IsMain = true;
  // tan(fov/2) for the field of view m_HalfHeightFieldOfView (see HalfExtentsAtUnitDepth).
  mutable bool m_HalfHeightKept = false;
  mutable float m_HalfHeightFieldOfView = 0.0f;
  mutable float m_HalfHeight = 0.0f;
};

}  // namespace engine
