#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/common/BossDuelTapping.h"
#include "platform/Logger.h"

namespace zurlings {

// What the player or a script asked for on the command line.
struct CommandLine {
  bool help = false;
  bool headless = false;                       // no window even where a display exists
  std::optional<long> frames;                  // stop after this many frames
  uint64_t seed = 1;                           // seed of the game's random source
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> assetDir;
  bool bot = false;                            // the built-in player plays (--bot, --autoplay)
  int autoplayLevels = 0;                      // levels the built-in player plays; 0: no limit
  float duelTapsPerSecond = BossDuelTapping::kDefaultTapsPerSecond;  // the built-in player's taps in a boss duel
  std::optional<std::filesystem::path> record;  // write the run's input to this file
  std::optional<std::filesystem::path> replay;  // feed the run the input of this recording
  std::optional<std::filesystem::path> levelFigures;  // write each finished level's figures here
  std::optional<std::filesystem::path> report;  // write a balance report of many campaigns here
  int runs = 8;                                // campaigns of a balance report
  // Debug also writes the system's own debug lines; unset: $ZURLINGS_LOG_LEVEL, else info.
  std::optional<engine::LogLevel> logLevel;
  std::optional<std::filesystem::path> screenshot;  // draw the run's last frame into this PNG
  int windowWidth = 540;                       // pixels of the window's drawing area
  int windowHeight = 960;
  std::string error;                           // set when the line could not be read
};

// Reads the program's arguments (argv[0] excluded); never throws.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// The log level asked for: --log-level, else the ZURLINGS_LOG_LEVEL setting ("debug" or
// "info"; anything else counts as unset), else info.
engine::LogLevel ChosenLogLevel(const CommandLine& options);
// The text printed for --help.
std::string UsageText();

}  // namespace zurlings
