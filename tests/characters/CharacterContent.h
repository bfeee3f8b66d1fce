#pragma once

#include <fstream>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"
#include "support/TestApp.h"

namespace testing_support {

// Copies the game's own content file assets/<path>.json into the test's folder, so
// that small test content can use the real animation controllers and effects.
inline void CopyGameAsset(TestApp& t, const std::string& path) {
  std::ifstream in(std::string(ZURLINGS_ASSET_DIR) + "/" + path + ".json");
  std::stringstream text;
  text << in.rdbuf();
  t.WriteAsset(path, text.str());
}

// The game's Zurling controller, the effects a Zurling shows and the meshes they draw.
inline void CopyZurlingAssets(TestApp& t) {
  for (const char* path : {"meshes/manifest", "animation/Zurling", "effects/SpellProjectile", "effects/SpellImpact",
                           "effects/SpawnPuff", "effects/Enchant1", "effects/Enchant2"})
    CopyGameAsset(t, path);
}

// A Zurling kind written as test content: its card and template.
struct TestZurling {
  std::string name = "Testling";
  std::string file;  // names the files; empty: the card's name
  int category = 1;
  int generation = 1;
  int health = 100;
  int attack = 10;
  bool stray = false;
  int cost = 0;
  std::string side = "CLIENT";

  // Chained setters, one per field.
  TestZurling& Name(std::string v) { name = std::move(v); return *this; }
  TestZurling& File(std::string v) { file = std::move(v); return *this; }
  TestZurling& Kind(int c, int g) { category = c; generation = g; return *this; }
  TestZurling& Health(int v) { health = v; return *this; }
  TestZurling& Attack(int v) { attack = v; return *this; }
  TestZurling& Stray(int ballCost) { stray = true; cost = ballCost; return *this; }
  TestZurling& Side(std::string v) { side = std::move(v); return *this; }
};

// Writes data/<name> and characters/<name> like the game's Zurlings (a body and a
// collider on the root, a label, a model with the real controller and the event
// relay); returns the template's path. Needs CopyZurlingAssets.
inline std::string WriteZurling(TestApp& t, const TestZurling& z) {
  const std::string file = z.file.empty() ? z.name : z.file;
  const std::string data = "data/" + file;
  const std::string path = "characters/" + file;
  t.WriteAsset(data, nlohmann::json{{"type", "ZurlingData"},
                                    {"CardInfo",
                                     {{"Name", z.name},
                                      {"AttackDamage", z.attack},
                                      {"Health", z.health},
                                      {"Catagory", z.category},
                                      {"Generation", z.generation}}},
                                    {"PlayerPrefabs", {{"template", path}}}}
                         .dump());
  const nlohmann::json zurling = {
      {"type", "Zurling"},
      {"m_InfoTxt", {{"ref", "info"}}},
      {"m_Data", {{"asset", data}}},
      {"m_IsStray", z.stray},
      {"m_StrayBallCost", z.cost},
      {"m_AnimEventTrigger", {{"ref", "model"}}},
      {"m_SpellParticlePrefabs", {{"template", "effects/SpellProjectile"}}},
      {"m_SpellParticleExplosionPrefabs", {{"template", "effects/SpellImpact"}}},
      {"m_SpawnParticlePrefabs", {{"template", "effects/SpawnPuff"}}},
      {"playerType", z.side}};
  const nlohmann::json root = {
      {"name", z.name},
      {"components",
       {zurling,
        {{"type", "Rigidbody"}, {"IsKinematic", false}, {"UseGravity", false}},
        {{"type", "CapsuleCollider"}, {"Center", {0, 0.5, 0}}, {"Radius", 0.4}, {"Height", 1.0}}}},
      {"children",
       {{{"name", "Info"}, {"id", "info"}, {"position", {0, 1.5, 0}}, {"components", {{{"type", "WorldText"}}}}},
        {{"name", "Model"},
         {"id", "model"},
         {"components",
          {{{"type", "Animator"}, {"Controller", "animation/Zurling"}},
           {{"type", "ZurlingEventTrigger"}, {"m_CastPoint", {{"ref", "cast"}}}}}},
         {"children", {{{"name", "CastPoint"}, {"id", "cast"}, {"position", {0, 0.6, 0.5}}}}}}}}};
  t.WriteAsset(path, nlohmann::json{{"root", root}}.dump());
  return path;
}

// Names of the scene's root objects, for counting effects.
inline int CountRootsNamed(const engine::Scene& scene, const std::string& name) {
  int count = 0;
  for (const auto& root : scene.Roots())
    if (root->Name() == name && root->ActiveSelf()) ++count;
  return count;
}

}  // namespace testing_support

