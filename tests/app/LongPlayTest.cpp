// Long play: the built-in player plays level after level in one game, and nothing may
// pile up across the scene reloads between levels: resident memory, live objects,
// timers, tweens and event listeners stay flat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/Autoplay.h"
#include "app/common/CommandLine.h"
#include "app/common/GameProgram.h"
#include "level/LevelLoader.h"
#include "platform/TempDirectory.h"
#include "platform/core/Application.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"

namespace {

// What lives in the game just after a level's scene has started.
struct Census {
  size_t objects = 0;     // live objects (scene and content)
  size_t timers = 0;
  size_t tweens = 0;
  int64_t listeners = 0;  // event listener entries in the process
  long rssKiB = 0;
  friend bool operator<=(const Census& a, const Census& b) {
    return a.objects <= b.objects && a.timers <= b.timers && a.tweens <= b.tweens && a.listeners <= b.listeners;
  }
};

long ResidentKiB() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Census Count(engine::Application& app) {
  engine::Scene& scene = *app.ActiveScene();
  return {app.Objects().LiveCount(), scene.Timers().PendingCount(), scene.Tweens().ActiveCount(),
          engine::ListenerEntryCount(), ResidentKiB()};
}

std::string Describe(const Census& c) {
  return std::to_string(c.objects) + " objects, " + std::to_string(c.timers) + " timers, " +
         std::to_string(c.tweens) + " tweens, " + std::to_string(c.listeners) + " listeners, " +
         std::to_string(c.rssKiB) + " KiB resident";
}

// Plays levels levels with the built-in player (the autoplay). Each level template is counted the
// first time it starts within the first half of the run; every later start of the
// same template, after warmUp levels, may not count more. In runs of 100 levels or more,
// resident memory after warmUp levels may not pass the figure at warmUp by more than 5 %.
void PlayLevels(int levels, int warmUp) {
  engine::TempDirectory dataDir;
  zurlings::CommandLine options;
  options.dataDir = dataDir.Path();
  options.bot = true;
  auto app = zurlings::MakeGameApplication(options);
  app->Log().SetEcho(false);  // the log file keeps the lines
  app->LoadScene(0);
  std::ostringstream levelLines;
  auto autoplay = std::make_unique<zurlings::Autoplay>(0, levelLines);
  int abandoned = 0;
  constexpr float kFrame = 1.0f / 60.0f;

  std::map<int, Census> firstHalf;  // the most each template counted in the first half
  long rssAtWarmUp = 0;
  long rssMost = 0;
  long loads = app->SceneLoads();
  for (int level = 0; level < levels; ++level) {
    while (app->SceneLoads() == loads) {
      if (autoplay->Stuck()) {
        // A level the built-in player cannot finish is left the way a player leaves
        // it, by starting the game's scene again; the reload is what this test is about.
        ++abandoned;
        app->LoadScene(0);
        autoplay = std::make_unique<zurlings::Autoplay>(0, levelLines);
        break;
      }
      app->GetInput().BeginFrame();
      autoplay->Act(*app, kFrame);
      app->Frame(kFrame);
    }
    loads = app->SceneLoads();
    app->GetInput().BeginFrame();
    autoplay->Act(*app, kFrame);
    app->Frame(kFrame);  // the new scene's first frame: every Start has run
    const Census census = Count(*app);
    const int levelTemplate = zurlings::LevelLoader::LevelIdx();
    if (level < levels / 2) {
      Census& most = firstHalf[levelTemplate];
      most = {std::max(most.objects, census.objects), std::max(most.timers, census.timers),
              std::max(most.tweens, census.tweens), std::max(most.listeners, census.listeners), 0};
    } else if (level >= warmUp && firstHalf.count(levelTemplate)) {
      ASSERT_TRUE(census <= firstHalf[levelTemplate])
          << "after " << level << " levels, level template " << levelTemplate << " starts with "
          << Describe(census) << "; earlier at most " << Describe(firstHalf[levelTemplate]);
    }
    if (level == warmUp) rssAtWarmUp = census.rssKiB;
    if (level > warmUp) rssMost = std::max(rssMost, census.rssKiB);
  }
  std::printf("%d levels (%d left unfinished by the built-in player): resident %ld KiB after %d levels, "
              "at most %ld KiB after that; %s at the end\n",
              levels, abandoned, rssAtWarmUp, warmUp, rssMost, Describe(Count(*app)).c_str());
  // Resident memory moves a little with the allocator's caches: judged over long runs only.
  if (levels >= 100) {
    EXPECT_LE(rssMost, rssAtWarmUp + rssAtWarmUp / 20) << "resident memory grew by more than 5 %";
  }
}

TEST(LongPlay, TwentyLevelsInOneGameLeaveNothingBehind) { PlayLevels(20, 10); }

TEST(LongPlaySlow, AThousandLevelsInOneGameKeepMemoryAndCountsFlat) { PlayLevels(1000, 50); }

}  // namespace
