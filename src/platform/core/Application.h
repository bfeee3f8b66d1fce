#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Logger.h"
#include "platform/core/Input.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeSlot.h"
#include "platform/store/KeyValueStore.h"

namespace engine {

class Scene;
class TypeRegistry;
class AssetLoader;

// Settings of the running application that the game may read or change.
struct AppSettings {
  int targetFrameRate = -1;  // frames per second the front end aims for; -1: its own choice
  bool internetReachable = false;
};

struct ApplicationConfig {
  std::filesystem::path assetRoot;        // folder of the authored content
  // Opens the store once the log exists (so a damaged store can be reported);
  // unset: a fresh in-memory store.
  std::function<std::unique_ptr<KeyValueStore>(Logger&)> openStore;
  std::filesystem::path logFile;          // empty: log to stderr only
  // Bound of the log file: 0 appends without end; otherwise each run starts a
  // fresh file, the previous one kept beside it (Logger::StartFile).
  std::uintmax_t logFileLimit = 0;
  std::string runStartLine{};             // first line of the run's log, when not empty
  // Held until everything else of the application has ended (the game's lock
  // on its data directory); may be null.
  std::shared_ptr<const void> heldForLife{};
  bool echoLog = true;                    // copy log lines to stderr
  LogLevel logLevel = LogLevel::Info;     // Debug: also the system's debug lines
  uint64_t seed = 1;                      // seed of the game's random source
};

// Everything that lives as long as the program: the store, the log, the clock, the
// random source, input, the content, and the current scene. Exactly one is current at
// a time (tests make one each); Current() reaches it from game code.
class Application {
 public:
  explicit Application(ApplicationConfig config);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The live application; there must be one.
  static Application& Current();
  static Application* TryCurrent();

  KeyValueStore& Store() { return *m_Store; }
  Logger& Log() { return m_Logger; }
  const Logger& Log() const { return m_Logger; }
  Random& Rand() { return m_Random; }
  Time& Clock() { return m_Time; }
  Input& GetInput() { return m_Input; }
  AppSettings& Settings() { return m_Settings; }
  ObjectRegistry& Objects() { return m_Objects; }
  TypeRegistry& Types() { return *m_Types; }
  AssetLoader& Assets() { return *m_Assets; }

  // Called for every new scene before its content is built (engine services add
  // their per-scene systems here).
  void AddSceneSetup(std::function<void(Scene&)> setup) { m_SceneSetups.push_back(std::move(setup)); }

  // The loaded scene, or nullptr before the first load.
  Scene* ActiveScene() { return m_Scene.get(); }
  // Loads the scene at buildIndex of assets/scenes.json. Inside a frame the load
  // happens at the end of the frame; outside it happens at once. Bad content throws
  // ContentError: a broken file leaves the old scene in place; a component refusing
  // its content while waking leaves no scene at all (never a half-built one).
  void LoadScene(int buildIndex);
  // An empty scene for tests and tools.
  Scene& LoadEmptyScene(std::string name = "Empty");
  // Scenes loaded from content so far (each reload counts).
  long SceneLoads() const { return m_SceneLoads; }
  // Runs one frame of dt seconds: clock, scene frame, then a pending scene load.
  void Frame(float dt);
  bool InFrame() const { return m_InFrame; }

  // A plain object that lives as long as the application, made on first use.
  template <class T>
  T& Service() {
    const uint32_t slot = detail::TypeSlotOf<T>();
    if (slot < m_Services.size() && m_Services[slot]) [[likely]] return *static_cast<T*>(m_Services[slot]);
    auto made = std::make_shared<T>();
    T& service = *made;
    KeepService(slot, std::move(made));
    return service;
  }

 private:
  void LoadSceneNow(int buildIndex);
  // Files a service just made under its type's slot; it ends with the application.
  void KeepService(uint32_t slot, std::shared_ptr<void> service);

  std::shared_ptr<const void> m_HeldForLife;  // released last
  ObjectRegistry m_Objects;  // first member: outlives everything that holds a Ref
  Logger m_Logger;
  std::unique_ptr<KeyValueStore> m_Store;
  Random m_Random;
  Time m_Time;
  Input m_Input;
  AppSettings m_Settings;
  std::unique_ptr<TypeRegistry> m_Types;
  std::unique_ptr<AssetLoader> m_Assets;
  std::vector<void*> m_Services;  // by detail::TypeSlotOf; null where none was made
  std::vector<std::shared_ptr<void>> m_ServiceOrder;  // owns them, in order of creation
  std::vector<std::function<void(Scene&)>> m_SceneSetups;
  std::unique_ptr<Scene> m_Scene;
  int m_PendingLoad = -1;
  long m_SceneLoads = 0;
  bool m_InFrame = false;
};

// Whether debug lines are written; false without a current application's log at Debug.
bool DebugLogEnabled();
// Writes one debug line to the game's log (stderr and the log file), only when
// debug lines are on.
void DebugLog(std::string_view line);
// As above, but the line is made (by calling makeLine) only when debug lines are
// on, so a formatted debug line costs nothing while they are off.
template <class MakeLine>
  requires std::is_invocable_v<MakeLine>
void DebugLog(MakeLine&& makeLine) {
  if (DebugLogEnabled()) DebugLog(std::string_view(makeLine()));
}

}  // namespace engine
