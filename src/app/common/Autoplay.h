#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/BossDuelTapping.h"
#include "app/common/CrowdPilot.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace engine {
class Application;
class Button;
class GameObject;
class Scene;
}  // namespace engine

namespace zurlings {

class Merging;

// What one autoplayed level came to, as the level line prints it.
struct LevelReport {
  int levelIndex = 0;     // the stored level counter when Battle was pressed
  bool won = false;
  int coins = 0;          // the wallet when the next level begins
  int crowdSize = 0;      // living Zurlings of the player's crowd at the result
  float gameSeconds = 0;  // game time from the level's scene load to the next one
};

// The built-in player. It plays as a player would, through the input path only:
// each frame it feeds the pointer (pressed, dragged, released at screen positions);
// buttons are pressed where their rectangles lie on the screen. On the merge board
// it buys the cheapest kind while coins and cells last, merges the equal pair worth
// the fewest coins when a purchase needs the cell (or the merge tutorial waits for
// it), fills the last free cell only when a merge can free one again, and then
// presses Battle; in battle its thumb is CrowdPilot (catchable strays, balls and
// chests first, then the rivals, weakest first), in a boss duel BossDuelTapping; on the result
// screen it claims the bonus or presses Continue; it closes the new-kind panel. It
// reads the scene only to decide where to touch. Deterministic: the same seed,
// store and frames give the same run.
class Autoplay {
 public:
  // Game seconds a level may take before the player gives up on it.
  static constexpr float kLevelTimeLimit = 900.0f;

  // levels: how many levels to play (0: no limit). Level lines go to out.
  // duelTapsPerSecond: how fast it taps in a boss duel (see BossDuelTapping).
  Autoplay(int levels, std::ostream& out, float duelTapsPerSecond = BossDuelTapping::kDefaultTapsPerSecond);

  // Feeds this frame's input (call after Input::BeginFrame, before Application::Frame).
  void Act(engine::Application& app, float dt);
  // True once the asked-for levels are played, or a level ran past the time limit.
  bool Done() const { return m_Stuck || (m_Levels > 0 && static_cast<int>(m_Reports.size()) >= m_Levels); }
  bool Stuck() const { return m_Stuck; }
  const std::vector<LevelReport>& Reports() const { return m_Reports; }
  // Prints the summary line of every level played so far.
  void PrintSummary() const;

 private:
  // A touch in progress: pressed at path.front(), moved along path one point per
  // frame, released at path.back().
  struct Gesture {
    std::vector<engine::Vec2> path;
    size_t step = 0;
  };

  void BeginLevel(Merging& board);
  void FinishLevel(int coins);
  void WatchResult();
  // The next touch, or none when there is nothing to do right now.
  std::optional<Gesture> Decide(engine::Scene& scene);
  std::optional<Gesture> PlayBoard(engine::Scene& scene, Merging& board);
  // Brings m_Buttons up to date with the scene.
  void TakeButtons(const engine::Scene& scene);
  // A tap on the button's centre, when it is active, interactable and on top there.
  std::optional<Gesture> Tap(engine::Scene& scene, const engine::Button* button) const;
  // A tap on the first of m_Buttons of that name that Tap accepts.
  std::optional<Gesture> TapNamed(engine::Scene& scene, std::string_view name) const;
  // The first of m_Buttons of that name that is active and enabled; none when none is.
  const engine::Button* ShownButton(std::string_view name) const;
  // Drags the Zurling of cell from over cell onto.
  std::optional<Gesture> Drag(engine::Scene& scene, Merging& board, int from, int onto) const;

  int m_Levels;
  std::ostream& m_Out;
  engine::Ref<Merging> m_Board;  // the board of the level being played
  BossDuelTapping m_DuelTapping;
  CrowdPilot m_Pilot;
  std::string m_Heading;  // what the pilot heads for, as last logged
  std::optional<Gesture> m_Gesture;
  engine::Vec2 m_Finger{540.0f, 960.0f};
  float m_Wait = 0.0f;
  float m_LevelTime = 0.0f;
  float m_BattleTime = 0.0f;
  bool m_InBattle = false;
  bool m_ResultSeen = false;
  bool m_Stuck = false;
  LevelReport m_Current;
  std::vector<LevelReport> m_Reports;
  // The scene's active and enabled buttons, in the scene's order, read by every button
  // search of a decision (a decision only reads the scene). Taken afresh only when the
  // scene is another one (m_ButtonsScene, m_ButtonsRoot) or its components changed
  // (m_ButtonsChanges, Scene::ComponentChanges): otherwise the scene would list the
  // same buttons, in the same order. Names are read at each search.
  std::vector<engine::Button*> m_Buttons;
  const engine::Scene* m_ButtonsScene = nullptr;
  // The scene's first root when taken: a new scene can be made in the memory of the
  // last one, and its objects are not the last one's.
  engine::Ref<engine::GameObject> m_ButtonsRoot;
  uint64_t m_ButtonsChanges = 0;
};

}  // namespace zurlings
