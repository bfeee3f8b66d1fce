#pragma once

#include <memory>
#include <string>

#include "app/common/GameSetup.h"
#include "platform/content/AssetLoader.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "support/TestApp.h"

namespace testing_support {

// Frames of 1/64 s: clip times and sums of frames stay exact in binary.
inline constexpr float kExactFrame = 1.0f / 64.0f;

// An application on the game's own content (assets/), with the whole game
// installed, an in-memory store, the log captured and an empty scene.
class GameContentApp {
 public:
  explicit GameContentApp(uint64_t seed = 1)
      : m_App(std::make_unique<engine::Application>(engine::ApplicationConfig{
            .assetRoot = ZURLINGS_ASSET_DIR, .openStore = {}, .logFile = {}, .echoLog = false, .logLevel = engine::LogLevel::Debug, .seed = seed})) {
    zurlings::InstallGame(*m_App);
    m_App->Log().StartCapture();
    m_App->LoadEmptyScene();
  }

  engine::Application& App() { return *m_App; }
  engine::Scene& Scene() { return *m_App->ActiveScene(); }
  // A new copy of the template at path (it must exist), at the scene root.
  engine::GameObject& Spawn(const std::string& path, engine::Vec3 position = engine::Vec3(0.0f)) {
    engine::GameObject* made =
        Scene().Instantiate(m_App->Assets().LoadTemplate(path), position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    return *made;
  }
  void Frames(int count, float dt = kExactFrame) {
    for (int i = 0; i < count; ++i) m_App->Frame(dt);
  }

 private:
  std::unique_ptr<engine::Application> m_App;
};

// Installs the whole game into a TestApp (private content folder), as the game does
// at start-up, and gives it a fresh empty scene that has the engine services.
inline void InstallWholeGame(TestApp& t) {
  zurlings::InstallGame(t.App());
  t.App().LoadEmptyScene();
}

}  // namespace testing_support
