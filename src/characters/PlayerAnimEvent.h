#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace zurlings {

// Sits on a trainer's actor beside its animator and turns the actor's animation
// events into events for the trainer, its crowd and the boss fight. Each
// receiver raises its event and does nothing else.
class PlayerAnimEvent final : public engine::Component {
 public:
  static void Describe(engine::Fields<PlayerAnimEvent>& f) {
    f.Method("ThrowStart", &PlayerAnimEvent::ThrowStart)
        .Method("ThrowBall", &PlayerAnimEvent::ThrowBall)
        .Method("EndThrow", &PlayerAnimEvent::EndThrow)
        .Method("SpawnBlast", &PlayerAnimEvent::SpawnBlast)
        .Method("Died", &PlayerAnimEvent::Died);
  }

  // The throw clip starts: the ball appears in the hand.
  void ThrowStart() { OnThrownBallStartAnimEventObserver.Raise(); }
  // The throw clip releases the ball.
  void ThrowBall() { OnThrowingBallAnimEventObserver.Raise(); }
  // The throw clip is over.
  void EndThrow() { OnThrownBallAnimEventObserver.Raise(); }
  // The laser-blast clip fires its beam.
  void SpawnBlast() { OnSpawnBlastAnimEventObserver.Raise(); }
  // The dying clip has ended.
  void Died() { OnDiedCompletelyAnimEventObserver.Raise(); }

  engine::Event<> OnThrownBallStartAnimEventObserver;
  engine::Event<> OnThrowingBallAnimEventObserver;
  engine::Event<> OnThrownBallAnimEventObserver;
  engine::Event<> OnSpawnBlastAnimEventObserver;
  engine::Event<> OnDiedCompletelyAnimEventObserver;
};

}  // namespace zurlings
