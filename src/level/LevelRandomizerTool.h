#pragma once

#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace engine {
class GameObject;
}

namespace zurlings {

// A designer's aid: Q scatters the listed objects inside a circle of radius
// m_Radious (metres) around the tool, each at its own height; E starts the scene afresh.
class LevelRandomizerTool final : public engine::Component {
 public:
  static void Describe(engine::Fields<LevelRandomizerTool>& f);

  void Update() override;

  // Moves every listed object to a random point of the circle at its own height.
  void Randomize();
  // A random point of the circle around the tool at height ReferenceY.
  engine::Vec3 GetRandomLocation(float ReferenceY);
  // A random unit direction in the ground plane, in whole degrees.
  engine::Vec3 GetRandomDirection();

 private:
  float m_Radious = 10.0f;
  std::vector<engine::Ref<engine::GameObject>> m_AllObjects;
};

}  // namespace zurlings
