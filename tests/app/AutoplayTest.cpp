#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/common/Autoplay.h"
#include "app/common/CommandLine.h"
#include "app/common/ExitCodes.h"
#include "app/common/GameProgram.h"
#include "app/common/InputRecording.h"
#include "data/CoinSystem.h"
#include "level/LevelLoader.h"
#include "merge/BoardTest.h"
#include "platform/DataDirectory.h"
#include "platform/TempDirectory.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Button.h"
#include "platform/core/Input.h"

namespace {

using testing_support::BoardTest;
using zurlings::Autoplay;

class AutoplayRun : public BoardTest {
 protected:
  // Plays until the player is done; fails the test past the frame budget.
  void Play(Autoplay& player, int maxFrames) {
    App().LoadScene(0);
    for (int frame = 0; frame < maxFrames && !player.Done(); ++frame) {
      App().GetInput().BeginFrame();
      player.Act(App(), kFrame);
      App().Frame(kFrame);
    }
    ASSERT_TRUE(player.Done()) << "no end within " << maxFrames << " frames";
  }
};

TEST_F(AutoplayRun, PlaysLevelsThroughTheInputPathAndKeepsTheBoard) {
  zurlings::Tutorials::SetIsMergeTutorialFinished(true);
  std::ostringstream out;
  Autoplay player(1, out);
  Play(player, 60 * 600);

  ASSERT_FALSE(player.Stuck()) << out.str();
  ASSERT_EQ(player.Reports().size(), 1u);
  int won = 0;
  for (const zurlings::LevelReport& r : player.Reports()) won += r.won ? 1 : 0;
  EXPECT_EQ(zurlings::LevelLoader::RawLevelIdx(), won) << "the level index counts the won levels";
  EXPECT_EQ(player.Reports().back().coins, zurlings::CoinSystem::Instance().Coins());
  EXPECT_NE(out.str().find("Level 1: "), std::string::npos) << out.str();

  // The next level's board is the stored board, Zurling by Zurling.
  RunFor(0.2f);
  board = zurlings::Merging::Instance();
  ASSERT_NE(board, nullptr);
  int onBoard = 0;
  for (int n = 0; n < static_cast<int>(board->AllCells().size()); ++n) {
    const auto kind = KindIn(n);
    onBoard += kind.first ? 1 : 0;
    EXPECT_EQ(Stored(n), kind.first ? std::make_pair(kind.first - 1, kind.second - 1) : std::make_pair(-1, -1));
  }
  EXPECT_GT(onBoard, 0) << "the player bought and kept Zurlings";
}

// The player keeps the scene's buttons between decisions while no component comes, goes
// or changes state: a button shown after the player first looked, one renamed meanwhile
// and one gone are all seen by the next decision, as a fresh look at the scene would.
TEST_F(AutoplayRun, ButtonsShownRenamedOrGoneBetweenDecisionsAreSeenAtTheNextOne) {
  LoadBoard({}, true);
  zurlings::CoinSystem::Instance().SetCoins(0);  // nothing to buy, an empty board: no Battle either
  std::ostringstream out;
  Autoplay player(1, out);
  engine::Input& input = App().GetInput();
  engine::Button& battle = ButtonNamed("BattleButton");
  const engine::PixelRect area = battle.Owner().GetComponent<engine::RectNode>()->ScreenRect();
  const engine::Vec2 centre = (area.min + area.max) * 0.5f;
  // The frames played until the player presses at the button's centre; 0 for none in a second.
  auto framesUntilPressed = [&] {
    for (int frame = 1; frame <= 60; ++frame) {
      input.BeginFrame();
      player.Act(App(), kFrame);
      const bool pressed = input.PointerDown() && input.PointerPosition() == centre;
      App().Frame(kFrame);
      if (pressed) return frame;
    }
    return 0;
  };

  battle.Owner().SetName("ContinueButton");  // a dialog's button, tapped whenever it shows
  battle.Owner().SetActive(false);
  EXPECT_EQ(framesUntilPressed(), 0);
  battle.Owner().SetActive(true);
  EXPECT_EQ(framesUntilPressed(), 1);
  EXPECT_GT(framesUntilPressed(), 1) << "once more, after the pause that follows a touch";

  // Renamed: no component changed, yet the name is read anew.
  battle.Owner().SetName("Plain");
  battle.Owner().SetActive(false);
  battle.Owner().SetActive(true);  // the next decision takes the buttons afresh, this one named Plain
  EXPECT_EQ(framesUntilPressed(), 0);
  battle.Owner().SetName("ClaimButton");
  EXPECT_EQ(framesUntilPressed(), 1);

  // Gone: the next decisions read what is left and tap nothing.
  framesUntilPressed();
  Scene().DestroyImmediate(&battle.Owner());
  EXPECT_EQ(framesUntilPressed(), 0);
}

// On a fresh store (the merge tutorial first) four levels, checked after each one:
// the stored coins and level index, the board stored at Battle exactly as it stood,
// and the next board rebuilt from it: Zurlings lost in battle are back, strays
// caught in battle are not on it.
TEST_F(AutoplayRun, FourLevelsFromAFreshStoreKeepCoinsLevelAndTheBoardAsAtBattle) {
  using Cells = std::vector<std::pair<int, int>>;  // per cell: stored (category, Zurling) indexes
  std::ostringstream out;
  Autoplay player(4, out);
  std::vector<Cells> atBattle;  // the board in the frame before each Battle press
  std::vector<Cells> rebuilt;   // each later level's board after its rebuild
  std::vector<int> levelAtStart;
  Cells lastSeen;
  engine::Ref<zurlings::Merging> seenBoard;
  int framesSinceLoad = 0;
  App().LoadScene(0);
  int afterDone = 0;  // the fifth level's board is rebuilt 0.1 s after the fourth ends
  for (int frame = 0; frame < 60 * 2400 && (!player.Done() || ++afterDone < 15); ++frame) {
    App().GetInput().BeginFrame();
    player.Act(App(), kFrame);
    App().Frame(kFrame);
    board = zurlings::Merging::Instance();
    if (!board) continue;
    if (seenBoard.Get() != board) {  // a new level's scene
      seenBoard = board;
      framesSinceLoad = 0;
      levelAtStart.push_back(zurlings::LevelLoader::RawLevelIdx());
    }
    ++framesSinceLoad;
    Cells now;
    for (int n = 0; n < static_cast<int>(board->AllCells().size()); ++n) {
      const auto kind = KindIn(n);
      now.push_back(kind.first ? std::make_pair(kind.first - 1, kind.second - 1) : std::make_pair(-1, -1));
    }
    if (framesSinceLoad == 12 && levelAtStart.size() > 1) rebuilt.push_back(now);  // 0.2 s: rebuilt
    if (board->Owner().ActiveSelf()) {
      lastSeen = now;
    } else if (atBattle.size() < levelAtStart.size()) {
      atBattle.push_back(lastSeen);
      Cells stored;
      for (int n = 0; n < static_cast<int>(lastSeen.size()); ++n) stored.push_back(Stored(n));
      EXPECT_EQ(stored, lastSeen) << "level " << levelAtStart.back() + 1 << ": the stored board is the board at Battle";
    }
  }
  ASSERT_TRUE(player.Done() && !player.Stuck()) << out.str();
  const auto& reports = player.Reports();
  ASSERT_EQ(reports.size(), 4u) << out.str();
  ASSERT_GE(atBattle.size(), 4u);
  ASSERT_GE(rebuilt.size(), 4u);
  for (size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "level " << i + 1);
    EXPECT_EQ(reports[i].levelIndex, levelAtStart[i]);
    EXPECT_EQ(levelAtStart[i + 1], levelAtStart[i] + (reports[i].won ? 1 : 0)) << "the stored level index";
    EXPECT_EQ(rebuilt[i], atBattle[i]) << "the next board is the board at Battle, Zurling by Zurling";
    EXPECT_GT(std::count_if(atBattle[i].begin(), atBattle[i].end(), [](auto k) { return k.first >= 0; }), 0);
  }
  EXPECT_EQ(Store().GetInt(zurlings::CoinSystem::kKey), reports.back().coins) << "the stored coins";
  EXPECT_EQ(zurlings::CoinSystem::Instance().Coins(), reports.back().coins);
  EXPECT_TRUE(zurlings::Tutorials::IsMergeTutorialFinished());
  EXPECT_NE(out.str().find("Level 4: "), std::string::npos) << out.str();
}

