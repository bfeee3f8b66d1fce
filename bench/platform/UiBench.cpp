#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiSetup.h"
#include "platform/ui/UiSystem.h"

namespace {

// A heads-up display as large as the game's biggest panel: a card grid of
// range(0) cards, each a button with two child nodes, on one canvas.
class HudScene {
 public:
  explicit HudScene(int64_t cards) : m_App(Config()) {
    engine::InstallUiSystem(m_App);
    engine::Scene& scene = m_App.LoadEmptyScene();
    engine::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* grid = scene.CreateObject("Grid", canvas);
    grid->SetPosition(engine::Vec3(540.0f, 960.0f, 0.0f));
    grid->AddComponent<engine::RectNode>()->SetSize(engine::Vec2(1000.0f, 1800.0f));
    grid->AddComponent<engine::GridLayout>()->SetCellSize(engine::Vec2(150.0f, 200.0f));
    for (int64_t i = 0; i < cards; ++i) {
      engine::GameObject* card = scene.CreateObject("Card" + std::to_string(i), grid);
      card->AddComponent<engine::RectNode>();
      card->AddComponent<engine::Button>();
      for (int part = 0; part < 2; ++part) scene.CreateObject("Part", card)->AddComponent<engine::RectNode>();
    }
    m_App.Frame(1.0f / 60.0f);  // places the cards
  }
  engine::Application& App() { return m_App; }
  engine::UiSystem& Ui() { return *m_App.ActiveScene()->GetSystem<engine::UiSystem>(); }

 private:
  static engine::ApplicationConfig Config() {
    engine::ApplicationConfig config;
    config.echoLog = false;
    return config;
  }
  engine::Application m_App;
};

// Finding the button under the pointer: done on every press and release and by
// the game's steering for every touch.
void BM_UiButtonAt(benchmark::State& state) {
  HudScene hud(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(hud.Ui().ButtonAt(engine::Vec2(700.0f, 1500.0f)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiButtonAt)->Arg(30)->Arg(120);

// One frame of the user-interface system with its layout applied and no input.
void BM_UiFrameWithGridLayout(benchmark::State& state) {
  HudScene hud(state.range(0));
  for (auto _ : state) hud.App().Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiFrameWithGridLayout)->Arg(30)->Arg(120);

}  // namespace
