/*
 * Blends two camera poses by one shared t, linearly except for rotation, which goes through Slerp.
 */
#include "platform/camera/CameraPose.h"

namespace engine {

CameraPose Interpolate(const CameraPose& a, const CameraPose& b, float t) {
  return CameraPose{Lerp(a.position, b.position, t), Slerp(a.rotation, b.rotation, t),
                    Lerp(a.fieldOfView, b.fieldOfView, t), Lerp(a.farClipPlane, b.farClipPlane, t)};
}

}  // namespace engine
