/*
 * Polls two keys each frame and scatters objects by drawing a direction and a distance separately,
 * then adding the offset to the tool's own position.
 */
#include "level/LevelRandomizerTool.h"

#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"

namespace zurlings {

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
}

void LevelRandomizerTool::Describe(engine::Fields<LevelRandomizerTool>& f) {
  f.Add("m_Radious", &LevelRandomizerTool::m_Radious).Add("m_AllObjects", &LevelRandomizerTool::m_AllObjects);
}

void LevelRandomizerTool::Update() {
  engine::Application& app = engine::Application::Current();
  if (app.GetInput().KeyDown(engine::Key::Q)) Randomize();
  if (app.GetInput().KeyDown(engine::Key::E)) app.LoadScene(0);
}

void LevelRandomizerTool::Randomize() {
  // References that resolve to nothing are skipped. The current y is passed in and returned
  // unchanged, so only x and z move.
  for (const auto& entry : m_AllObjects)
    if (engine::GameObject* object = entry.Get()) object->SetPosition(GetRandomLocation(object->Position().y));
}

engine::Vec3 LevelRandomizerTool::GetRandomLocation(float ReferenceY) {
  const engine::Vec3 dir = GetRandomDirection();
  // The distance is drawn evenly, not the area, so points gather towards the centre. With a radius
  // of 10, a draw of 5 at 0 degrees lands 5 along x.
  const float r = engine::Application::Current().Rand().Range(0.0f, m_Radious);
  const engine::Vec3 centre = Owner().Position();
  return {centre.x + dir.x * r, ReferenceY, centre.z + dir.z * r};
}

engine::Vec3 LevelRandomizerTool::GetRandomDirection() {
  const int degrees = engine::Application::Current().Rand().Range(0, 360);
  const float a = static_cast<float>(degrees) * kDegreesToRadians;
  return glm::normalize(engine::Vec3(std::cos(a), 0.0f, std::sin(a)));
}

}  // namespace zurlings
