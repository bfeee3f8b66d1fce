#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/math/Math.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Scene;
class UiLayout;

// The scene's user-interface service. Before the frame's Updates it applies the
// enabled layouts and turns the primary pointer into clicks: a press and a
// release both on the same topmost active, enabled, interactable button click
// it. Topmost follows the drawing order: within a canvas later siblings and
// children lie over earlier ones and their parents; later canvases lie over
// earlier ones. Only screen-space canvases take the pointer.
class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene) : m_Scene(scene) {}

  void BeforeUpdate(float dt) override;

  // True when the screen point (pixels) lies on any active, enabled button,
  // interactable or not: the game's steering ignores such touches.
  bool IsPointerOverUi(Vec2 screen) const;
  // The topmost active, enabled, interactable button at the screen point, or nullptr.
  Button* ButtonAt(Vec2 screen) const;
  // Applies every enabled layout now, parents before children.
  void ApplyLayouts();

  // ---- called by the components
  uint64_t NextCanvasOrder() { return m_NextCanvasOrder++; }
  void CanvasEnabled(Canvas& canvas);
  void CanvasDisabled(Canvas& canvas);
  void LayoutEnabled(UiLayout& layout);
  void LayoutDisabled(UiLayout& layout);

 private:
  // The topmost button at the point that passes the filter.
  Button* TopmostButton(Vec2 screen, bool interactableOnly) const;
  void HandlePointer();

  Scene& m_Scene;
  std::vector<Ref<Canvas>> m_Canvases;  // by drawing order
  std::vector<Ref<UiLayout>> m_Layouts;
  Ref<Button> m_Pressed;
  uint64_t m_NextCanvasOrder = 1;
};

}  // namespace engine
