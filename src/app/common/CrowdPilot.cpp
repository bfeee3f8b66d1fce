#include "app/common/CrowdPilot.h"

#include <cmath>
#include <limits>
#include <vector>

#include "characters/Zurling.h"
#include "crowd/Ball.h"
#include "crowd/ChestBox.h"
#include "crowd/ClientCultController.h"
#include "crowd/Cult.h"
#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace zurlings {

namespace {

// The nearest of the candidates accepted by wanted, on the ground plane; none when none is.
template <class T, class F>
engine::GameObject* Nearest(engine::Scene& scene, engine::Vec3 from, F&& wanted) {
  std::vector<T*> all;
  scene.FindObjectsOfType(all);
  engine::GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (T* candidate : all) {
    if (!wanted(*candidate)) continue;
    const float d = engine::FlatDistance(from, candidate->Owner().Position());
    if (d < bestDistance) {
      bestDistance = d;
      best = &candidate->Owner();
    }
  }
  return best;
}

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

}  // namespace

std::optional<engine::Vec2> CrowdPilot::Finger(engine::Application& app, float dt) {
  engine::Scene* scene = app.ActiveScene();
  ClientCultController* controller = ClientCultController::Instance();
  Cult* crowd = controller ? controller->PCult() : nullptr;
  const engine::Camera* camera = scene ? engine::Camera::Main(*scene) : nullptr;
  m_Heading.clear();
  if (controller != m_Controller) {
    // A new scene: lift for a frame so that the next hold is a press it sees.
    m_Controller = controller;
    m_Pressed = false;
    m_Target = nullptr;
    m_GivenUp.clear();
    return std::nullopt;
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
  engine::GameObject* target = Target(*scene, *crowd);
  if (!target && !m_GivenUp.empty()) {
    m_GivenUp.clear();  // everything was given up once: try it all again
    target = Target(*scene, *crowd);
  }
  if (!target) return press;  // nothing left to go for: the crowd stands
  engine::Vec3 towards = target->Position() - here;
  towards.y = 0.0f;
  // A target the crowd gets no nearer to (behind the shrinking arena's wall, or one
  // it stands at without taking it: a pick-up its trigger volume never reports)
  // would hold the crowd there for good.
  const float distance = glm::length(towards);
  if (m_Target.Get() != target) {
    m_Target = target;
    m_Closest = distance;
    m_SecondsWithoutProgress = 0.0f;
  } else if (distance < m_Closest - kProgressMetres) {
    m_Closest = distance;
    m_SecondsWithoutProgress = 0.0f;
  } else if ((m_SecondsWithoutProgress += dt) > kGiveUpSeconds) {
    m_GivenUp.push_back(m_Target);
    m_Target = nullptr;
  }
  const std::optional<engine::Vec2> d = DragTowards(camera->Owner().Rotation(), towards);
  return d ? press + kDragPixels * *d : press;
}

bool CrowdPilot::GivenUp(const engine::GameObject& target) const {
  for (const engine::Ref<engine::GameObject>& given : m_GivenUp)
    if (given.Get() == &target) return true;
  return false;
}

engine::GameObject* CrowdPilot::Target(engine::Scene& scene, const Cult& crowd) {
  const engine::Vec3 here = crowd.Owner().Position();
  const int carried = static_cast<int>(crowd.CollectedBalls().size());
  auto open = [this](const engine::Component& c) { return !GivenUp(c.Owner()); };
  auto rival = [&](const Cult& c) {
    return &c != &crowd && !c.IsCultDead() && c.GetAlieveZurling() && c.Side() && c.Side() != crowd.Side() && open(c);
  };
  const double strength = Strength(crowd);
  struct Choice {
    const char* heading;
    engine::GameObject* target;
  };
  // The nearest of what is worth going for; a rival as strong or stronger only when
  // nothing else is left. The arena shrinks meanwhile, so what lies far is left for later.
  const std::vector<std::vector<Choice>> groups = {
      {{"stray", Nearest<Zurling>(scene, here,
                                  [&](const Zurling& z) { return z.IsStray() && z.StrayBallCost() <= carried && open(z); })},
       {"ball", Nearest<Ball>(scene, here, [&](const Ball& b) { return !b.IsCollected() && open(b); })},
       {"chest", Nearest<ChestBox>(scene, here, [&](const ChestBox& c) { return !c.IsOpen() && open(c); })},
       {"weaker rival", Nearest<Cult>(scene, here, [&](const Cult& c) { return rival(c) && Strength(c) < strength; })}},
      {{"rival", Nearest<Cult>(scene, here, rival)}},
  };
  for (const std::vector<Choice>& group : groups) {
    const Choice* best = nullptr;
    for (const Choice& c : group)
      if (c.target && (!best || engine::FlatDistance(here, c.target->Position()) <
                                    engine::FlatDistance(here, best->target->Position())))
        best = &c;
    if (best) {
      m_Heading = best->heading;
      return best->target;
    }
  }
  return nullptr;
}

}  // namespace zurlings
