#include "platform/core/Application.h"

#include <cstdio>
#include <stdexcept>

#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryKeyValueStore.h"

namespace engine {

namespace {
// The application in charge; set for the lifetime of each Application object only,
// so nothing of one application (or test) reaches the next.
Application* g_Current = nullptr;
}  // namespace

Application::Application(ApplicationConfig config)
    : m_HeldForLife(std::move(config.heldForLife)),
      m_Random(config.seed),
      m_Types(std::make_unique<TypeRegistry>()),
      m_Assets(std::make_unique<AssetLoader>(config.assetRoot, m_Objects, *m_Types)) {
  if (g_Current) throw std::logic_error("only one Application may exist at a time");
  m_Logger.SetEcho(config.echoLog);
  m_Logger.SetLevel(config.logLevel);
  if (!config.logFile.empty()) {
    if (config.logFileLimit != 0) {
      m_Logger.StartFile(config.logFile, config.logFileLimit);
    } else {
      m_Logger.OpenFile(config.logFile);
    }
  }
  if (!config.runStartLine.empty()) m_Logger.Write(config.runStartLine);
  m_Store = config.openStore ? config.openStore(m_Logger) : nullptr;
  if (!m_Store) m_Store = std::make_unique<MemoryKeyValueStore>();
  g_Current = this;
}

Application::~Application() {
  // The scene goes first: its components may still talk to services and the store.
  m_Scene.reset();
  // Services end in reverse order of creation, each while the older ones still exist.
  m_Services.clear();
  while (!m_ServiceOrder.empty()) m_ServiceOrder.pop_back();
  m_Assets.reset();
  if (g_Current == this) g_Current = nullptr;
}

void Application::KeepService(uint32_t slot, std::shared_ptr<void> service) {
  if (slot >= m_Services.size()) m_Services.resize(slot + 1, nullptr);
  m_Services[slot] = service.get();
  m_ServiceOrder.push_back(std::move(service));
}

Application& Application::Current() {
  if (!g_Current) throw std::logic_error("no Application is running");
  return *g_Current;
}

Application* Application::TryCurrent() { return g_Current; }

void Application::LoadScene(int buildIndex) {
  if (m_InFrame) {
    m_PendingLoad = buildIndex;
  } else {
    LoadSceneNow(buildIndex);
  }
}

void Application::LoadSceneNow(int buildIndex) {
  const auto& scenes = m_Assets->SceneList();
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes.size())
    throw ContentError("scenes", "", "scenes", "no scene at build index " + std::to_string(buildIndex));
  const std::string& path = scenes[static_cast<size_t>(buildIndex)];
  TemplateRef content = m_Assets->LoadTemplate(path);  // throws before the old scene is touched
  if (!content.Get()->IsScene()) throw ContentError(path, "", "", "is a template, not a scene");
  m_Scene.reset();  // every object, timer, tween and subscription of the old scene ends here
  m_Scene = std::make_unique<Scene>(*this, path, buildIndex);
  ++m_SceneLoads;
  m_Scene->SetFixedDeltaTime(content.Get()->FixedDeltaTime());
  for (auto& setup : m_SceneSetups) setup(*m_Scene);
  std::vector<const GameObject*> roots;
  for (const auto& r : content.Get()->Roots()) roots.push_back(r.get());
  try {
    m_Scene->InstantiateAll(roots);
  } catch (...) {
    // A component refused its content while waking: no half-built scene stays.
    m_Scene.reset();
    throw;
  }
}

Scene& Application::LoadEmptyScene(std::string name) {
  m_Scene.reset();
  m_Scene = std::make_unique<Scene>(*this, std::move(name), -1);
  for (auto& setup : m_SceneSetups) setup(*m_Scene);
  return *m_Scene;
}

void Application::Frame(float dt) {
  m_Time.BeginFrame(dt);
  m_InFrame = true;
  if (m_Scene) {
    try {
      m_Scene->Frame(dt);
    } catch (...) {
      m_InFrame = false;
      throw;
    }
  }
  m_InFrame = false;
  if (m_PendingLoad >= 0) {
    const int index = m_PendingLoad;
    m_PendingLoad = -1;
    LoadSceneNow(index);
  }
}

bool DebugLogEnabled() {
  const Application* app = Application::TryCurrent();
  return app && app->Log().DebugEnabled();
}

void DebugLog(std::string_view line) {
  if (Application* app = Application::TryCurrent()) app->Log().WriteDebug(line);
}

}  // namespace engine
