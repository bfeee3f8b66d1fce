#pragma once

#include "platform/math/Math.h"

namespace engine {

// Where a camera stands and how it sees: world position and rotation, vertical
// field of view in degrees and far clip plane in metres.
struct CameraPose {
  Vec3 position{0.0f};
  Quat rotation{kIdentity};
  float fieldOfView = 60.0f;
  float farClipPlane = 1000.0f;
};

// The pose a share t (0..1) of the way from a to b.
CameraPose Interpolate(const CameraPose& a, const CameraPose& b, float t);

}  // namespace engine
