#include "app/common/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "characters/Zurling.h"
#include "crowd/Cult.h"
#include "data/CoinSystem.h"
#include "hud/UIManager.h"
#include "level/GameController.h"
#include "level/LevelLoader.h"
#include "merge/GridCell.h"
#include "merge/Merging.h"
#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/Logger.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiSystem.h"

namespace zurlings {

namespace {
constexpr float kPauseAfterTouch = 0.3f;   // seconds between two touches, as a player's
constexpr int kDragFrames = 12;            // frames a drag takes from cell to cell
// Dialog buttons, most wanted first: the new-kind panel, the bonus claim, Continue.
constexpr std::string_view kDialogButtons[] = {"UnlockedContinue", "ClaimButton", "ContinueButton"};
// The board's button a decision looks for by name besides those.
constexpr std::string_view kBattleButton = "BattleButton";

const CardData* CardIn(const GridCell* cell) {
  const Zurling* z = cell ? cell->Zurling.Get() : nullptr;
  return z && z->ZurlingDataInfo() ? &z->ZurlingDataInfo()->CardInfo : nullptr;
}

bool Shown(const engine::GameObject* object) { return object && object->ActiveInHierarchy(); }

int LivingMembers(const Cult* crowd) {
  if (!crowd) return 0;
  std::vector<Zurling*> members;
  // Inactive ones too: the crowd stands hidden through a boss fight.
  crowd->Owner().GetComponentsInChildren(members, true);
  int living = 0;
  for (const Zurling* z : members) living += z->Health() > 0 ? 1 : 0;
  return living;
}

// Whether a Zurling of that category and generation stands on the board.
bool HasKind(const Merging& board, int catagory, int generation) {
  for (const auto& cell : board.AllCells())
    if (const CardData* card = CardIn(cell.Get()); card && card->Catagory == catagory && card->Generation == generation)
      return true;
  return false;
}

// The equal pair below its category's top worth the fewest coins, as (later cell,
// earlier cell): the later one is dragged onto the earlier. None when there is none.
std::optional<std::pair<int, int>> CheapestPair(const Merging& board) {
  const auto& cells = board.AllCells();
  const auto& categories = board.AllCategories();
  const int count = static_cast<int>(cells.size());
  long long bestWorth = -1;
  std::optional<std::pair<int, int>> best;
  for (int a = 0; a < count; ++a) {
    const CardData* ca = CardIn(cells[static_cast<size_t>(a)].Get());
    if (!ca || ca->Catagory < 1 || ca->Catagory > static_cast<int>(categories.size())) continue;
    const ZurlingCategory& category = categories[static_cast<size_t>(ca->Catagory - 1)];
    if (ca->Generation < 1 || ca->Generation >= static_cast<int>(category.ListOfZurlings.size())) continue;
    // A generation is worth two of the one below it.
    const long long worth = static_cast<long long>(category.Price) << std::min(ca->Generation - 1, 30);
    if (best && worth >= bestWorth) continue;
    for (int b = a + 1; b < count; ++b) {
      const CardData* cb = CardIn(cells[static_cast<size_t>(b)].Get());
      if (cb && cb->Catagory == ca->Catagory && cb->Generation == ca->Generation) {
        bestWorth = worth;
        best = std::make_pair(b, a);
        break;
      }
    }
  }
  return best;
}

// The screen point under which a Zurling dragged at the depth of from floats over
// the middle of onto: the drag keeps the depth at which it began, so the finger
// aims at the point of that depth straight above (or below) the target cell.
engine::Vec2 AimOver(const engine::Camera& camera, engine::Vec3 from, engine::Vec3 onto) {
  const float depth = camera.WorldToScreen(from).z;
  const engine::Vec3 eye = camera.Owner().Position();
  const engine::Vec3 forward = camera.Owner().Forward();
  engine::Vec3 aim = onto;
  if (std::abs(forward.y) > 1e-4f)
    aim.y = eye.y + (depth - (onto.x - eye.x) * forward.x - (onto.z - eye.z) * forward.z) / forward.y;
  const engine::Vec3 screen = camera.WorldToScreen(aim);
  return {screen.x, screen.y};
}
}  // namespace

Autoplay::Autoplay(int levels, std::ostream& out, float duelTapsPerSecond)
    : m_Levels(levels), m_Out(out), m_DuelTapping(duelTapsPerSecond) {}

void Autoplay::Act(engine::Application& app, float dt) {
  engine::Scene* scene = app.ActiveScene();
  if (!scene || Done()) return;
  // Each level loads the scene afresh: a board the player has not met yet is a new level.
  if (Merging* board = Merging::Instance(); board && m_Board.Get() != board) BeginLevel(*board);
  m_LevelTime += dt;
  if (m_InBattle) m_BattleTime += dt;
  WatchResult();
  if (m_LevelTime > kLevelTimeLimit) {
    m_Out << "Level " << m_Current.levelIndex + 1 << ": no result after " << kLevelTimeLimit
          << " s of game time; the built-in player stops\n";
    m_Stuck = true;
    return;
  }

  // The duel has its own thumb; what was under way before it is dropped.
  if (m_DuelTapping.Act(app, dt)) {
    m_Gesture.reset();
    m_Finger = app.GetInput().PointerPosition();
    return;
  }
  // The pointer is fed once per frame, so a recording of it replays the same frame.
  engine::Input& input = app.GetInput();
  bool held = false;
  if (m_Gesture) {
    Gesture& g = *m_Gesture;
    m_Finger = g.path[g.step];
    held = ++g.step < g.path.size();
    if (!held) {
      m_Gesture.reset();
      m_Wait = kPauseAfterTouch;
    }
  } else if ((m_Wait -= dt) <= 0.0f && (m_Gesture = Decide(*scene))) {
    if (input.PointerHeld()) {
      // The steering finger is still down: lift it first, so the touch is a new press.
      m_Gesture->step = 0;
    } else {
      m_Finger = m_Gesture->path.front();
      m_Gesture->step = 1;
      held = true;
    }
  } else if (m_InBattle && !m_ResultSeen) {
    const std::optional<engine::Vec2> finger = m_Pilot.Finger(app, dt);
    if (finger) m_Finger = *finger;
    held = finger.has_value();
    if (m_Pilot.Heading() != m_Heading) {
      m_Heading.assign(m_Pilot.Heading());
      if (!m_Heading.empty()) engine::DebugLog([this] { return "bot: the crowd heads for the nearest " + m_Heading; });
    }
  }
  input.FeedPointer(m_Finger, held);
}

void Autoplay::BeginLevel(Merging& board) {
  if (m_ResultSeen) FinishLevel(CoinSystem::Instance().Coins());
  m_Board = &board;
  m_Gesture.reset();
  m_Wait = kPauseAfterTouch;
  m_LevelTime = 0.0f;
  m_BattleTime = 0.0f;
  m_InBattle = false;
  m_ResultSeen = false;
  m_Current = LevelReport{};
  m_Current.levelIndex = LevelLoader::RawLevelIdx();
}

void Autoplay::FinishLevel(int coins) {
  m_Current.coins = coins;
  m_Current.gameSeconds = m_LevelTime;
  m_Reports.push_back(m_Current);
  char line[160];
  std::snprintf(line, sizeof line, "Level %d: %s, coins %d, crowd %d, game time %.1f s", m_Current.levelIndex + 1,
                m_Current.won ? "won" : "lost", m_Current.coins, m_Current.crowdSize,
                static_cast<double>(m_Current.gameSeconds));
  m_Out << line << "\n" << std::flush;
}

void Autoplay::WatchResult() {
  if (m_ResultSeen || !m_InBattle) return;  // the result screen is set up on the level's first frame
  const UIManager* ui = UIManager::Instance();
  if (!ui || !(Shown(ui->WinObj()) || Shown(ui->LoseObj()))) return;
  m_ResultSeen = true;
  m_Current.won = Shown(ui->WinObj());
  const GameController* controller = GameController::Instance();
  m_Current.crowdSize = LivingMembers(controller ? controller->PlayerCult() : nullptr);
}

void Autoplay::PrintSummary() const {
  int won = 0;
  float seconds = 0.0f;
  for (const LevelReport& r : m_Reports) {
    won += r.won ? 1 : 0;
    seconds += r.gameSeconds;
  }
  char line[200];
  std::snprintf(line, sizeof line, "Autoplay: %zu levels played, %d won, %d lost; coins %d; game time %.1f s",
                m_Reports.size(), won, static_cast<int>(m_Reports.size()) - won, CoinSystem::Instance().Coins(),
                static_cast<double>(seconds));
  m_Out << line << "\n" << std::flush;
}

void Autoplay::TakeButtons(const engine::Scene& scene) {
  engine::GameObject* root = scene.Roots().empty() ? nullptr : scene.Roots().front().get();
  if (&scene == m_ButtonsScene && root == m_ButtonsRoot.Get() && scene.ComponentChanges() == m_ButtonsChanges) return;
  m_ButtonsScene = &scene;
  m_ButtonsRoot = root;
  m_ButtonsChanges = scene.ComponentChanges();
  m_Buttons.clear();
  scene.ForEachObjectOfType<engine::Button>([&](engine::Button& b) { m_Buttons.push_back(&b); });
}

std::optional<Autoplay::Gesture> Autoplay::Decide(engine::Scene& scene) {
  TakeButtons(scene);
  for (std::string_view name : kDialogButtons)
    if (auto tap = TapNamed(scene, name)) return tap;
  Merging* board = Merging::Instance();
  if (m_ResultSeen) return std::nullopt;
  if (board && board->IsActiveAndEnabled()) return PlayBoard(scene, *board);
  return std::nullopt;  // in battle the pilot steers
}

std::optional<Autoplay::Gesture> Autoplay::PlayBoard(engine::Scene& scene, Merging& board) {
  const auto& cells = board.AllCells();
  const auto& categories = board.AllCategories();
  const auto& buttons = board.CategoryButtons();
  // The cheapest kind the wallet and the buttons allow: the cheapest kind brings the
  // most health and damage per coin, and every member counts in a fight, as each
  // takes the rival's blows in turn.
  int cheapest = -1;
  std::optional<Gesture> cheapestTap;  // kept: nothing below changes where it lands
  const int coins = CoinSystem::Instance().Coins();
  for (int c = 0; c < static_cast<int>(buttons.size()) && c < static_cast<int>(categories.size()); ++c) {
    const int price = categories[static_cast<size_t>(c)].Price;
    if (price > coins) continue;
    std::optional<Gesture> tap = Tap(scene, buttons[static_cast<size_t>(c)].Get());
    if (!tap) continue;
    if (cheapest < 0 || price < categories[static_cast<size_t>(cheapest)].Price) {
      cheapest = c;
      cheapestTap = std::move(tap);
    }
  }
  const std::optional<std::pair<int, int>> pair = CheapestPair(board);
  int empty = 0;
  for (const auto& cell : cells) empty += cell && !cell->Zurling ? 1 : 0;
  // The last free cell is filled only when a merge can free one again: a full board
  // without an equal pair takes no purchase ever after.
  if (cheapest >= 0 && (empty > 1 || (empty == 1 && (pair || HasKind(board, cheapest + 1, 1)))))
    return cheapestTap;
  // A merge makes one member of two, so it waits until a purchase needs the cell, or
  // until Battle waits for it (the merge tutorial).
  const engine::Button* battleButton = ShownButton(kBattleButton);
  const bool battleWaits = battleButton && !battleButton->Interactable();
  if (pair && ((cheapest >= 0 && empty <= 1) || battleWaits))
    if (auto drag = Drag(scene, board, pair->first, pair->second)) return drag;
  if (board.ZurlingCount() > 0)
    if (auto battle = TapNamed(scene, kBattleButton)) {
      m_InBattle = true;
      engine::DebugLog([&] {
        std::string line = "bot: Battle with coins " + std::to_string(CoinSystem::Instance().Coins()) + ", board";
        for (const auto& cell : cells)
          if (const CardData* card = CardIn(cell.Get())) line += " " + card->Name;
        return line;
      });
      return battle;
    }
  return std::nullopt;
}

std::optional<Autoplay::Gesture> Autoplay::Tap(engine::Scene& scene, const engine::Button* button) const {
  if (!button || !button->IsActiveAndEnabled() || !button->Interactable()) return std::nullopt;
  const engine::RectNode* rect = button->Owner().GetComponent<engine::RectNode>();
  const engine::UiSystem* ui = scene.GetSystem<engine::UiSystem>();
  if (!rect || !ui) return std::nullopt;
  const engine::PixelRect area = rect->ScreenRect();
  const engine::Vec2 centre = (area.min + area.max) * 0.5f;
  if (ui->ButtonAt(centre) != button) return std::nullopt;  // covered by something else
  return Gesture{{centre, centre}, 0};
}

std::optional<Autoplay::Gesture> Autoplay::TapNamed(engine::Scene& scene, std::string_view name) const {
  for (const engine::Button* b : m_Buttons)
    if (b->Owner().Name() == name)
      if (auto tap = Tap(scene, b)) return tap;
  return std::nullopt;
}

const engine::Button* Autoplay::ShownButton(std::string_view name) const {
  for (const engine::Button* b : m_Buttons)
    if (b->Owner().Name() == name && b->IsActiveAndEnabled()) return b;
  return nullptr;
}

std::optional<Autoplay::Gesture> Autoplay::Drag(engine::Scene& scene, Merging& board, int from, int onto) const {
  const engine::Camera* camera = engine::Camera::Main(scene);
  const GridCell* source = board.AllCells()[static_cast<size_t>(from)].Get();
  const GridCell* target = board.AllCells()[static_cast<size_t>(onto)].Get();
  const Zurling* zurling = source ? source->Zurling.Get() : nullptr;
  if (!camera || !target || !zurling) return std::nullopt;
  // Pressed on the Zurling's body, a little above its feet.
  const engine::Vec3 grab = zurling->Owner().Position() + engine::Vec3(0.0f, 0.4f, 0.0f);
  const engine::Vec3 s = camera->WorldToScreen(grab);
  const engine::Vec2 start(s.x, s.y);
  const engine::Vec2 end = AimOver(*camera, zurling->Owner().Position(), target->Owner().Position());
  Gesture g;
  for (int i = 0; i <= kDragFrames; ++i)
    g.path.push_back(start + (end - start) * (static_cast<float>(i) / static_cast<float>(kDragFrames)));
  g.path.push_back(end);  // held over the cell one frame, then released there
  return g;
}

}  // namespace zurlings
