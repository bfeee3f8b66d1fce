#include "app/common/CrowdPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "characters/Zurling.h"
#include "crowd/Ball.h"
#include "crowd/ChestBox.h"
#include "crowd/ClientCultController.h"
#include "crowd/Cult.h"
#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshSurface.h"

namespace zurlings {

namespace {

// A candidate found and its distance from where the search began, on the ground plane.
struct Found {
  engine::GameObject* object = nullptr;
  float distance = std::numeric_limits<float>::max();
};

// The nearest of the scene's candidates of type T accepted by both wanted and open, on
// the ground plane; none when none is. open, the dearer test, is asked only of a
// candidate nearer than the best so far. Neither test may change the scene.
template <class T, class F, class G>
Found Nearest(engine::Scene& scene, engine::Vec3 from, F&& wanted, G&& open) {
  Found best;
  scene.ForEachObjectOfType<T>([&](T& candidate) {
    if (!wanted(candidate)) return;
    const float d = engine::FlatDistance(from, candidate.Owner().Position());
    if (d < best.distance && open(candidate)) best = {&candidate.Owner(), d};
  });
  return best;
}

// Metres beyond the avoid radius that the way around a rival passes it.
constexpr float kAsideMetres = 1.5f;

// A crowd's strength in a fight: the health its living members have left times the
// damage they deal; of two crowds the stronger outlasts the other.
double Strength(const Cult& crowd) {
  double health = 0.0;
  double damage = 0.0;
  for (const engine::Ref<Zurling>& member : crowd.Zurlings()) {
    const Zurling* z = member.Get();
    if (!z || z->Health() <= 0 || !z->Owner().ActiveInHierarchy()) continue;
    health += z->Health();
    damage += z->ZurlingDataInfo() ? z->ZurlingDataInfo()->CardInfo.AttackDamage : 0;
  }
  return health * damage;
}

// The drag direction (unit, screen pixels) that walks the crowd along the ground
// direction towards: the crowd turns a drag d into the camera's (d.x, d.y, d.y), so
// this solves x * right + y * (up + forward) = towards in the ground plane.
std::optional<engine::Vec2> DragTowards(engine::Quat view, engine::Vec3 towards) {
  const engine::Vec3 a = view * engine::Vec3(1.0f, 0.0f, 0.0f);
  const engine::Vec3 b = view * engine::Vec3(0.0f, 1.0f, 1.0f);
  const float det = a.x * b.z - a.z * b.x;
  if (std::fabs(det) < 1e-6f) return std::nullopt;
  const engine::Vec2 d((towards.x * b.z - towards.z * b.x) / det, (a.x * towards.z - a.z * towards.x) / det);
  const float length = glm::length(d);
  if (length < 1e-6f) return std::nullopt;
  return d / length;
}

// The rival crowds of another side that still have a living member, into rivals (its
// contents are replaced).
void StandingRivals(engine::Scene& scene, const Cult& crowd, std::vector<Cult*>& rivals) {
  rivals.clear();
  // Sides read once each: reading one changes nothing.
  const std::optional<PlayerType> side = crowd.Side();
  scene.ForEachObjectOfType<Cult>([&](Cult& c) {
    if (&c == &crowd || c.IsCultDead() || !c.GetAlieveZurling()) return;
    if (const std::optional<PlayerType> other = c.Side(); other && other != side) rivals.push_back(&c);
  });
}

// Metres from a rival's centre within which the crowd keeps off it: a fight begins
// within twice the fight radius of the two centres, and the crowd keeps a margin.
float AvoidRadius(const Cult& crowd) { return 2.0f * crowd.FightcheckRadious() + CrowdPilot::kAvoidMargin; }

// The walking direction towards target that passes the standing rivals other than
// target: when the straight way runs within the avoid radius of one, the crowd
// heads for the point beside that rival on the way's side instead.
engine::Vec3 AroundRivals(const std::vector<Cult*>& rivals, const Cult& crowd, const engine::GameObject& target,
                          engine::Vec3 towards) {
  const engine::Vec3 here = crowd.Owner().Position();
  const float length = glm::length(towards);
  if (length < 1e-4f) return towards;
  const engine::Vec3 along = towards / length;
  const float radius = AvoidRadius(crowd);
  const Cult* blocking = nullptr;
  float nearestOnWay = length;
  engine::Vec3 aside{0.0f};
  for (const Cult* rival : rivals) {
    if (&rival->Owner() == &target) continue;
    engine::Vec3 offset = rival->Owner().Position() - here;
    offset.y = 0.0f;
    const float t = std::clamp(glm::dot(offset, along), 0.0f, length);
    engine::Vec3 fromRival = here + along * t - rival->Owner().Position();
    fromRival.y = 0.0f;
    if (glm::length(fromRival) >= radius || t >= nearestOnWay) continue;
    // Straight at it: pass on its left.
    if (glm::length(fromRival) < 1e-3f) fromRival = engine::Vec3(-along.z, 0.0f, along.x);
    blocking = rival;
    nearestOnWay = t;
    aside = rival->Owner().Position() + glm::normalize(fromRival) * (radius + kAsideMetres) - here;
    aside.y = 0.0f;
  }
  return blocking ? aside : towards;
}

}  // namespace

std::optional<engine::Vec2> CrowdPilot::Finger(engine::Application& app, float dt) {
  engine::Scene* scene = app.ActiveScene();
  ClientCultController* controller = ClientCultController::Instance();
  Cult* crowd = controller ? controller->PCult() : nullptr;
  const engine::Camera* camera = scene ? engine::Camera::Main(*scene) : nullptr;
  m_Heading = {};
  if (controller != m_Controller.Get()) {
    // A new scene: lift for a frame so that the next hold is a press it sees.
    m_Controller = controller;
    m_Pressed = false;
    m_Target = nullptr;
    m_GivenUp.clear();
    return std::nullopt;
  }
  if (crowd && crowd->AttackCult() && crowd->AttackCult() != m_Fought.Get()) {
    m_Fought = crowd->AttackCult();
    engine::DebugLog([&] {
      return "bot: fight against " + m_Fought->Owner().Name() + ", strength " +
             std::to_string(std::llround(Strength(*crowd))) + " against " + std::to_string(std::llround(Strength(*m_Fought)));
    });
  }
  if (!scene || !crowd || !camera || crowd->IsEngaged() || crowd->IsCultDead() || crowd->IsBossFightMode()) {
    m_Pressed = false;
    return std::nullopt;
  }
  const engine::Vec2 press = 0.5f * camera->ScreenSize();
  if (!m_Pressed) {
    m_Pressed = true;
    return press;  // the press itself: the drag is measured from here
  }

  const engine::Vec3 here = crowd->Owner().Position();
  // Taken once: nothing below changes the scene.
  std::vector<Cult*>& rivals = m_Rivals;
  StandingRivals(*scene, *crowd, rivals);
  engine::GameObject* target = Target(*scene, *crowd, rivals);
  if (!target && !m_GivenUp.empty()) {
    m_GivenUp.clear();  // everything was given up once: try it all again
    target = Target(*scene, *crowd, rivals);
  }
  if (!target) return press;  // nothing left to go for: the crowd stands
  engine::Vec3 towards = target->Position() - here;
  towards.y = 0.0f;
  // A target the crowd gets no nearer to (behind the shrinking arena's wall, or one
  // it stands at without taking it: a pick-up its trigger volume never reports)
  // would hold the crowd there for good.
  float distance = glm::length(towards);
  if (m_Target.Get() != target) {
    m_Target = target;
    m_FollowsPath = false;
    m_Closest = distance;
    m_SecondsWithoutProgress = 0.0f;
  }
  // Along the navigation mesh once the straight way has stopped bringing the crowd
  // nearer (an obstacle between): progress then counts along the path.
  if (m_FollowsPath) {
    if (const auto corner = PathCorner(*scene, here, target->Position(), distance)) towards = *corner - here;
    towards.y = 0.0f;
  }
  if (distance < m_Closest - kProgressMetres) {
    m_Closest = distance;
    m_SecondsWithoutProgress = 0.0f;
  } else if ((m_SecondsWithoutProgress += dt) > kGiveUpSeconds) {
    m_GivenUp.push_back(m_Target);
    m_Target = nullptr;
  } else if (!m_FollowsPath && m_SecondsWithoutProgress > kStraightSeconds) {
    m_FollowsPath = true;
    m_Closest = std::numeric_limits<float>::max();
    m_SecondsWithoutProgress = 0.0f;
  }
  towards = AroundRivals(rivals, *crowd, *target, towards);
  const std::optional<engine::Vec2> d = DragTowards(camera->Owner().Rotation(), towards);
  return d ? press + kDragPixels * *d : press;
}

std::optional<engine::Vec3> CrowdPilot::PathCorner(engine::Scene& scene, engine::Vec3 from, engine::Vec3 to, float& length) {
  if (!m_Surface) m_Surface = scene.FindObjectOfType<engine::NavMeshSurface>();
  const engine::NavMeshSurface* surface = m_Surface.Get();
  // The polygons under both ends last time are guesses that spare the mesh its searches
  // while the crowd walks on within one polygon and the target stays in its own.
  if (!surface || !surface->FindPath(from, to, m_Path, m_PathFromPoly, m_PathToPoly) || m_Path.corners.size() < 2)
    return std::nullopt;
  length = 0.0f;
  for (size_t i = 1; i < m_Path.corners.size(); ++i)
    length += engine::FlatDistance(m_Path.corners[i - 1], m_Path.corners[i]);
  // The first corner the crowd has not reached yet.
  for (size_t i = 1; i < m_Path.corners.size(); ++i)
    if (engine::FlatDistance(from, m_Path.corners[i]) > kCornerReachedMetres) return m_Path.corners[i];
  return m_Path.corners.back();
}

bool CrowdPilot::GivenUp(const engine::GameObject& target) const {
  for (const engine::Ref<engine::GameObject>& given : m_GivenUp)
    if (given.Get() == &target) return true;
  return false;
}

engine::GameObject* CrowdPilot::Target(engine::Scene& scene, const Cult& crowd, const std::vector<Cult*>& rivals) {
  const engine::Vec3 here = crowd.Owner().Position();
  const int carried = static_cast<int>(crowd.CollectedBalls().size());
  // A pick-up next to a rival that still stands cannot be had without that fight.
  const float avoid = AvoidRadius(crowd);
  auto open = [&](const engine::Component& c) {
    if (GivenUp(c.Owner())) return false;
    for (const Cult* rival : rivals)
      if (engine::FlatDistance(c.Owner().Position(), rival->Owner().Position()) < avoid) return false;
    return true;
  };
  struct Choice {
    const char* heading;
    Found found;  // the distance from here, as the search measured it
  };
  // First the nearest of what makes the crowd stronger or richer: every stray it
  // catches fights along, the balls catch strays and the chests hold coins. Then the
  // rivals, the weakest first: the crowd keeps the members a fight leaves it, so
  // each fight is taken on while the crowd is at its strongest for it.
  const Choice pickUps[] = {
      {"stray", Nearest<Zurling>(
                    scene, here, [&](const Zurling& z) { return z.IsStray() && z.StrayBallCost() <= carried; }, open)},
      {"ball", Nearest<Ball>(scene, here, [](const Ball& b) { return !b.IsCollected(); }, open)},
      {"chest", Nearest<ChestBox>(scene, here, [](const ChestBox& c) { return !c.IsOpen(); }, open)},
  };
  const Choice* best = nullptr;
  for (const Choice& c : pickUps)
    if (c.found.object && (!best || c.found.distance < best->found.distance)) best = &c;
  if (best) {
    m_Heading = best->heading;
    return best->found.object;
  }
  const Cult* weakest = nullptr;
  double weakestStrength = 0.0;
  for (const Cult* rival : rivals) {
    if (GivenUp(rival->Owner())) continue;
    const double rivalStrength = Strength(*rival);
    if (!weakest || rivalStrength < weakestStrength) {
      weakest = rival;
      weakestStrength = rivalStrength;
    }
  }
  if (!weakest) return nullptr;
  m_Heading = weakestStrength < Strength(crowd) ? "weaker rival" : "rival";
  return &weakest->Owner();
}

}  // namespace zurlings
