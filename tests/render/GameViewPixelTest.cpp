#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/window/WindowInput.h"
#include "hud/ObjectIndicatorHandler.h"
#include "hud/ToastNotifier.h"
#include "merge/GridCell.h"
#include "merge/Merging.h"
#include "merge/Tutorials.h"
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
  // A left click at a game-screen point, through the 540 x 960 window's events (pressed and
  // released before the next frame, as a quick click is).
  void Click(engine::Vec2 game) {
    const engine::Vec2 windowPoint(game.x * 0.5f, (1920.0f - game.y) * 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, windowPoint);
    Mouse(SDL_MOUSEBUTTONUP, windowPoint);
  }
  // The look a board cell shows: its one active slab.
  static const engine::MeshRenderer* ShownLook(const zurlings::GridCell& cell) {
    std::vector<engine::MeshRenderer*> looks;
    cell.Owner().GetComponentsInChildren(looks);
    return looks.size() == 1 ? looks.front() : nullptr;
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

TEST_F(GameViewPixels, BoardShowsItsCellsAndPurchaseButtonsAndABoughtZurlingInItsCell) {
  LoadGame();
  zurlings::Tutorials::SetIsMergeTutorialFinished(true);  // its pointer would stand over the cells
  RunFor(3.0f);  // the board camera has come to rest
  const zurlings::Merging& board = *zurlings::Merging::Instance();
  ASSERT_FALSE(board.AllCells().empty());
  const Picture p = Draw();

  // Every cell in the colour of the look it shows, at its projected middle.
  for (size_t n = 0; n < board.AllCells().size(); ++n) {
    const zurlings::GridCell* cell = board.AllCells()[n].Get();
    ASSERT_NE(cell, nullptr);
    const engine::MeshRenderer* look = ShownLook(*cell);
    ASSERT_NE(look, nullptr) << "cell " << n;
    const engine::GameObject& slab = look->Owner();
    const engine::Vec3 at = Project(slab.Position() + engine::Vec3(0.0f, 0.5f * slab.LossyScale().y, 0.0f));  // its top
    EXPECT_TRUE(SameHue(p.At(engine::Vec2(at)), look->GetColor())) << "cell " << n;
  }
  // Every purchase button in its sprite's colour, beside its label.
  for (const auto& ref : board.CategoryButtons()) {
    const engine::Button* button = ref.Get();
    ASSERT_NE(button, nullptr);
    const engine::PixelRect r = button->Owner().GetComponent<engine::RectNode>()->ScreenRect();
    const engine::Vec2 beside(r.min.x + 0.08f * r.Size().x, 0.5f * (r.min.y + r.max.y));
    EXPECT_TRUE(SameHue(p.At(beside), ImageColorOf(button->Owner().Name()))) << button->Owner().Name();
  }

  // A purchase clicked with the mouse puts a Zurling in the first cell, drawn there.
  const engine::PixelRect buy = board.CategoryButtons()[0]->Owner().GetComponent<engine::RectNode>()->ScreenRect();
  Click(0.5f * (buy.min + buy.max));
  FramesWithPointer(3);
  const zurlings::Zurling* bought = board.AllCells()[0]->Zurling.Get();
  ASSERT_NE(bought, nullptr);
  if (ObjectNamed("UnlockedPanel").ActiveInHierarchy()) {  // a new kind's panel covers the board until closed
    const engine::PixelRect close = RectOf("UnlockedContinue");
    Click(0.5f * (close.min + close.max));
    FramesWithPointer(3);
  }
  RunFor(0.5f);
  const Picture after = Draw();
  std::vector<engine::MeshRenderer*> bodies;
  bought->Owner().GetComponentsInChildren(bodies);
  int seen = 0;
  for (const engine::MeshRenderer* body : bodies) {
    if (body->Mesh() != "capsule") continue;
    EXPECT_TRUE(SameHue(after.At(engine::Vec2(Project(body->Owner().Position()))), body->GetColor()));
    ++seen;
  }
  EXPECT_GE(seen, 1);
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
  auto* effectPlay = effect->GetComponent<engine::ParticleEffect>();
  ASSERT_NE(effectPlay, nullptr);
  engine::ParticleEffect& play = *effectPlay;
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
  // A click in the window where the button is drawn.
  const engine::PixelRect battle = RectOf("BattleButton");
  const engine::Vec2 centre = 0.5f * (battle.min + battle.max);
  Click(centre);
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
