/*
 * Supplies a component's empty default hooks, its enabled switch and its delayed calls, which run
 * on the timers of the owner's scene.
 */
#include "platform/core/Component.h"

#include <atomic>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

// The frame loop's pace depends on it (see the member list).
static_assert(sizeof(Component) <= 56, "the engine's part of a component grew past 56 bytes");

uint16_t detail::NewClassTag() {
  static std::atomic<uint32_t> next{1};
  // Counted in 32 bits so that tags don't wrap round and repeat: the 65,535th class gets 65535,
  // the next one 0, not a number already in use.
  const uint32_t tag = next.fetch_add(1, std::memory_order_relaxed);
  return tag <= UINT16_MAX ? static_cast<uint16_t>(tag) : 0;
}

void Component::FixedUpdate() {}
void Component::Update() {}
void Component::LateUpdate() {}
void Component::OnTriggerEnter(Collider& /*other*/) {}
void Component::OnTriggerStay(Collider& /*other*/) {}
void Component::OnTriggerExit(Collider& /*other*/) {}
void Component::OnCollisionEnter(const Collision& /*contact*/) {}
void Component::OnCollisionStay(const Collision& /*contact*/) {}
void Component::OnCollisionExit(const Collision& /*contact*/) {}

// The component must have an owner that is in a scene; StartDelayedCall and Invoke need this too.
Scene& Component::GetScene() const { return *m_Owner->GetScene(); }

void Component::SetEnabled(bool enabled) {
  if (m_Enabled == enabled) return;
  m_Enabled = enabled;
  // Comes before the scene is told, so IsActiveAndEnabled already has its new value in
  // OnComponentEnabled. Without an owner it turns false and no scene is told.
  RefreshActiveAndEnabled(m_Owner && m_Owner->ActiveInHierarchy());
  if (Scene* scene = m_Owner ? m_Owner->GetScene() : nullptr) scene->OnComponentEnabled(*this);
}

TimerHandle Component::StartDelayedCall(float delaySeconds, std::function<void()> callback) {
  return GetScene().Timers().Start(*this, delaySeconds, TimerService::Kind::DropOnDeactivate,
                                   std::move(callback));
}

TimerHandle Component::Invoke(float delaySeconds, std::function<void()> callback) {
  return GetScene().Timers().Start(*this, delaySeconds, TimerService::Kind::SurviveDeactivate,
                                   std::move(callback));
}

}  // namespace engine
