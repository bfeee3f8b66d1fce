#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/common/CommandLine.h"
#include "platform/core/Application.h"

namespace zurlings {

// Makes the application the player runs: the data directory locked against a
// second game, the bounded log starting with RunStartLine, the store, the
// content, every component type and engine service. A replay's recording is read
// first (its seed is the run's). Throws UsageError for an --assets folder that
// does not exist (before any data directory is made), ReplayError naming the
// recording and its line (before the store is opened), DataDirectoryInUse,
// StoreError or ContentError with a message naming the file at fault (see
// RunWithExitCodes).
std::unique_ptr<engine::Application> MakeGameApplication(const CommandLine& options);

// "Zurlings <version> run started <UTC time>, seed <seed>": the log's first line of a run.
std::string RunStartLine(uint64_t seed);

// Frames a headless run lasts when --frames is not given: one minute of play.
inline constexpr long kDefaultHeadlessFrames = 3600;

// Runs the game without a window in fixed frames: the built-in player plays when
// asked (--autoplay N ends after N levels with a summary line), a replay feeds its
// recorded input and ends with it, --record writes the input fed; otherwise the
// run lasts options.frames (kDefaultHeadlessFrames when unset), which also caps
// the others. Returns the process exit code.
int RunHeadless(engine::Application& app, const CommandLine& options);

}  // namespace zurlings
