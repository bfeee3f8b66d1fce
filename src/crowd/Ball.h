#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace zurlings {

// A ball on the battle field: crowds pick it up through their trigger volumes and
// their trainers throw it at strays. Its own object carries the collider the
// crowds detect. For now it carries its visible part and its bobbing switch; the
// pick-up and the bobbing come with the recruiting of strays.
class Ball : public engine::Component {
 public:
  static void Describe(engine::Fields<Ball>& f);

  // The visible part, moved for the bobbing; may be none.
  engine::GameObject* BallFiew() const { return m_BallFiew.Get(); }

  // Bobbing on or off.
  bool Animate = true;

 private:
  engine::Ref<engine::GameObject> m_BallFiew;
};

}  // namespace zurlings
