#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace testing_support {

// A fresh application with an in-memory store and an empty scene, and a private
// assets folder that a test can fill with small content files.
class TestApp {
 public:
  explicit TestApp(uint64_t seed = 1)
      : m_Assets(std::filesystem::temp_directory_path() /
                 ("zurlings-test-" + std::to_string(reinterpret_cast<uintptr_t>(this)))),
        m_App(std::make_unique<engine::Application>(engine::ApplicationConfig{
            .assetRoot = m_Assets, .openStore = {}, .logFile = {}, .echoLog = false, .logLevel = engine::LogLevel::Debug, .seed = seed})) {
    std::filesystem::create_directories(m_Assets);
    m_App->Log().StartCapture();
    m_App->LoadEmptyScene();
  }
  ~TestApp() {
    m_App.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_Assets, ec);
  }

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
  std::filesystem::path m_Assets;
  std::unique_ptr<engine::Application> m_App;
};

}  // namespace testing_support
