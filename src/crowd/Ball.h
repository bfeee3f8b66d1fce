#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace zurlings {

// A ball on the battle field: it bobs where it lies until a crowd's trigger volume
// picks it up; the crowd carries it and its trainer throws it at a stray. Its own
// object carries the collider the crowds detect; its first child is kept out of
// the navigation mesh.
class Ball final : public engine::Component {
 public:
  static void Describe(engine::Fields<Ball>& f);

  // Draws the bobbing phase, keeps the first child out of the navigation mesh and
  // registers the ball's world indicator.
  void Start() override;
  // Bobs the visible part while Animate is on.
  void Update() override;

  // The visible part, moved for the bobbing; may be none.
  engine::GameObject* BallFiew() const { return m_BallFiew.Get(); }
  // Whether a crowd has taken the ball. Setting true raises OnBallCollected and then
  // drops the ball's world indicator; setting false only stores the flag.
  bool IsCollected() const { return _isBallCollected; }
  void SetIsCollected(bool collected);
  // Puts the visible part back at local zero.
  void ResetBallVis();
  float RandomOffset() const { return m_RandomOffset; }

  engine::Event<Ball&> OnBallCollected;

  // Bobbing on or off.
  bool Animate = true;

 private:
  engine::Ref<engine::GameObject> m_BallFiew;
  bool _isBallCollected = false;
  float m_RandomOffset = 0.0f;
};

}  // namespace zurlings
