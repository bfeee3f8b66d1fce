// Frames per second of the game's window view on the machine's OpenGL (llvmpipe under
// Xvfb in CI) with a full battle: 10 rival crowds of 50 Zurlings with their trainers,
// steering and fighting as in a level.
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
#include "characters/Zurling.h"
#include "crowd/Cult.h"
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

engine::GameObject* Spawn(engine::Application& app, const std::string& path, engine::Vec3 at,
                          engine::GameObject* parent = nullptr) {
  return app.ActiveScene()->Instantiate(app.Assets().LoadTemplate(path), at, engine::kIdentity, parent);
}

// Fills a crowd to kPerCrowd Zurlings around its place; returns how many joined.
int Fill(engine::Application& app, zurlings::Cult& cult, int kind) {
  int joined = 0;
  const engine::Vec3 centre = cult.Owner().Position();
  for (int z = 0; static_cast<int>(cult.Zurlings().size()) < kPerCrowd && z < kPerCrowd; ++z) {
    const float ring = 1.0f + 0.35f * std::sqrt(static_cast<float>(z));
    const float angle = 2.4f * static_cast<float>(z);
    const engine::Vec3 at = centre + engine::Vec3(ring * std::cos(angle), 0.0f, ring * std::sin(angle));
    engine::GameObject* made = Spawn(app, std::string("characters/zurlings/") + kKinds[(kind + z) % 6], at);
    if (auto* zurling = made ? made->GetComponent<zurlings::Zurling>() : nullptr) {
      cult.AddZurling(*zurling, false);
      ++joined;
    }
  }
  return joined;
}

// Nine rival crowds on the battle field before the battle starts (so the level counts
// them as its rivals), in rows in front of the player's crowd.
std::vector<zurlings::Cult*> PlaceRivals(engine::Application& app) {
  std::vector<zurlings::Cult*> rivals;
  engine::GameObject* field = app.ActiveScene()->FindObject("BattleField");
  for (int c = 0; c < kCrowds - 1; ++c) {
    const engine::Vec3 at(-16.0f + 8.0f * static_cast<float>(c % 5), 0.0f, 6.0f + 12.0f * static_cast<float>(c / 5));
    engine::GameObject* crowd = Spawn(app, "crowds/RivalCult", at, field);
    if (auto* cult = crowd ? crowd->GetComponent<zurlings::Cult>() : nullptr) rivals.push_back(cult);
  }
  return rivals;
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
    std::vector<zurlings::Cult*> crowds = PlaceRivals(app);
    int members = 0;
    for (size_t c = 0; c < crowds.size(); ++c) members += Fill(app, *crowds[c], static_cast<int>(c));
    if (engine::GameObject* battle = app.ActiveScene()->FindObject("BattleButton"))
      if (auto* button = battle->GetComponent<engine::Button>()) button->Click();
    Run(app, 1.2f);  // the handover refills the player's crowd from the board; fill it up after
    if (engine::GameObject* player = app.ActiveScene()->FindObject("PlayerCult"))
      if (auto* cult = player->GetComponent<zurlings::Cult>()) members += Fill(app, *cult, 0);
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
    std::printf("view %d x %d, %d crowds of %d (%d Zurlings joined), %d frames\n", kWidth, kHeight, kCrowds, kPerCrowd,
                members, frames);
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
