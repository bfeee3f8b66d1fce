// Frames per second of the game's window view on the machine's OpenGL (llvmpipe under
// Xvfb in CI) with a full battle: 10 crowds of 50 Zurlings and their trainers.
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./build/zurlings_fps_bench [frames [picture.png]]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/common/GameSetup.h"
#include "platform/camera/Camera.h"
#include "platform/content/AssetLoader.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "render/GameView.h"
#include "render/PngFile.h"
#include "render/RenderError.h"
#include "render/RenderWindow.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kCrowds = 10;
constexpr int kPerCrowd = 50;
constexpr float kFrame = 1.0f / 60.0f;

const char* const kKinds[] = {"Sprout", "Cinder", "Droplet", "Fernling", "Emberkit", "Rippler"};

void Run(engine::Application& app, float seconds) {
  for (float t = 0.0f; t < seconds; t += kFrame) app.Frame(kFrame);
}

// Ten crowds on the battle field, in two rows of five in front of the battle camera.
void PlaceCrowds(engine::Application& app) {
  engine::Scene& scene = *app.ActiveScene();
  engine::AssetLoader& assets = app.Assets();
  for (int c = 0; c < kCrowds; ++c) {
    const engine::Vec3 centre(-12.0f + 6.0f * static_cast<float>(c % 5), 0.0f, -6.0f + 8.0f * static_cast<float>(c / 5));
    scene.Instantiate(assets.LoadTemplate("characters/trainers/Rival"), centre, engine::kIdentity);
    for (int z = 0; z < kPerCrowd; ++z) {
      const float ring = 1.0f + 0.35f * std::sqrt(static_cast<float>(z));
      const float angle = 2.4f * static_cast<float>(z);
      const engine::Vec3 at = centre + engine::Vec3(ring * std::cos(angle), 0.0f, ring * std::sin(angle));
      scene.Instantiate(assets.LoadTemplate(std::string("characters/zurlings/") + kKinds[(c + z) % 6]), at,
                        engine::kIdentity);
    }
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(std::atoi(argv[1]), 10) : 300;
  try {
    render::RenderWindow window(render::WindowOptions{kWidth, kHeight, false, "fps"});
    engine::ApplicationConfig config;
    config.assetRoot = ZURLINGS_ASSET_DIR;
    config.echoLog = false;
    engine::Application app(std::move(config));
    zurlings::InstallGame(app);
    render::GameView view(app.Assets().Root());
    app.LoadScene(0);
    Run(app, 0.3f);
    if (engine::GameObject* battle = app.ActiveScene()->FindObject("BattleButton"))
      if (auto* button = battle->GetComponent<engine::Button>()) button->Click();
    Run(app, 1.2f);
    PlaceCrowds(app);
    Run(app, 0.5f);

    std::vector<double> whole, drawing;
    render::FrameStats stats;
    using Clock = std::chrono::steady_clock;
    for (int f = 0; f < frames; ++f) {
      const auto start = Clock::now();
      app.Frame(kFrame);
      const auto simulated = Clock::now();
      stats = view.Render(app, kWidth, kHeight);
      glFinish();  // count the software rasteriser's threads, not only the calls
      const auto done = Clock::now();
      whole.push_back(std::chrono::duration<double>(done - start).count());
      drawing.push_back(std::chrono::duration<double>(done - simulated).count());
    }
    if (argc > 2) render::WritePng(argv[2], kWidth, kHeight, view.Picture().ReadPixels());
    std::printf("OpenGL: %s\n", window.Description().c_str());
    std::printf("view %d x %d, %d crowds of %d, %d frames\n", kWidth, kHeight, kCrowds, kPerCrowd, frames);
    std::printf("meshes drawn %d, particle sprites %d, draw calls %d\n", stats.meshes, stats.particles,
                stats.drawCalls);
    std::printf("frame (game + drawing): median %.2f ms = %.0f fps\n", 1e3 * Median(whole), 1.0 / Median(whole));
    std::printf("drawing alone:          median %.2f ms = %.0f fps\n", 1e3 * Median(drawing), 1.0 / Median(drawing));
    return 0;
  } catch (const render::RenderError& e) {
    std::fprintf(stderr, "zurlings_fps_bench: %s\n", e.what());
    return 5;
  }
}
