#include "app/window/WindowProgram.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <SDL.h>

#include "app/common/GameProgram.h"
#include "app/window/WindowInput.h"
#include "platform/camera/Screen.h"
#include "platform/content/AssetLoader.h"
#include "platform/core/Application.h"
#include "render/GameView.h"
#include "render/PngFile.h"
#include "render/RenderError.h"
#include "render/RenderWindow.h"

namespace zurlings {

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kDefaultScreenshotFrames = 60;
constexpr int kDefaultFrameRate = 60;
// A frame longer than this (a stall, a debugger) counts as this much game time.
constexpr float kLongestFrame = 0.1f;

render::WindowOptions WindowOf(const CommandLine& options, bool visible) {
  render::WindowOptions w;
  w.width = options.windowWidth;
  w.height = options.windowHeight;
  w.visible = visible;
  return w;
}

float GameAspect(engine::Application& app) {
  const engine::Vec2 size = app.Service<engine::Screen>().Size();
  return size.x / size.y;
}

}  // namespace

int RunGame(engine::Application& app, const CommandLine& options) {
  // The built-in player, a replay and a recording play by themselves: without a screenshot they run headless.
  if (options.headless || (!options.screenshot && (options.bot || options.replay || options.record)))
    return RunHeadless(app, options);
  if (options.screenshot) {
    try {
      return RunScreenshot(app, options);
    } catch (const render::RenderError& e) {
      std::fprintf(stderr, "zurlings: %s\n", e.what());
      return kExitNoWindow;
    }
  }
  try {
    return RunWindow(app, options);
  } catch (const render::RenderError& e) {
    CommandLine fallback = options;
    fallback.bot = true;
    if (!fallback.frames && fallback.autoplayLevels == 0) fallback.autoplayLevels = kFallbackLevels;
    if (fallback.frames)
      std::fprintf(stderr, "zurlings: %s; the built-in player plays headless for %ld frames instead\n", e.what(),
                   *fallback.frames);
    else
      std::fprintf(stderr, "zurlings: %s; the built-in player plays %d levels headless instead\n", e.what(),
                   fallback.autoplayLevels);
    return RunHeadless(app, fallback);
  }
}

int RunWindow(engine::Application& app, const CommandLine& options) {
  render::RenderWindow window(WindowOf(options, true));
  render::GameView view(app.Assets().Root());
  app.Log().Write("window: " + window.Description() + (window.Vsync() ? ", vsync" : ", paced without vsync"));
  app.LoadScene(0);

  WindowInput input;
  auto last = Clock::now();
  for (long frame = 0; !input.QuitAsked() && (!options.frames || frame < *options.frames);) {
    int drawW = 0, drawH = 0, pointW = 0, pointH = 0;
    window.DrawableSize(drawW, drawH);
    window.PointSize(pointW, pointH);
    const engine::Vec2 points(static_cast<float>(pointW), static_cast<float>(pointH));
    const engine::Vec2 drawable(static_cast<float>(drawW), static_cast<float>(drawH));

    app.GetInput().BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) input.Handle(event, points, app.GetInput());
    const render::PixelViewport viewport = render::LetterboxViewport(drawW, drawH, GameAspect(app));
    input.Feed(app.GetInput(), viewport, drawable, points, app.Service<engine::Screen>().Size());

    const auto now = Clock::now();
    const float dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
    last = now;
    if (input.Focused() && !input.QuitAsked()) {  // without focus game time stands still
      app.Frame(dt);
      ++frame;
    }
    view.Render(app, viewport.width, viewport.height);
    view.Picture().Present(drawW, drawH, viewport);
    window.Swap();

    // Vsync may be missing or ignored (virtual displays): never run faster than the target.
    const int target = app.Settings().targetFrameRate > 0 ? app.Settings().targetFrameRate : kDefaultFrameRate;
    std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(1.0 / static_cast<double>(target))));
  }
  // Every change of progress is committed to the store as it happens; nothing is left to write.
  return 0;
}

int RunScreenshot(engine::Application& app, const CommandLine& options) {
  render::RenderWindow window(WindowOf(options, false));
  render::GameView view(app.Assets().Root());
  // The frames and their input are exactly a headless run's; only a run without a length
  // of its own (a replay's input, the autoplay's levels) is shorter.
  CommandLine run = options;
  if (!run.frames && !run.replay && !(run.bot && run.autoplayLevels > 0)) run.frames = kDefaultScreenshotFrames;
  const int result = RunHeadless(app, run);
  const render::PixelViewport viewport =
      render::LetterboxViewport(options.windowWidth, options.windowHeight, GameAspect(app));
  const render::FrameStats stats = view.Render(app, viewport.width, viewport.height);
  render::WritePng(*options.screenshot, view.Picture().Width(), view.Picture().Height(), view.Picture().ReadPixels());
  std::printf("zurlings: frame %llu written to %s (%d x %d pixels, %d draw calls)\n",
              static_cast<unsigned long long>(app.Clock().FrameCount()), options.screenshot->string().c_str(),
              view.Picture().Width(), view.Picture().Height(), stats.drawCalls);
  return result;
}

}  // namespace zurlings
