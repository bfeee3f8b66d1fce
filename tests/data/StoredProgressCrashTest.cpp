// The game's progress under SIGKILL: a child process plays the writes the game
// makes (coins, level, board backup) through the game's own code and the real
// store, acknowledging each one on a pipe once the store has committed it; the
// parent kills it at a random moment and checks that the file is sound and holds
// every acknowledged write.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/CoinSystem.h"
#include "data/StoredKeys.h"
#include "level/LevelLoader.h"
#include "platform/DataDirectory.h"
#include "platform/TempDirectory.h"
#include "platform/core/Application.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using State = std::map<std::string, int>;

constexpr int kWritesPerRun = 10000;
constexpr int kBoardCells = 12;

// The i-th write of run number run: a key and its new value, or no value to delete it.
struct Write {
  std::string key;
  std::optional<int> value;
};

Write WriteOf(int run, int i) {
  const int cell = (i / 4) % kBoardCells;
  const bool backingUp = (i / (4 * kBoardCells)) % 2 == 0;  // the board fills, then empties
  switch (i % 4) {
    case 0: return {zurlings::CoinSystem::kKey, run * 100000 + i};
    case 1: return {std::string(zurlings::StoredKeys::kLevelIndex), run * 1000 + i % 1000};
    case 2:
      return {zurlings::StoredKeys::CellCategoryKey(cell), backingUp ? std::optional<int>(i % 5) : std::nullopt};
    default:
      return {zurlings::StoredKeys::CellZurlingKey(cell), backingUp ? std::optional<int>(i % 7) : std::nullopt};
  }
}

void Apply(State& state, const Write& write) {
  if (write.value) {
    state[write.key] = *write.value;
  } else {
    state.erase(write.key);
  }
}

// The child: the game's application on the store file, making the run's writes
// the way the game makes them, each acknowledged as its number and a newline.
[[noreturn]] void PlayWrites(const fs::path& file, int run, int acknowledgements) {
  engine::ApplicationConfig config;
  config.echoLog = false;
  config.openStore = [&file](engine::Logger& log) { return engine::SqliteKeyValueStore::Open(file, &log); };
  engine::Application app(std::move(config));
  auto& store = dynamic_cast<engine::SqliteKeyValueStore&>(app.Store());
  for (int i = 0; i < kWritesPerRun; ++i) {
    const Write write = WriteOf(run, i);
    if (write.key == zurlings::CoinSystem::kKey) {
      zurlings::CoinSystem::Instance().SetCoins(*write.value);
    } else if (write.key == zurlings::StoredKeys::kLevelIndex) {
      zurlings::LevelLoader::SetLevelIdx(*write.value);
    } else if (write.value) {
      app.Store().SetInt(write.key, *write.value);
    } else {
      app.Store().DeleteKey(write.key);
    }
    if (store.UnsavedChanges() != 0) std::_Exit(3);  // not acknowledged: the test fails
    const std::string line = std::to_string(i) + "\n";
    if (::write(acknowledgements, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(4);
  }
  std::_Exit(0);
}

struct Checked {
  std::string integrity;
  State rows;
};

Checked ReadFile(const fs::path& file) {
  Checked checked;
  if (!fs::exists(file)) return {"ok", {}};  // killed before the store was made
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    checked.integrity = sqlite3_errmsg(db);
    sqlite3_close(db);
    return checked;
  }
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW)
    checked.integrity += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW)
    checked.rows[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] = sqlite3_column_int(statement, 1);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return checked;
}

// Reads acknowledgements into acknowledged until it holds at least count of them or the pipe ends.
void ReadAcknowledgements(int pipeEnd, std::string& acknowledged, int count) {
  char buffer[4096];
  while (std::count(acknowledged.begin(), acknowledged.end(), '\n') < count) {
    const ssize_t got = read(pipeEnd, buffer, sizeof buffer);
    if (got <= 0) return;
    acknowledged.append(buffer, static_cast<size_t>(got));
  }
}

// Runs kills rounds on one file, each child killed at a random moment while it writes:
// after a random number of acknowledged writes and a random wait of up to a few writes.
// Timing the kill by the child's own progress keeps it midway on a slow or a fast machine.
void KillWhileWriting(int kills) {
  engine::TempDirectory directory;
  const fs::path file = directory.Path() / engine::kStoreFileName;
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> killAfterWrites(0, kWritesPerRun * 9 / 10);
  std::uniform_int_distribution<int> waitMicroseconds(0, 300);
  State expected;  // what the file held after the last round
  int killedMidway = 0;
  for (int run = 0; run < kills; ++run) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      PlayWrites(file, run, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    std::string acknowledged;
    ReadAcknowledgements(pipeEnds[0], acknowledged, killAfterWrites(random));
    std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "run " << run << ": the child failed with " << status;
    if (WIFSIGNALED(status)) ++killedMidway;

    // Everything acknowledged before the kill; the pipe keeps what the parent has not read yet.
    ReadAcknowledgements(pipeEnds[0], acknowledged, kWritesPerRun);
    close(pipeEnds[0]);
    const int count = static_cast<int>(std::count(acknowledged.begin(), acknowledged.end(), '\n'));

    State upToAcknowledged = expected;
    for (int i = 0; i < count; ++i) Apply(upToAcknowledged, WriteOf(run, i));
    // The write in flight at the kill may have reached the disk without being acknowledged.
    State oneMore = upToAcknowledged;
    if (count < kWritesPerRun) Apply(oneMore, WriteOf(run, count));

    const Checked found = ReadFile(file);
    ASSERT_EQ(found.integrity, "ok") << "run " << run;
    ASSERT_TRUE(found.rows == upToAcknowledged || found.rows == oneMore)
        << "run " << run << ": killed after " << count << " acknowledged writes, the file lost some";
    expected = found.rows;
  }
  // Kills must land while writing, or the test shows nothing.
  EXPECT_GE(killedMidway, kills * 9 / 10);
}

TEST(StoredProgressCrash, EveryAcknowledgedWriteSurvivesTenKills) { KillWhileWriting(10); }

TEST(StoredProgressCrashSlow, EveryAcknowledgedWriteSurvivesAHundredKills) { KillWhileWriting(100); }

}  // namespace
