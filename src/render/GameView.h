#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "render/FrameTarget.h"
#include "render/SceneRenderer.h"
#include "render/UiRenderer.h"

namespace engine {
class Application;
}

namespace render {

// Everything the player sees of the running game, drawn into an off-screen picture
// of the game's view: the 3D scene, then the world labels and the interface over
// it. Needs a current OpenGL 3.3 context for its whole life.
class GameView {
 public:
  // The bundled font lives in the content folder (fonts/DejaVuSans-Bold.ttf).
  explicit GameView(const std::filesystem::path& assetRoot);

  // Draws the application's scene at width x height pixels (nothing of it without a scene).
  FrameStats Render(engine::Application& app, int width, int height);
  // The last picture drawn.
  const FrameTarget& Picture() const { return m_Target; }
  bool HasBundledFont() const { return m_Ui.HasBundledFont(); }

 private:
  SceneRenderer m_Scene;
  UiRenderer m_Ui;
  FrameTarget m_Target;
};

}  // namespace render
