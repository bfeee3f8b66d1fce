#pragma once

#include "level/SceneInstance.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace zurlings {

class Cult;

// The battle's touch controller. Every physics step it raises the drag vector (in
// screen pixels, from the point where the pointer last went down) while the pointer
// is held, then steps the player's crowd, so that crowd walks and keeps formation
// at the physics rate. A press in a frame that runs no physics step is kept and
// taken at the next step, so a drag always starts at the latest press.
class ClientCultController final : public engine::Component, public SceneInstance<ClientCultController> {
 public:
  void Awake() override { Publish(this); }
  void OnDestroy() override { Withdraw(this); }
  void FixedUpdate() override;
  // Keeps a press that no physics step of this frame saw.
  void Update() override;

  // Raised every physics step while the pointer is held, with the drag in pixels.
  engine::Event<engine::Vec2> OnControllerMoveObservers;

  // The player's crowd: the cached one while it exists, else the first active crowd
  // led by a CLIENT trainer (then cached); nullptr when there is none.
  Cult* PCult();
  // Screen position (pixels) where the pointer last went down.
  engine::Vec2 StartPos() const { return m_StartPos; }

 private:
  engine::Vec2 m_StartPos{0.0f};
  engine::Ref<Cult> playerCult;
  // Whether a physics step ran in the current frame, and a press none of them saw.
  bool m_SteppedThisFrame = false;
  bool m_PressPending = false;
  engine::Vec2 m_PendingPress{0.0f};
};

}  // namespace zurlings
