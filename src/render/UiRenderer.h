#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/math/Math.h"
#include "render/SpriteLook.h"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace engine {
class Application;
class GameObject;
class Scene;
}  // namespace engine

namespace render {

// Draws what the player reads and taps, over the 3D view, with Dear ImGui's draw
// lists: world text labels where the main camera sees them, then the screen-space
// canvases in their drawing order (images as their sprite's look, sliders, texts,
// scroll views clipping their content). Exactly the active, enabled elements are
// drawn. Game pixels (the engine's Screen size, origin at the bottom left) are
// scaled to the framebuffer. Needs a current context for its whole life.
class UiRenderer {
 public:
  // fontFile: the bundled TrueType font; when missing, Dear ImGui's own font is used.
  explicit UiRenderer(const std::filesystem::path& fontFile);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool HasBundledFont() const { return m_BundledFont; }
  // Draws into the bound framebuffer of width x height pixels. Returns the draw calls made.
  int Draw(engine::Application& app, engine::Scene& scene, int width, int height);

 private:
  struct Frame;
  void DrawWorldTexts(Frame& f, engine::Scene& scene);
  void DrawNode(Frame& f, const engine::GameObject& node);
  const SpriteLook& Look(engine::Application& app, const std::string& sprite);

  ImGuiContext* m_Context = nullptr;
  ImFont* m_Font = nullptr;
  bool m_BundledFont = false;
  std::unordered_map<std::string, SpriteLook> m_Looks;
};

}  // namespace render
