/*
 * Places the game's picture in the window, maps window points back onto it, and builds the camera
 * matrices. WindowToGameScreen takes the rectangle LetterboxViewport returns, so pointer input
 * follows the same bars as the picture.
 */
#include "render/ViewMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace render {

PixelViewport LetterboxViewport(int windowWidth, int windowHeight, float aspect) {
  // A window of size zero counts as 1 x 1, which keeps later divisions by the viewport size
  // defined.
  const int w = std::max(windowWidth, 1), h = std::max(windowHeight, 1);
  PixelViewport v;
  if (static_cast<float>(w) > aspect * static_cast<float>(h)) {  // too wide: bars left and right
    v.height = h;
    // For 1920 x 1080 and aspect 9/16, 607.5 rounds to 608, and x becomes (1920 - 608) / 2 = 656.
    v.width = std::clamp(static_cast<int>(std::lround(aspect * static_cast<float>(h))), 1, w);
  } else {  // too tall: bars above and below
    v.width = w;
    v.height = std::clamp(static_cast<int>(std::lround(static_cast<float>(w) / aspect)), 1, h);
  }
  v.x = (w - v.width) / 2;
  v.y = (h - v.height) / 2;
  return v;
}

engine::Vec2 WindowToGameScreen(engine::Vec2 windowPoint, int windowHeight, const PixelViewport& view,
                                engine::Vec2 gameSize) {
  const engine::Vec2 fromBottomLeft(windowPoint.x, static_cast<float>(windowHeight) - windowPoint.y);
  const engine::Vec2 share = (fromBottomLeft - engine::Vec2(static_cast<float>(view.x), static_cast<float>(view.y))) /
                             engine::Vec2(static_cast<float>(view.width), static_cast<float>(view.height));
  return glm::clamp(share, engine::Vec2(0.0f), engine::Vec2(1.0f)) * gameSize;
}

glm::mat4 ViewMatrix(engine::Vec3 position, engine::Quat rotation) {
  const glm::mat4 mirrorZ = glm::scale(glm::mat4(1.0f), engine::Vec3(1.0f, 1.0f, -1.0f));
  // Applied right to left: move the camera to the origin, undo its rotation, then mirror Z.
  return mirrorZ * glm::mat4_cast(glm::inverse(rotation)) * glm::translate(glm::mat4(1.0f), -position);
}

glm::mat4 ProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
  return glm::perspective(glm::radians(fieldOfViewDegrees), aspect, nearPlane, farPlane);
}

}  // namespace render
