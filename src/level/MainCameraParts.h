#pragma once

#include <cstddef>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace zurlings {

// The level's effects and overlays hang under the main camera by child index:
// 0 the boss-fight overlay, 1 the celebration, 2 the result overlay.
inline constexpr size_t kBossFightOverlayChild = 0;
inline constexpr size_t kCelebrationChild = 1;
inline constexpr size_t kResultOverlayChild = 2;

// The main camera's child at index, or nullptr (no main camera, or no such child).
inline engine::GameObject* MainCameraChild(const engine::Scene& scene, size_t index) {
  engine::Camera* camera = engine::Camera::Main(scene);
  return camera ? camera->Owner().GetChild(index) : nullptr;
}

// The brain that moves the main camera between rigs, or nullptr.
inline engine::CameraBrain* MainCameraBrain(const engine::Scene& scene) {
  engine::Camera* camera = engine::Camera::Main(scene);
  return camera ? camera->Owner().GetComponent<engine::CameraBrain>() : nullptr;
}

}  // namespace zurlings
