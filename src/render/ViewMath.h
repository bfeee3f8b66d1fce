#pragma once

#include <glm/mat4x4.hpp>

#include "platform/math/Math.h"

namespace render {

// A rectangle of pixels, origin at the bottom left as OpenGL counts them.
struct PixelViewport {
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
};

// The largest rectangle of the game's aspect (width / height) centred in a window of
// the given size; the rest of the window are bars. Never smaller than 1 x 1.
PixelViewport LetterboxViewport(int windowWidth, int windowHeight, float aspect);

// Where a window point (pixels, origin at the top left, as the windowing system
// reports them) lies on the game's screen (pixels of gameSize, origin at the bottom
// left). Points on the bars are clamped to the screen's edge.
engine::Vec2 WindowToGameScreen(engine::Vec2 windowPoint, int windowHeight, const PixelViewport& view,
                                engine::Vec2 gameSize);

// The OpenGL view matrix of a camera standing at position with rotation, looking
// along its forward axis (+Z) in the game's axes; OpenGL eye space looks along -Z,
// so the matrix mirrors Z.
glm::mat4 ViewMatrix(engine::Vec3 position, engine::Quat rotation);
// The OpenGL projection of a vertical field of view (degrees), aspect (width / height)
// and clip planes (metres). With ViewMatrix it puts world points at the same screen
// pixels as engine::Camera::WorldToScreen.
glm::mat4 ProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);

}  // namespace render
