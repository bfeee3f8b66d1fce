/*
 * Binds the off-screen picture, then draws the 3D scene and the interface into it, adding up their
 * draw calls. Without an active scene the picture is cleared to black.
 */
#include "render/GameView.h"

#include "platform/core/Application.h"

namespace render {

GameView::GameView(const std::filesystem::path& assetRoot) : m_Ui(assetRoot / "fonts" / "DejaVuSans-Bold.ttf") {}

FrameStats GameView::Render(engine::Application& app, int width, int height) {
  m_Target.Bind(width, height);
  FrameStats stats;
  engine::Scene* scene = app.ActiveScene();
  if (!scene) {
    // Uses the target's own size, which Bind has raised to at least 1 x 1.
    glViewport(0, 0, m_Target.Width(), m_Target.Height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return stats;
  }
  stats = m_Scene.Draw(app, *scene, m_Target.Width(), m_Target.Height());
  stats.drawCalls += m_Ui.Draw(app, *scene, m_Target.Width(), m_Target.Height());
  return stats;
}

}  // namespace render
