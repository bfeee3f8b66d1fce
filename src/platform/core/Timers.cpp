/*
 * Runs delayed calls in game time from one list that the service shares with its handles. Starting
 * a timer appends an entry, an advance counts entries down and runs the due ones, and handles find
 * theirs by id through a weak pointer. An empty callback marks an entry as finished, whichever
 * side cleared it.
 */
#include "platform/core/Timers.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {

namespace {
template <class Core>
auto* FindTimer(Core& core, uint64_t id) {
  auto it = std::find_if(core.timers.begin(), core.timers.end(),
                         [id](const auto& t) { return t.id == id; });
  return it == core.timers.end() ? nullptr : &*it;
}
}  // namespace

TimerService::TimerService() : m_Core(std::make_shared<Core>()) {}

TimerHandle TimerService::Start(Component& owner, float delaySeconds, Kind kind,
                                std::function<void()> callback) {
  const uint64_t id = m_Core->nextId++;
  m_Core->timers.push_back(Timer{id, delaySeconds, std::move(callback), Ref<Component>(&owner),
                                 owner.Owner().DeactivationCount(), kind});
  return TimerHandle{std::static_pointer_cast<void>(m_Core), id};
}

// A destroyed owner ends either kind. Otherwise the deactivation counts must match: a timer
// started at count 3 is dropped at count 4, even if the object is active again.
bool TimerService::StillOwned(const Timer& timer) const {
  Component* owner = timer.owner.Get();
  if (!owner) return false;
  if (timer.kind == Kind::SurviveDeactivate) return true;
  const GameObject& object = owner->Owner();
  return object.ActiveInHierarchy() && object.DeactivationCount() == timer.deactivationsAtStart;
}

void TimerService::Advance(float dt) {
  // Index loop: callbacks may start new timers, which must wait for the next frame.
  const size_t count = m_Core->timers.size();
  std::shared_ptr<Core> core = m_Core;
  for (size_t i = 0; i < count && i < core->timers.size(); ++i) {
    Timer& timer = core->timers[i];
    if (!timer.callback) continue;
    if (!StillOwned(timer)) {
      timer.callback = nullptr;
      continue;
    }
    timer.remaining -= dt;
    if (timer.remaining > 0.0f) continue;
    // Moved out and cleared before the call, which may start a timer and so reallocate the list.
    std::function<void()> call = std::move(timer.callback);
    timer.callback = nullptr;
    call();
  }
  // Erasing waits for the loop's end, so a cancel from inside a callback shifts no index.
  std::erase_if(core->timers, [](const Timer& t) { return !t.callback; });
}

size_t TimerService::PendingCount() const {
  return static_cast<size_t>(std::count_if(m_Core->timers.begin(), m_Core->timers.end(),
                                           [](const Timer& t) { return t.callback != nullptr; }));
}

// Only blanks the callback; the entry itself leaves the list at the end of an advance.
void TimerHandle::Cancel() const {
  if (auto core = std::static_pointer_cast<TimerService::Core>(service.lock()))
    if (auto* timer = FindTimer(*core, id)) timer->callback = nullptr;
}

bool TimerHandle::IsPending() const {
  if (auto core = std::static_pointer_cast<TimerService::Core>(service.lock()))
    if (auto* timer = FindTimer(*core, id)) return timer->callback != nullptr;
  return false;
}

}  // namespace engine
