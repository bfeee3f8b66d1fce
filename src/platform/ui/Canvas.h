#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"

namespace engine {

// How a canvas is drawn: over everything in screen pixels, in screen pixels in
// front of the main camera, or as a flat object in the world.
enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
std::span<const std::string_view> EnumNames(CanvasRenderMode);

// The root of a tree of user-interface nodes. On a screen-space canvas the
// objects' world x and y are screen pixels (origin at the bottom left), so the
// canvas object itself normally stays at the origin. Canvases are drawn in the
// order they came to life in the scene, later ones over earlier ones; a canvas
// inside another canvas is drawn as part of the outer one.
class Canvas final : public Component {
 public:
  static void Describe(Fields<Canvas>& f);

  CanvasRenderMode RenderMode() const { return m_RenderMode; }
  void SetRenderMode(CanvasRenderMode mode) { m_RenderMode = mode; }
  // True for both screen-space modes, whose nodes take pointer input.
  bool IsScreenSpace() const { return m_RenderMode != CanvasRenderMode::WorldSpace; }
  // Place in the drawing order of the scene's canvases (later is above); 0 when
  // the scene has no user-interface system.
  uint64_t DrawOrder() const { return m_DrawOrder; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
  uint64_t m_DrawOrder = 0;
};

}  // namespace engine