namespace testing_support {

// A trainer written as test content: its side and how many computer models its
// template carries (each with a hand and a hand-held ball, like the player's model).
struct TestTrainer {
  std::string name = "Trainer";
  std::string side = "CLIENT";
  int computerModels = 0;

  TestTrainer& Side(std::string v) { side = std::move(v); return *this; }
  TestTrainer& ComputerModels(int v) { computerModels = v; return *this; }
};

// One model of a trainer: the real controller, the relay, a hand holding a ball.
inline nlohmann::json TrainerModel(const std::string& name, const std::string& id, bool active) {
  return {{"name", name},
          {"id", id},
          {"active", active},
          {"components", {{{"type", "Animator"}, {"Controller", "animation/Trainer"}}, {{"type", "PlayerAnimEvent"}}}},
          {"children",
           {{{"name", "Hand"},
             {"id", id + "Hand"},
             {"position", {0.3, 1.0, 0.2}},
             {"children", {{{"name", "Captorb"}, {"id", id + "Ball"}}}}}}}};
}

// Writes data/<name> and characters/<name> with a player's model, the computer
// models, four follow points, the anchor points, the five cameras and one object to
// clean up; returns the template's path. Copies the game's trainer controller.
inline std::string WriteTrainer(TestApp& t, const TestTrainer& trainer) {
  CopyGameAsset(t, "animation/Trainer");
  const std::string data = "data/" + trainer.name;
  const std::string path = "characters/" + trainer.name;
  t.WriteAsset(data, nlohmann::json{{"type", "PlayerData"},
                                    {"CardInfo", {{"Name", trainer.name}, {"Catagory", 0}, {"Generation", 1}}},
                                    {"PlayerType", trainer.side}}
                         .dump());
  nlohmann::json models = nlohmann::json::array();
  nlohmann::json modelRefs = nlohmann::json::array();
  nlohmann::json ballRefs = nlohmann::json::array();
  for (int i = 0; i < trainer.computerModels; ++i) {
    const std::string id = "ai" + std::to_string(i);
    models.push_back(TrainerModel("Computer" + std::to_string(i), id, true));
    modelRefs.push_back({{"ref", id}});
    ballRefs.push_back({{"ref", id + "Ball"}});
  }
  nlohmann::json points = nlohmann::json::array();
  nlohmann::json pointRefs = nlohmann::json::array();
  for (int i = 0; i < 4; ++i) {
    points.push_back({{"name", "FollowPoint" + std::to_string(i)}, {"id", "p" + std::to_string(i)},
                      {"position", {i - 1.5, 0, -2}}});
    pointRefs.push_back({{"ref", "p" + std::to_string(i)}});
  }
  nlohmann::json cameras = nlohmann::json::array();
  for (const char* cam : {"BossIntroCam", "FinalBossFightCam", "BossThreatCam", "ZurlingThrowCam", "ShoulderCam"})
    cameras.push_back({{"name", cam}, {"id", cam}, {"components", {{{"type", "VirtualCamera"}}}}});
  const nlohmann::json player = {{"type", "Player"},
                                 {"m_AllFollowPoints", pointRefs},
                                 {"m_Data", {{"asset", data}}},
                                 {"m_PlayerActor", {{"ref", "actor"}}},
                                 {"m_HoldingClientCaptorb", {{"ref", "actorBall"}}},
                                 {"m_AIActor", modelRefs},
                                 {"m_AllHoldingCaptorbs", ballRefs},
                                 {"m_AutoClean", {{{"ref", "clean"}}}},
                                 {"m_OpponentAnchorPoint", {{"ref", "opponent"}}},
                                 {"m_ZurlingAnchorPoint", {{"ref", "zurling"}}},
                                 {"m_BossIntroCam", {{"ref", "BossIntroCam"}}},
                                 {"m_FinalBossFightCam", {{"ref", "FinalBossFightCam"}}},
                                 {"m_BossThreatCam", {{"ref", "BossThreatCam"}}},
                                 {"m_ZurlingThrowCam", {{"ref", "ZurlingThrowCam"}}},
                                 {"m_PlayerOnSolderGameplayCam", {{"ref", "ShoulderCam"}}}};
  const nlohmann::json root = {{"name", trainer.name},
                               {"components", {player}},
                               {"children",
                                {{{"name", "FollowPoints"}, {"children", points}},
                                 TrainerModel("PlayerActor", "actor", true),
                                 {{"name", "AIActors"}, {"children", models}},
                                 {{"name", "OpponentAnchorPoint"}, {"id", "opponent"}},
                                 {{"name", "ZurlingAnchorPoint"}, {"id", "zurling"}},
                                 {{"name", "Cameras"}, {"children", cameras}},
                                 {{"name", "Scaffold"}, {"id", "clean"}}}}};
  t.WriteAsset(path, nlohmann::json{{"root", root}}.dump());
  return path;
}

}  // namespace testing_support
