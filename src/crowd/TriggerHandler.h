#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace zurlings {

// Relays the contacts of its object's collider as events, so that a component
// elsewhere (a crowd, the shrinking arena) can react to a volume it does not sit on.
// It only passes the engine's argument on; listeners decide what to ignore.
class TriggerHandler final : public engine::Component {
 public:
  // Another collider entered the trigger volume.
  engine::Event<engine::Collider&> OnTriggerEnterObservers;
  // Another collider is still inside the trigger volume (every physics step).
  engine::Event<engine::Collider&> OnTriggerStayObservers;
  // Another collider left the trigger volume.
  engine::Event<engine::Collider&> OnTriggerExitObservers;
  // A solid contact lasts (every physics step); the record holds the other collider.
  engine::Event<const engine::Collision&> OnCollissionStayObservers;

  // Raising an event nobody listens to does nothing, so every contact is simply passed on.
  void OnTriggerEnter(engine::Collider& other) override { OnTriggerEnterObservers.Raise(other); }
  void OnTriggerStay(engine::Collider& other) override { OnTriggerStayObservers.Raise(other); }
  void OnTriggerExit(engine::Collider& other) override { OnTriggerExitObservers.Raise(other); }
  void OnCollisionStay(const engine::Collision& contact) override { OnCollissionStayObservers.Raise(contact); }
};

}  // namespace zurlings
