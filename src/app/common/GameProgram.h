#pragma once

#include <memory>

#include "app/common/CommandLine.h"
#include "platform/core/Application.h"

namespace zurlings {

// Makes the application the player runs: the store and log in the data directory,
// the content, every component type and engine service. A replay's recording is
// read first (its seed is the run's). Throws ReplayError, StoreError or
// ContentError with a message naming the file at fault (and the line of a
// recording); a broken recording throws before the store is opened.
std::unique_ptr<engine::Application> MakeGameApplication(const CommandLine& options);

// Frames a headless run lasts when --frames is not given: one minute of play.
inline constexpr long kDefaultHeadlessFrames = 3600;

// Exit code of an autoplayed run whose level found no result within the time limit.
inline constexpr int kExitAutoplayStuck = 6;

// Runs the game without a window in fixed frames: the built-in player plays when
// asked (--autoplay N ends after N levels with a summary line), a replay feeds its
// recorded input and ends with it, --record writes the input fed; otherwise the
// run lasts options.frames (kDefaultHeadlessFrames when unset), which also caps
// the others. Returns the process exit code.
int RunHeadless(engine::Application& app, const CommandLine& options);

}  // namespace zurlings
