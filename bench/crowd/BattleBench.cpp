// The cost of one battle frame that runs one physics step, with crowds of 50 walking,
// keeping formation over the navigation mesh and picking up balls among strays, and
// beside it, in the same run and on the same navigation mesh, DetourCrowd's update of
// as many agents with obstacle avoidance (the library doing comparable crowd work).
//   ./build/zurlings_bench --benchmark_filter='Battle|DetourCrowd'
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/common/GameSetup.h"
#include "characters/Player.h"
#include "characters/Zurling.h"
#include "crowd/Cult.h"
#include "level/GameController.h"
#include "merge/GridCell.h"
#include "merge/Tutorials.h"
#include "platform/content/AssetLoader.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/ui/Button.h"

namespace {

constexpr int kPerCrowd = 50;
constexpr int kStrays = 200;
constexpr int kBalls = 500;
constexpr float kStep = 0.02f;  // the scene's physics step: one per frame
constexpr float kFieldHalf = 45.0f;
// Strays and balls start at least this far (flat) from a crowd's root, beyond the reach
// of its body (radius 0.6) by a stray's (0.33) or a ball's (0.35), and this far from a
// member's slot or another stray or ball (two of these bodies, 0.33 to 0.35 each).
constexpr float kClearOfRoot = 1.0f;
constexpr float kClearOfBody = 0.7f;
const char* const kKinds[] = {"Sprout", "Cinder", "Droplet", "Fernling", "Emberkit", "Rippler"};

engine::ApplicationConfig Config() {
  engine::ApplicationConfig config;
  config.assetRoot = ZURLINGS_ASSET_DIR;
  config.echoLog = false;
  return config;
}

// The game's scene with the battle started and the level's own content replaced by
// `crowds` crowds of 50 (the player's and rivals), 200 strays and 500 balls spread over
// the field; the player's finger drags in a circle, walking its crowd round a small loop.
class Battle {
 public:
  explicit Battle(int crowds) : m_App(Config()) {
    zurlings::InstallGame(m_App);
    m_App.LoadScene(0);
    Run(kStep);
    // Battle needs a Zurling on the board: one stored in the first cell, the tutorial done.
    zurlings::Tutorials::SetIsMergeTutorialFinished(true);
    zurlings::GridCell::BackUpZurling(0, 0, 0);
    std::vector<engine::GameObject*> levels;
    for (const auto& root : Scene().Roots())
      if (root->Name().starts_with("Gameplay ")) levels.push_back(root.get());
    for (engine::GameObject* level : levels) Scene().DestroyImmediate(level);
    // One crowd per cell of a grid over the field, as many rows as the crowds fill, so
    // that formations neither overlap nor leave the field however many crowds there are:
    // a rival's formation (some 8 m wide and 9 m deep) is centred on its cell; the
    // player's crowd has its root on its cell's centre, with room for its formation all
    // along its walk. That is the cell nearest where the scene starts the player's crowd,
    // so that no rival stands close to it there before it is moved (crowds that close
    // would fight at once).
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(crowds))));
    const int rows = (crowds + columns - 1) / columns;  // no empty row: deeper cells
    const float width = 2.0f * kFieldHalf / static_cast<float>(columns);
    const float depth = 2.0f * kFieldHalf / static_cast<float>(rows);
    auto cellCentre = [&](int c) {
      return engine::Vec3(-kFieldHalf + width * (0.5f + static_cast<float>(c % columns)), 0.0f,
                          -kFieldHalf + depth * (0.5f + static_cast<float>(c / columns)));
    };
    const engine::Vec3 start = StartingPlayerCrowd().Owner().Position();
    int playerCell = 0;
    for (int c = 1; c < crowds; ++c)
      if (engine::FlatDistance(cellCentre(c), start) < engine::FlatDistance(cellCentre(playerCell), start))
        playerCell = c;
    // The rivals stand before Battle is pressed, so the level counts them as its crowds.
    for (int c = 0; c < crowds; ++c) {
      if (c == playerCell) continue;
      auto& rival = *Spawn("crowds/RivalCult", cellCentre(c))->GetComponent<zurlings::Cult>();
      CentreFormation(rival, cellCentre(c));
      Fill(rival, c);
    }
    Run(0.2f);
    for (engine::Button* button : Buttons())
      if (button->Owner().Name() == "BattleButton") button->Click();
    Run(3.0f);  // the board has handed its Zurlings over and the battle runs
    zurlings::Cult* player = zurlings::GameController::Instance()->PlayerCult();
    player->Owner().SetPosition(cellCentre(playerCell));
    Fill(*player, 0);
    Scatter();
    m_Pressed = true;  // the next frame presses the finger down at kPress
    Run(6.0f);  // everything placed has run its first frames and the crowds have settled
  }

  // One frame of one physics step. Once pressed, the finger is held on a circle around
  // its press point, so the crowd walks a loop of about 3 m; before that it is lifted.
  void Step() {
    m_Time += kStep;
    engine::Input& input = m_App.GetInput();
    input.BeginFrame();
    const engine::Vec2 around(std::cos(m_Time * 2.0f), std::sin(m_Time * 2.0f));
    // The press itself lands on kPress, so that the drag turns full circle around it
    // (pressed on the circle, the drag would only sweep half of it and the crowd
    // would march off the field).
    input.FeedPointer(kPress + (m_Held ? 120.0f * around : engine::Vec2(0.0f)), m_Pressed);
    m_Held = m_Pressed;
    m_App.Frame(kStep);
  }
  int Members() {
    int count = 0;
    for (zurlings::Cult* crowd : Crowds()) count += static_cast<int>(crowd->Zurlings().size());
    return count;
  }
  const engine::NavMeshSurface* Surface() { return Scene().FindObjectOfType<engine::NavMeshSurface>(); }

 private:
  engine::Scene& Scene() { return *m_App.ActiveScene(); }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kStep) Step();
  }
  std::vector<engine::Button*> Buttons() {
    std::vector<engine::Button*> buttons;
    Scene().FindObjectsOfType(buttons);
    return buttons;
  }
  std::vector<zurlings::Cult*> Crowds() {
    std::vector<zurlings::Cult*> crowds;
    Scene().FindObjectsOfType(crowds);
    return crowds;
  }
  engine::GameObject* Spawn(const std::string& path, engine::Vec3 at) {
    return Scene().Instantiate(m_App.Assets().LoadTemplate(path), at, engine::kIdentity);
  }
  // Strays and balls at random over the field, each where no body stands yet: clear of
  // every crowd's root and member slots and of the strays and balls already placed.
  // A body born inside another is shoved out of it, and nothing here slows down (a
  // root slides across the field for good, its members chasing their moving slots; a
  // member lifted onto a ball stays up there, the two never at rest). No level places
  // anything inside anything else.
  void Scatter() {
    struct Taken {
      engine::Vec3 at;
      float radius;
    };
    std::vector<Taken> taken;
    for (zurlings::Cult* crowd : Crowds()) {
      taken.push_back({crowd->Owner().Position(), kClearOfRoot});
      const std::vector<engine::Ref<engine::GameObject>>& points = crowd->Player()->FollowPoints();
      for (size_t i = 0; i < std::min(points.size(), crowd->Zurlings().size()); ++i)
        if (const engine::GameObject* point = points[i].Get()) taken.push_back({point->Position(), kClearOfBody});
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-kFieldHalf, kFieldHalf);
    auto freeSpot = [&](float height) {
      for (;;) {
        const engine::Vec3 at(spread(random), height, spread(random));
        const auto inside = [&](const Taken& t) { return engine::FlatDistance(at, t.at) < t.radius; };
        if (std::none_of(taken.begin(), taken.end(), inside)) {
          taken.push_back({at, kClearOfBody});
          return at;
        }
      }
    };
    for (int s = 0; s < kStrays; ++s) {
      engine::GameObject* made = Spawn(std::string("characters/zurlings/") + kKinds[s % 6], freeSpot(0.0f));
      auto* stray = made->GetComponent<zurlings::Zurling>();
      stray->SetIsStray(true);
      stray->SetStrayBallCost(3);
    }
    for (int b = 0; b < kBalls; ++b) Spawn("items/Ball", freeSpot(-0.2f));
  }
  // The player's crowd as the scene holds it, switched off until Battle is pressed, with
  // the level's content gone and before any rival is placed: the only crowd there is.
  zurlings::Cult& StartingPlayerCrowd() {
    std::vector<zurlings::Cult*> crowds;
    for (const auto& root : Scene().Roots()) root->GetComponentsInChildren(crowds, true);
    if (crowds.size() != 1) throw std::runtime_error("the battle scene without its level should hold one crowd");
    return *crowds.front();
  }
  // Puts the crowd's root where the follow points of its kPerCrowd members have their
  // middle at `centre` (a formation trails behind its trainer, about 2 to 11 m back).
  void CentreFormation(zurlings::Cult& crowd, engine::Vec3 centre) {
    const zurlings::Player* trainer = crowd.Player();
    if (!trainer || trainer->FollowPoints().size() < static_cast<size_t>(kPerCrowd))
      throw std::runtime_error("a battle crowd without a follow point for every member");
    crowd.Owner().SetPosition(centre);
    engine::Vec3 low(std::numeric_limits<float>::max());
    engine::Vec3 high(std::numeric_limits<float>::lowest());
    for (int i = 0; i < kPerCrowd; ++i) {
      const engine::GameObject* point = trainer->FollowPoints()[static_cast<size_t>(i)].Get();
      if (!point) throw std::runtime_error("a follow point of a battle crowd is gone");
      low = glm::min(low, point->Position());
      high = glm::max(high, point->Position());
    }
    const engine::Vec3 middle = 0.5f * (low + high);
    crowd.Owner().SetPosition(centre + engine::Vec3(centre.x - middle.x, 0.0f, centre.z - middle.z));
  }
  // Fills a crowd to kPerCrowd members, each placed on its follow point as the level
  // templates place them (members placed around the root walk through its body on
  // their way and shove it, and the crowd then drifts across the field for good).
  void Fill(zurlings::Cult& crowd, int kind) {
    const zurlings::Player* trainer = crowd.Player();
    if (!trainer) throw std::runtime_error("a battle crowd without a trainer");
    const std::vector<engine::Ref<engine::GameObject>>& points = trainer->FollowPoints();
    for (int z = 0; crowd.Zurlings().size() < static_cast<size_t>(kPerCrowd); ++z) {
      const engine::GameObject* point = points.at(crowd.Zurlings().size()).Get();
      if (!point) throw std::runtime_error("a follow point of a battle crowd is gone");
      engine::GameObject* made = Spawn(std::string("characters/zurlings/") + kKinds[(kind + z) % 6], point->Position());
      crowd.AddZurling(*made->GetComponent<zurlings::Zurling>(), true);
    }
  }

  static constexpr engine::Vec2 kPress{270.0f, 480.0f};
  engine::Application m_App;
  float m_Time = 0.0f;
  bool m_Pressed = false;
  bool m_Held = false;  // pressed in an earlier frame
};

