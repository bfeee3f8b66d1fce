#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/window/WindowInput.h"
#include "hud/ObjectIndicatorHandler.h"
#include "hud/ToastNotifier.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/content/AssetLoader.h"
#include "platform/effects/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "render/GameView.h"
#include "render/RenderError.h"
#include "render/RenderWindow.h"
#include "render/SpriteLook.h"
#include "support/GameSceneTest.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A drawn frame, read back, looked at in the game's screen pixels.
struct Picture {
  std::vector<uint8_t> rgba;
  float scale = 0.5f;          // picture pixels per game pixel
  float gameHeight = 1920.0f;  // game pixels

  engine::Color At(engine::Vec2 game) const {
    const int x = std::clamp(static_cast<int>(game.x * scale), 0, kWidth - 1);
    const int y = std::clamp(static_cast<int>((gameHeight - game.y) * scale), 0, kHeight - 1);
    const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return engine::Color(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
  }
};

::testing::AssertionResult Near(engine::Color actual, engine::Color expected, float tolerance) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(actual[c] - expected[c]) > tolerance)
      return ::testing::AssertionFailure() << "drawn (" << actual.r << ", " << actual.g << ", " << actual.b
                                           << "), expected (" << expected.r << ", " << expected.g << ", "
                                           << expected.b << ")";
  return ::testing::AssertionSuccess();
}

// Same hue and saturation whatever the light: each colour scaled to its brightest channel.
::testing::AssertionResult SameHue(engine::Color actual, engine::Color expected) {
  const auto normal = [](engine::Color c) {
    const float top = std::max({c.r, c.g, c.b, 1e-3f});
    return engine::Color(engine::Vec3(c) / top, 1.0f);
  };
  return Near(normal(actual), normal(expected), 0.12f);
}

// The game's own scene drawn by the real renderer in a hidden window (needs a display:
// the test program runs under xvfb-run).
class GameViewPixels : public testing_support::GameSceneTest {
 protected:
  static void SetUpTestSuite() {
    try {
      s_Window = std::make_unique<render::RenderWindow>(render::WindowOptions{kWidth, kHeight, false, "test"});
      s_View = std::make_unique<render::GameView>(ZURLINGS_ASSET_DIR);
    } catch (const render::RenderError& e) {
      s_Error = e.what();
    }
  }
  static void TearDownTestSuite() {
    s_View.reset();
    s_Window.reset();
  }
  void SetUp() override { ASSERT_TRUE(s_View) << s_Error; }

  Picture Draw() {
    Picture p;
    const engine::Vec2 game = App().Service<engine::Screen>().Size();
    p.scale = static_cast<float>(kWidth) / game.x;
    p.gameHeight = game.y;
    m_Stats = s_View->Render(App(), kWidth, kHeight);
    p.rgba = s_View->Picture().ReadPixels();
    return p;
  }
  // Where a world point appears on the game's screen.
  engine::Vec3 Project(engine::Vec3 world) { return engine::Camera::Main(Scene())->WorldToScreen(world); }
  engine::PixelRect RectOf(const std::string& name) { return ComponentOn<engine::RectNode>(name).ScreenRect(); }
  engine::Color ImageColorOf(const std::string& name) {
    const auto& image = ComponentOn<engine::Image>(name);
    return render::LookOfSprite(App().Assets(), image.GetSprite().name).color * image.GetColor();
  }

  render::FrameStats m_Stats;
  static inline std::unique_ptr<render::RenderWindow> s_Window;
  static inline std::unique_ptr<render::GameView> s_View;
  static inline std::string s_Error;
};

TEST_F(GameViewPixels, BoardFrameShowsItsButtonsAndNothingThatIsHidden) {
  LoadGame();
  ReadyBoard();  // Battle is held back (and drawn so) while the merge tutorial runs
  ASSERT_TRUE(s_View->HasBundledFont());
  const Picture p = Draw();

  // The Battle button in its sprite's colour, beside its label.
  const engine::PixelRect battle = RectOf("BattleButton");
  const engine::Vec2 beside(battle.min.x + 0.08f * battle.Size().x, 0.5f * (battle.min.y + battle.max.y));
  EXPECT_TRUE(Near(p.At(beside), ImageColorOf("BattleButton"), 0.03f));
  // The result screen's backdrop is switched off until a level ends: only the background shows there.
  const engine::PixelRect backdrop = RectOf("Backdrop");
  EXPECT_FALSE(ComponentOn<engine::Image>("Backdrop").Enabled());
  const engine::Vec2 empty(backdrop.min.x + 30.0f, backdrop.max.y - 30.0f);  // a corner clear of the board
  EXPECT_TRUE(Near(p.At(empty), render::SceneRenderer::kBackground, 0.03f));
}

