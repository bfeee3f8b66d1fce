#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/common/GameSetup.h"
#include "characters/Player.h"
#include "characters/Zurling.h"
#include "crowd/Cult.h"
#include "data/PlayerType.h"
#include "level/GameController.h"
#include "merge/GridCell.h"
#include "merge/Merging.h"
#include "merge/Tutorials.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace testing_support {

// The game's own scene from assets/, in a fresh application with the real in-memory
// store, driven frame by frame at 60 frames per second.
class GameSceneTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  GameSceneTest() : m_App(Config()) {
    zurlings::InstallGame(m_App);
    m_App.Log().StartCapture();
  }

  static engine::ApplicationConfig Config() {
    engine::ApplicationConfig config;
    config.assetRoot = ZURLINGS_ASSET_DIR;
    config.echoLog = false;
    config.logLevel = engine::LogLevel::Debug;  // tests read the debug lines too
    return config;
  }

  engine::Application& App() { return m_App; }
  engine::KeyValueStore& Store() { return m_App.Store(); }
  engine::Scene& Scene() { return *m_App.ActiveScene(); }

  // Loads the scene; beforeFirstFrame may change what the scene made (it has awoken
  // but not yet run a frame); then runs the first frame.
  template <class F>
  void LoadGame(F&& beforeFirstFrame) {
    m_App.LoadScene(0);
    beforeFirstFrame();
    Frame();
  }
  void LoadGame() {
    LoadGame([] {});
  }

  // Takes the placed level template (its rivals, strays, balls, chests, arena and boss)
  // out of the scene before any of it ran a frame: call right after LoadGame, for
  // tests of rules that do not depend on a level's content.
  void ClearLevelContent() {
    std::vector<engine::GameObject*> levels;
    for (const auto& root : Scene().Roots()) {
      const std::string& name = root->Name();
      if (name.starts_with("Gameplay ") && name.ends_with(" Variant")) levels.push_back(root.get());
    }
    for (engine::GameObject* level : levels) Scene().DestroyImmediate(level);
  }

  void Frame() { m_App.Frame(kFrame); }
  // Runs whole frames until at least seconds of game time have passed.
  void RunFor(float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) Frame();
  }

  // Readies the board as on any level after the first: the merge tutorial is stored
  // as finished (it holds Battle back), and, because Battle does nothing on an empty
  // board, unless the stored board holds a Zurling, count Zurlings of the first kind are
  // stored in cells 0 on (they become the player's crowd at Battle). Then waits for
  // the board's set-up, which rebuilds it without charging. Call before the set-up
  // (0.1 s after the first frame).
  void ReadyBoard(int count = 1) {
    zurlings::Tutorials::SetIsMergeTutorialFinished(true);
    bool stored = false;
    for (int n = 0; n < 12; ++n) stored = stored || zurlings::GridCell::HasBackup(n);
    for (int n = 0; !stored && n < count; ++n) zurlings::GridCell::BackUpZurling(n, 0, 0);
    RunFor(0.2f);
    zurlings::Merging* board = zurlings::Merging::Instance();
    ASSERT_NE(board, nullptr);
    ASSERT_GT(board->ZurlingCount(), 0) << "the board was set up before ReadyBoard";
  }

  // Readies the board (with count Zurlings when none is stored), presses Battle and
  // runs until the battle started (1 s later). Every result raised from then on lands
  // in Results().
  void StartBattle(int count = 1) {
    ReadyBoard(count);
    zurlings::GameController* controller = zurlings::GameController::Instance();
    ASSERT_NE(controller, nullptr);
    controller->OnGameOverObservers.Add([this](bool victory) { m_Results.push_back(victory); });
    ASSERT_TRUE(ButtonNamed("BattleButton").Click());
    RunFor(1.05f);
    ASSERT_FALSE(controller->Engage) << "the battle should have started";
  }
  const std::vector<bool>& Results() const { return m_Results; }

  // Drops the health of every member of the crowds led by side to 0.
  void DefeatCrowdsOf(zurlings::PlayerType side) {
    for (zurlings::Zurling* member : AllInScene<zurlings::Zurling>()) {
      const zurlings::Cult* crowd = member->Owner().GetComponentInParent<zurlings::Cult>();
      if (crowd && crowd->Player() && crowd->Player()->PlayerDataInfo()->PlayerType == side) member->SetHealth(0);
    }
  }

  // Every T of the scene, active or not, depth first from the roots.
  template <class T>
  std::vector<T*> AllInScene() {
    std::vector<T*> found;
    for (const auto& root : Scene().Roots()) root->GetComponentsInChildren(found, true);
    return found;
  }
  // Every T on objects with this name.
  template <class T>
  std::vector<T*> AllNamed(const std::string& name) {
    std::vector<T*> named;
    for (T* c : AllInScene<T>())
      if (c->Owner().Name() == name) named.push_back(c);
    return named;
  }
  // The first object with this name; throws (failing the test) when there is none.
  engine::GameObject& ObjectNamed(const std::string& name) {
    engine::GameObject* object = Scene().FindObject(name);
    if (!object) throw std::runtime_error("no object named " + name);
    return *object;
  }
  template <class T>
  T& ComponentOn(const std::string& name) {
    T* component = ObjectNamed(name).GetComponent<T>();
    if (!component) throw std::runtime_error(name + " lacks the component asked for");
    return *component;
  }
  engine::Button& ButtonNamed(const std::string& name) { return ComponentOn<engine::Button>(name); }
  std::string TextOf(const std::string& name) { return ComponentOn<engine::Text>(name).GetText(); }

  bool Logged(const std::string& line) {
    for (const std::string& l : m_App.Log().Captured())
      if (l == line) return true;
    return false;
  }
  bool LoggedStartingWith(const std::string& prefix) {
    for (const std::string& l : m_App.Log().Captured())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // A field as the scene file authors it, on the first component of that type.
  static nlohmann::json AuthoredField(const std::string& componentType, const std::string& field) {
    std::ifstream in(std::string(ZURLINGS_ASSET_DIR) + "/scenes/Game.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::vector<const nlohmann::json*> objects;
    for (const auto& o : scene["objects"]) objects.push_back(&o);
    while (!objects.empty()) {
      const nlohmann::json& o = *objects.back();
      objects.pop_back();
      if (o.contains("components"))
        for (const auto& c : o["components"])
          if (c["type"] == componentType && c.contains(field)) return c[field];
      if (o.contains("children"))
        for (const auto& child : o["children"]) objects.push_back(&child);
    }
    ADD_FAILURE() << componentType << "." << field << " is not authored";
    return {};
  }
  static int AuthoredBonus(size_t entry) { return AuthoredField("GameController", "m_GameEndBonus")[entry].get<int>(); }

 private:
  engine::Application m_App;
  std::vector<bool> m_Results;
};

}  // namespace testing_support