void BM_BattleFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  for (auto _ : state) battle.Step();
  state.counters["members"] = battle.Members();
}
BENCHMARK(BM_BattleFrame)->Arg(10)->Arg(20)->ArgName("crowds")->Unit(benchmark::kMillisecond);

// DetourCrowd with the settings of a fair crowd anchor: radius 0.5, speed 3.5,
// acceleration 8, every update flag, obstacle avoidance of type 3 with Detour's
// defaults, agents walking to random targets on the battle field and given a new one
// on arrival; update(0.02) per iteration.
void BM_DetourCrowdUpdate(benchmark::State& state) {
  const int agents = static_cast<int>(state.range(0));
  Battle battle(1);  // the same scene, for its navigation mesh
  const engine::NavMeshSurface* surface = battle.Surface();
  dtNavMesh* mesh = surface ? const_cast<dtNavMesh*>(surface->Mesh().DetourMesh()) : nullptr;
  std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
  if (!mesh || !crowd->init(agents, 0.5f, mesh)) {
    state.SkipWithError("no DetourCrowd on the battle field");
    return;
  }
  dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(3);
  crowd->setObstacleAvoidanceParams(3, &avoidance);
  dtCrowdAgentParams params{};
  params.radius = 0.5f;
  params.height = 2.0f;
  params.maxAcceleration = 8.0f;
  params.maxSpeed = 3.5f;
  params.collisionQueryRange = 6.0f;
  params.pathOptimizationRange = 15.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                       DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  params.obstacleAvoidanceType = 3;

  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(-kFieldHalf, kFieldHalf);
  const dtNavMeshQuery* query = crowd->getNavMeshQuery();
  const float extents[3] = {2.0f, 4.0f, 2.0f};
  auto randomPoint = [&](float* onMesh, dtPolyRef& ref) {
    const float p[3] = {spread(random), 0.0f, spread(random)};
    query->findNearestPoly(p, extents, crowd->getFilter(0), &ref, onMesh);
  };
  for (int i = 0; i < agents; ++i) {
    float at[3];
    dtPolyRef ref = 0;
    randomPoint(at, ref);
    const int id = crowd->addAgent(at, &params);
    float target[3];
    randomPoint(target, ref);
    if (id >= 0 && ref) crowd->requestMoveTarget(id, ref, target);
  }
  auto retarget = [&] {
    for (int i = 0; i < crowd->getAgentCount(); ++i) {
      const dtCrowdAgent* agent = crowd->getAgent(i);
      if (!agent->active || agent->ncorners > 0 || agent->targetState == DT_CROWDAGENT_TARGET_REQUESTING) continue;
      float target[3];
      dtPolyRef ref = 0;
      randomPoint(target, ref);
      if (ref) crowd->requestMoveTarget(i, ref, target);
    }
  };
  for (int warm = 0; warm < 50; ++warm) crowd->update(kStep, nullptr);
  for (auto _ : state) {
    crowd->update(kStep, nullptr);
    state.PauseTiming();
    retarget();
    state.ResumeTiming();
  }
  state.counters["agents"] = agents;
}
BENCHMARK(BM_DetourCrowdUpdate)->Arg(500)->Arg(1000)->ArgName("agents")->Unit(benchmark::kMillisecond);

}  // namespace
