#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "data/StoredKeys.h"
#include "level/BossFightInitiator.h"
#include "platform/content/AssetLoader.h"
#include "support/GameSceneTest.h"

namespace testing_support {

// A boss level and the duel it stages.
struct BossLevel {
  int levelIdx;
  zurlings::BossFightModes mode;
};
inline void PrintTo(const BossLevel& level, std::ostream* os) {
  *os << "level " << level.levelIdx
      << (level.mode == zurlings::BossFightModes::TRAINER_BOSS_FIGHT ? " (trainer duel)" : " (Zurling duel)");
}
inline constexpr BossLevel kZurlingDuel{4, zurlings::BossFightModes::ZURLING_BOSS_FIGHT};
inline constexpr BossLevel kTrainerDuel{9, zurlings::BossFightModes::TRAINER_BOSS_FIGHT};

// The game's scene on a boss level, played up to its boss fight.
class BossLevelTest : public GameSceneTest {
 protected:
  // Plays a boss level up to the frame in which its last rival falls.
  void ReachBossFight(const BossLevel& level) {
    m_Results.clear();
    Store().SetInt(zurlings::StoredKeys::kLevelIndex, level.levelIdx);
    LoadGame();
    PlaceBossIfMissing();
    ReadyBoard();
    Controller().OnGameOverObservers.Add([this](bool victory) { m_Results.push_back(victory); });
    ASSERT_TRUE(ButtonNamed("BattleButton").Click());
    ASSERT_TRUE(RunUntil([] { return Controller().BossPlayer() != nullptr; }, 1.1f)) << "the battle found no boss";
    DefeatCrowdsOf(zurlings::PlayerType::AI);
    Frame();
    ASSERT_TRUE(Results().empty()) << "a boss level goes on to its boss";
    ASSERT_TRUE(Controller().Engage) << "the crowd watch has ended";
    ASSERT_EQ(Controller().CurrentBossFightMode(), level.mode);
  }
  // Runs until the duel takes taps; fails after a generous time.
  void ReachTapDuel(const BossLevel& level) {
    ReachBossFight(level);
    ASSERT_TRUE(RunUntil([] { return !Controller().IsBossFightInputHeld(); }, 30.0f)) << "the duel never opened";
  }

  // The level's boss trainer; a level that has none yet gets the game's boss in its arena.
  void PlaceBossIfMissing() {
    for (zurlings::Player* trainer : AllInScene<zurlings::Player>())
      if (trainer->PlayerDataInfo()->PlayerType == zurlings::PlayerType::AI_BOSS) return;
    const engine::GameObject& arena = Must(zurlings::BossFightInitiator::Instance()).Owner();
    Scene().Instantiate(App().Assets().LoadTemplate("characters/trainers/Boss"), arena.Position(),
                        engine::EulerDegrees({0, 180, 0}));
  }

  // Results raised since the battle started.
  const std::vector<bool>& Results() const { return m_Results; }

  // What a test relies on being there; a missing one fails the test.
  template <class T>
  static T& Must(T* thing) {
    if (!thing) throw std::runtime_error("missing in the scene");
    return *thing;
  }
  static zurlings::GameController& Controller() { return Must(zurlings::GameController::Instance()); }

  // Frames until done() holds or seconds pass; true when done() held.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Seconds of frames until the first result, or a negative value after seconds;
  // eachFrame runs before every frame.
  float TimeToResult(float seconds, const std::function<void()>& eachFrame = [] {}) {
    float t = 0.0f;
    for (; t < seconds && Results().empty(); t += kFrame) {
      eachFrame();
      Frame();
    }
    return Results().empty() ? -1.0f : t;
  }

 private:
  std::vector<bool> m_Results;
};

}  // namespace testing_support
