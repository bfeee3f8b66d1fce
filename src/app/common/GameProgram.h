#pragma once

#include <memory>

#include "app/common/CommandLine.h"
#include "platform/core/Application.h"

namespace zurlings {

// Makes the application the player runs: the store and log in the data directory,
// the content, every component type and engine service. Throws StoreError or
// ContentError with a message naming the file at fault.
std::unique_ptr<engine::Application> MakeGameApplication(const CommandLine& options);

// Frames a headless run lasts when --frames is not given: one minute of play.
inline constexpr long kDefaultHeadlessFrames = 3600;

// Runs the game without a window in fixed 1/60 s frames until options.frames have
// run (kDefaultHeadlessFrames when unset). Returns the process exit code.
int RunHeadless(engine::Application& app, const CommandLine& options);

}  // namespace zurlings