TEST_F(GameViewPixels, BattleFrameShowsThePlayersCrowdWhereTheCameraSeesIt) {
  LoadGame();
  StartBattle(2);  // the crowd is the board's: two Zurlings and the trainer
  RunFor(0.5f);
  // The crowd's own indicator is drawn over its trainer: without indicators the bodies show.
  zurlings::ObjectIndicatorHandler::Instance()->UnSubAll();
  Frame();
  const Picture p = Draw();
  EXPECT_GT(m_Stats.meshes, 0);

  std::vector<engine::MeshRenderer*> bodies;
  ObjectNamed("PlayerCult").GetComponentsInChildren(bodies);
  int seen = 0;
  for (const engine::MeshRenderer* body : bodies) {
    if (body->Mesh() != "capsule") continue;  // the Zurlings and the trainer
    const engine::Vec3 at = Project(body->Owner().Position());
    if (at.z <= 0.0f || at.x < 0 || at.y < 0 || at.x > 1080 || at.y > 1920) continue;
    EXPECT_TRUE(SameHue(p.At(engine::Vec2(at)), body->GetColor())) << body->Owner().Parent()->Parent()->Name();
    ++seen;
  }
  EXPECT_GE(seen, 3) << "the trainer and at least two Zurlings";
}

TEST_F(GameViewPixels, ToastBoxShowsWhileTheToastIsShown) {
  LoadGame();
  RunFor(0.3f);
  ASSERT_NE(zurlings::ToastNotifier::Instance(), nullptr);
  const engine::Vec2 shownAt = engine::Vec2(ObjectNamed("ShownPlace").Position());
  // Near the box's right end, clear of its text.
  const engine::Vec2 sample = shownAt + engine::Vec2(0.45f * RectOf("ToastPanel").Size().x, 0.0f);
  const engine::Color before = Draw().At(sample);

  zurlings::ToastNotifier::Instance()->Notify("Not enough coins", 1.0f);
  RunFor(0.6f);
  ASSERT_TRUE(RectOf("ToastPanel").Contains(shownAt)) << "the toast has slid in";
  const engine::Color panel = ImageColorOf("ToastPanel");
  const engine::Color expected = panel * panel.a + before * (1.0f - panel.a);  // see-through over what was there
  EXPECT_TRUE(Near(Draw().At(sample), expected, 0.04f));

  RunFor(2.0f);  // slid out of sight again
  EXPECT_FALSE(RectOf("ToastPanel").Contains(shownAt));
  EXPECT_TRUE(Near(Draw().At(sample), before, 0.02f));
}

TEST_F(GameViewPixels, AClickOnTheDrawnBattleButtonStartsTheBattle) {
  LoadGame();
  ReadyBoard();  // Battle needs a Zurling on the board and the merge tutorial done
  // Where the button is drawn in a 540 x 960 window, in window points from the top left.
  const engine::PixelRect battle = RectOf("BattleButton");
  const engine::Vec2 centre = 0.5f * (battle.min + battle.max);
  const engine::Vec2 windowPoint(centre.x * 0.5f, (1920.0f - centre.y) * 0.5f);
  zurlings::WindowInput input;
  const engine::Vec2 points(kWidth, kHeight);
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(windowPoint.x);
    e.button.y = static_cast<int>(windowPoint.y);
    input.Handle(e, points, App().GetInput());
  }
  for (int frame = 0; frame < 3; ++frame) {
    App().GetInput().BeginFrame();
    input.Feed(App().GetInput(), {0, 0, kWidth, kHeight}, points, points, App().Service<engine::Screen>().Size());
    Frame();
  }
  EXPECT_FALSE(ObjectNamed("MergeUI").ActiveInHierarchy()) << "the board's interface hides once Battle is pressed";
  EXPECT_TRUE(ObjectNamed("BattleField").ActiveInHierarchy());
}

}  // namespace
