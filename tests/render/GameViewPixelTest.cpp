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
#include "platform/effects/ParticleEffect.h"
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

  // One left-button or motion event at a point of the 540 x 960 window (points from the top left).
  void Mouse(Uint32 type, engine::Vec2 windowPoint) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(windowPoint.x);
      e.motion.y = static_cast<int>(windowPoint.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(windowPoint.x);
      e.button.y = static_cast<int>(windowPoint.y);
    }
    m_Mouse.Handle(e, kWindowPoints, App().GetInput());
  }
  // Runs frames as the window loop does: the pointer fed in before each.
  void FramesWithPointer(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      App().GetInput().BeginFrame();
      m_Mouse.Feed(App().GetInput(), {0, 0, kWidth, kHeight}, kWindowPoints, kWindowPoints,
                   App().Service<engine::Screen>().Size());
      Frame();
    }
  }

  static constexpr engine::Vec2 kWindowPoints{kWidth, kHeight};
  zurlings::WindowInput m_Mouse;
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

TEST_F(GameViewPixels, AnEffectFadesWithItsPlayAndShowsNothingOnceItEnds) {
  LoadGame();
  RunFor(3.0f);  // the board camera has come to rest
  const engine::GameObject& eye = engine::Camera::Main(Scene())->Owner();
  const engine::Vec3 at = eye.Position() + 8.0f * eye.Forward();
  const engine::Vec2 centre(Project(at));
  const engine::Color before = Draw().At(centre);

  engine::GameObject* effect = Scene().Instantiate(App().Assets().LoadTemplate("effects/SpellImpact"), at,
                                                   engine::kIdentity);
  ASSERT_NE(effect, nullptr);
  auto& play = *effect->GetComponent<engine::ParticleEffect>();
  play.SetDestroyWhenDone(false);
  play.Play();
  Frame();
  const float fresh = glm::distance(engine::Vec3(Draw().At(centre)), engine::Vec3(before));
  RunFor(0.5f * play.Duration());
  const float halfway = glm::distance(engine::Vec3(Draw().At(centre)), engine::Vec3(before));
  EXPECT_GT(fresh, 0.2f) << "the effect's core shows at its start";
  EXPECT_LT(halfway, 0.7f * fresh) << "and fades as it plays";

  RunFor(0.6f * play.Duration());
  ASSERT_FALSE(play.IsPlaying());
  EXPECT_TRUE(Near(Draw().At(centre), before, 0.02f)) << "a finished effect leaves nothing behind";
}

TEST_F(GameViewPixels, AClickOnTheDrawnBattleButtonStartsTheBattle) {
  LoadGame();
  ReadyBoard();  // Battle needs a Zurling on the board and the merge tutorial done
  // Where the button is drawn in a 540 x 960 window, in window points from the top left.
  const engine::PixelRect battle = RectOf("BattleButton");
  const engine::Vec2 centre = 0.5f * (battle.min + battle.max);
  const engine::Vec2 windowPoint(centre.x * 0.5f, (1920.0f - centre.y) * 0.5f);
  Mouse(SDL_MOUSEBUTTONDOWN, windowPoint);
  Mouse(SDL_MOUSEBUTTONUP, windowPoint);
  FramesWithPointer(3);
  EXPECT_FALSE(ObjectNamed("MergeUI").ActiveInHierarchy()) << "the board's interface hides once Battle is pressed";
  EXPECT_TRUE(ObjectNamed("BattleField").ActiveInHierarchy());
}

TEST_F(GameViewPixels, AMouseDragUpTheWindowWalksThePlayersCrowdAwayFromTheCamera) {
  LoadGame();
  StartBattle();
  const engine::GameObject& crowd = ObjectNamed("PlayerCult");
  engine::Vec3 ahead = engine::Camera::Main(Scene())->Owner().Forward();
  ahead = glm::normalize(engine::Vec3(ahead.x, 0.0f, ahead.z));

  const engine::Vec3 start = crowd.Position();
  Mouse(SDL_MOUSEBUTTONDOWN, {270.0f, 700.0f});
  FramesWithPointer(2);
  Mouse(SDL_MOUSEMOTION, {270.0f, 600.0f});  // 100 points up the window, button held
  FramesWithPointer(30);
  const float walked = glm::dot(crowd.Position() - start, ahead);
  EXPECT_GT(walked, 1.0f) << "half a second of drag";

  Mouse(SDL_MOUSEBUTTONUP, {270.0f, 600.0f});
  FramesWithPointer(10);  // the crowd comes to a stop
  const engine::Vec3 stopped = crowd.Position();
  FramesWithPointer(30);
  EXPECT_LT(glm::length(crowd.Position() - stopped), 0.1f * walked) << "no drag, no walk";
}

}  // namespace
