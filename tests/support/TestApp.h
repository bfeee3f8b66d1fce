#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/TempDirectory.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace testing_support {

// A fresh application with an in-memory store and an empty scene, and a private
// assets folder that a test can fill with small content files.
class TestApp {
 public:
  explicit TestApp(uint64_t seed = 1)
      : m_Assets(m_AssetsFolder.Path()),
        m_App(std::make_unique<engine::Application>(engine::ApplicationConfig{
            .assetRoot = m_Assets, .openStore = {}, .logFile = {}, .echoLog = false, .logLevel = engine::LogLevel::Debug, .seed = seed})) {
    m_App->Log().StartCapture();
    m_App->LoadEmptyScene();
  }
  ~TestApp() { m_App.reset(); }

  engine::Application& App() { return *m_App; }
  engine::Scene& Scene() { return *m_App->ActiveScene(); }
  // Writes assets/<resourcePath>.json.
  void WriteAsset(const std::string& resourcePath, const std::string& json) {
    const auto file = m_Assets / (resourcePath + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
  }
  void Frames(int count, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) m_App->Frame(dt);
  }

 private:
  // A folder of its own (mkdtemp), so tests running side by side never share one, even
  // where every process gets the same addresses.
  engine::TempDirectory m_AssetsFolder;
  std::filesystem::path m_Assets;
  std::unique_ptr<engine::Application> m_App;
};

}  // namespace testing_support