// ---- the whole program: record a run, replay it, compare the stores

std::map<std::string, int> StoredRows(const std::filesystem::path& dataDir) {
  std::map<std::string, int> rows;
  sqlite3* db = nullptr;
  const std::string file = (dataDir / engine::kStoreFileName).string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* row = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &row, nullptr) == SQLITE_OK)
    while (sqlite3_step(row) == SQLITE_ROW)
      rows[reinterpret_cast<const char*>(sqlite3_column_text(row, 0))] = sqlite3_column_int(row, 1);
  sqlite3_finalize(row);
  sqlite3_close(db);
  return rows;
}

int RunProgram(const std::vector<std::string>& args) {
  const zurlings::CommandLine options = zurlings::ParseCommandLine(args);
  EXPECT_EQ(options.error, "");
  auto app = zurlings::MakeGameApplication(options);
  app->Log().SetEcho(false);
  return zurlings::RunHeadless(*app, options);
}

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Two levels from a fresh store (the merge tutorial included), recorded twice with
// one seed and replayed once: every run ends in the same store, key by key.
TEST(AutoplayReplay, OneSeedGivesOneRunAndAReplayEndsInTheSameStore) {
  engine::TempDirectory played, again, replayed, files;
  const std::filesystem::path recording = files.Path() / "run.txt";
  const std::filesystem::path second = files.Path() / "again.txt";
  ASSERT_EQ(RunProgram({"--autoplay", "2", "--seed", "7", "--record", recording.string(), "--data-dir",
                        played.Path().string()}),
            0);
  ASSERT_EQ(RunProgram({"--autoplay", "2", "--seed", "7", "--record", second.string(), "--data-dir",
                        again.Path().string()}),
            0);
  EXPECT_EQ(FileText(second), FileText(recording)) << "the same seed and store give the same input";
  ASSERT_EQ(RunProgram({"--replay", recording.string(), "--data-dir", replayed.Path().string()}), 0);

  const auto original = StoredRows(played.Path());
  EXPECT_TRUE(original.count("LevelLoader")) << "the run got past a level";
  EXPECT_TRUE(original.count("TutorialsMerge"));
  EXPECT_EQ(StoredRows(again.Path()), original);
  EXPECT_EQ(StoredRows(replayed.Path()), original);
}

