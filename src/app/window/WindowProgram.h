#pragma once

#include "app/common/CommandLine.h"
#include "app/common/ExitCodes.h"

namespace engine {
class Application;
}

namespace zurlings {

// Exit code when a window was needed (--screenshot) and none could be opened: no
// display, no OpenGL 3.3 context, or an older OpenGL.
inline constexpr int kExitNoWindow = ToInt(ExitCode::kNoWindow);
// Levels the built-in player plays when a plain run finds no display.
inline constexpr int kFallbackLevels = 3;

// Runs the game the way the options ask: --headless, and the runs that play by
// themselves (--bot, --autoplay, --replay, --record) unless a screenshot is asked
// for, run without a window; --screenshot runs the frames in a hidden window and writes the last one to a PNG
// (kExitNoWindow without a display); otherwise the game opens its window and runs
// in real time until the player presses Escape or closes it, and without a display
// it says so in one line and lets the built-in player play kFallbackLevels levels
// headless, a line per level.
// Returns the process exit code.
int RunGame(engine::Application& app, const CommandLine& options);

// The window loop: real-time frames paced to the application's frame-rate target
// (60 when unset), the scene's fixed physics step inside them, game time paused
// while the window has no focus, the view letterboxed to the game's aspect.
// Throws render::RenderError when the window cannot be opened.
int RunWindow(engine::Application& app, const CommandLine& options);

// Runs the frames of a headless run (RunHeadless: fixed 1/60 s frames with its input:
// the built-in player, --autoplay's levels or a replay's input; 60 frames when neither
// --frames nor a replay or --autoplay gives the length) in a hidden window and writes
// the last one to options.screenshot. Returns the headless run's exit code.
// Throws render::RenderError when the window cannot be opened or the file written.
int RunScreenshot(engine::Application& app, const CommandLine& options);

}  // namespace zurlings
