#include "app/common/CrowdPilot.h"

#include <cmath>
#include <limits>
#include <vector>

#include "characters/Zurling.h"
#include "crowd/Ball.h"
#include "crowd/ClientCultController.h"
#include "crowd/Cult.h"
#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace zurlings {

namespace {

// The nearest of the candidates accepted by wanted, on the ground plane; none when none is.
template <class T, class F>
const engine::GameObject* Nearest(engine::Scene& scene, engine::Vec3 from, F&& wanted) {
  std::vector<T*> all;
  scene.FindObjectsOfType(all);
  const engine::GameObject* best = nullptr;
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

std::optional<engine::Vec2> CrowdPilot::Finger(engine::Application& app) {
  engine::Scene* scene = app.ActiveScene();
  ClientCultController* controller = ClientCultController::Instance();
  Cult* crowd = controller ? controller->PCult() : nullptr;
  const engine::Camera* camera = scene ? engine::Camera::Main(*scene) : nullptr;
  m_Heading.clear();
  if (controller != m_Controller) {
    // A new scene: lift for a frame so that the next hold is a press it sees.
    m_Controller = controller;
    m_Pressed = false;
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
  const int carried = static_cast<int>(crowd->CollectedBalls().size());
  const engine::GameObject* target = Nearest<Zurling>(*scene, here, [&](const Zurling& z) {
    return z.IsStray() && z.StrayBallCost() <= carried;
  });
  m_Heading = "stray";
  if (!target) {
    target = Nearest<Ball>(*scene, here, [](const Ball& b) { return !b.IsCollected(); });
    m_Heading = "ball";
  }
  if (!target) {
    target = Nearest<Cult>(*scene, here, [crowd](const Cult& c) {
      return &c != crowd && !c.IsCultDead() && c.GetAlieveZurling() && c.Side() && c.Side() != crowd->Side();
    });
    m_Heading = "rival";
  }
  if (!target) {
    m_Heading.clear();
    return press;  // nothing left to go for: the crowd stands
  }
  engine::Vec3 towards = target->Position() - here;
  towards.y = 0.0f;
  const std::optional<engine::Vec2> d = DragTowards(camera->Owner().Rotation(), towards);
  return d ? press + kDragPixels * *d : press;
}

}  // namespace zurlings