struct BrokenRecording {
  const char* name;
  const char* text;
  const char* says;  // words of the message, after the file name
};

class BrokenReplay : public ::testing::TestWithParam<BrokenRecording> {};

TEST_P(BrokenReplay, StopsNamingFileAndLineAndStoresNothing) {
  const BrokenRecording& c = GetParam();
  engine::TempDirectory dataDir, files;
  const std::filesystem::path file = files.Path() / "broken.txt";
  std::ofstream(file) << c.text;
  const zurlings::CommandLine options =
      zurlings::ParseCommandLine({"--replay", file.string(), "--data-dir", dataDir.Path().string()});
  try {
    zurlings::MakeGameApplication(options);
    FAIL() << "no error for " << c.name;
  } catch (const zurlings::ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("replay file " + file.string() + ", line "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / engine::kStoreFileName)) << "the store is never opened";
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, BrokenReplay,
    ::testing::Values(
        BrokenRecording{"OtherVersion", "zurlings input 2\nseed 1\nframe 0.0166666675\nend 0\n", "line 1: made by another version"},
        BrokenRecording{"NotARecording", "hello\n", "line 1: not a recording"},
        BrokenRecording{"BadSeed", "zurlings input 1\nseed x\n", "line 2: expected 'seed S'"},
        BrokenRecording{"BadFrameTime", "zurlings input 1\nseed 1\nframe 0\n", "line 3: expected 'frame T'"},
        BrokenRecording{"BadFrame", "zurlings input 1\nseed 1\nframe 0.0166666675\n10 20 1\n10 twenty 0\nend 2\n",
                        "line 5: expected a frame"},
        BrokenRecording{"PointerNotANumber", "zurlings input 1\nseed 1\nframe 0.0166666675\nnan 20 1\nend 1\n",
                        "line 4: expected a frame"},
        BrokenRecording{"PointerInfinitelyFar", "zurlings input 1\nseed 1\nframe 0.0166666675\n10 -inf 0\nend 1\n",
                        "line 4: expected a frame"},
        BrokenRecording{"HeldNeitherNorNot", "zurlings input 1\nseed 1\nframe 0.0166666675\n10 20 2\nend 1\n", "line 4: expected a frame"},
        BrokenRecording{"CutShort", "zurlings input 1\nseed 1\nframe 0.0166666675\n10 20 1\n10 20 0\n",
                        "line 5: the recording was cut short"},
        BrokenRecording{"WrongCount", "zurlings input 1\nseed 1\nframe 0.0166666675\n10 20 1\nend 3\n",
                        "line 5: the end line counts 3 frames"},
        BrokenRecording{"TextAfterTheEnd", "zurlings input 1\nseed 1\nframe 0.0166666675\nend 0\nmore\n",
                        "line 5: text after the end line"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AutoplayExitCodes, ABrokenRecordingAndAStuckLevelHaveTheirOwnCodes) {
  EXPECT_EQ(zurlings::RunWithExitCodes("zurlings", []() -> int { throw zurlings::ReplayError("replay file r.txt, line 3: x"); }),
            zurlings::ToInt(zurlings::ExitCode::kBrokenReplay));
  EXPECT_NE(zurlings::ExitCodeHelp().find("  7  "), std::string::npos);
  EXPECT_NE(zurlings::ExitCodeHelp().find("  8  "), std::string::npos);
}

TEST(AutoplayCommandLine, ReadsLevelsRecordAndReplay) {
  const auto autoplay = zurlings::ParseCommandLine({"--autoplay", "4", "--record", "r.txt"});
  EXPECT_EQ(autoplay.error, "");
  EXPECT_TRUE(autoplay.bot);
  EXPECT_TRUE(autoplay.headless);
  EXPECT_EQ(autoplay.autoplayLevels, 4);
  EXPECT_EQ(autoplay.record, std::filesystem::path("r.txt"));
  EXPECT_NE(zurlings::ParseCommandLine({"--autoplay", "0"}).error, "");
  EXPECT_NE(zurlings::ParseCommandLine({"--replay", "r.txt", "--bot"}).error, "");
  EXPECT_EQ(zurlings::ParseCommandLine({"--replay", "r.txt"}).error, "");
}

}  // namespace
