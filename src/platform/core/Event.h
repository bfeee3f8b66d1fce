#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace engine {

// Identifies one listener of one event, for Remove.
using ListenerId = uint64_t;

namespace detail {
inline std::atomic<int64_t> g_ListenerEntries{0};
}  // namespace detail

// Listener entries held by all events of this process, live ones and removed ones not
// yet swept away: a count that must not grow over a long run (reloads, levels).
inline int64_t ListenerEntryCount() { return detail::g_ListenerEntries.load(std::memory_order_relaxed); }

// Ends a listener when it goes out of scope. Move-only; outliving its event is safe.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<void> state, void (*remove)(void*, ListenerId), ListenerId id)
      : m_State(std::move(state)), m_Remove(remove), m_Id(id) {}
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      m_State = std::move(other.m_State);
      m_Remove = other.m_Remove;
      m_Id = other.m_Id;
      other.m_Remove = nullptr;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Removes the listener now (no-op when already gone).
  void Reset() {
    if (m_Remove) {
      if (auto state = m_State.lock()) m_Remove(state.get(), m_Id);
    }
    m_Remove = nullptr;
    m_State.reset();
  }

 private:
  std::weak_ptr<void> m_State;
  void (*m_Remove)(void*, ListenerId) = nullptr;
  ListenerId m_Id = 0;
};

// A multicast callback list. Listeners run in subscription order; raising with no
// listener does nothing; adding or removing listeners while raising is safe (a
// listener added during a raise is first called by the next raise, one removed
// during a raise is not called again). A listener tied to an owner is skipped and
// dropped once the owner is destroyed.
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  Event() : m_State(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  // Adds a listener that lives until Remove(id) or until the event dies.
  ListenerId Add(Callback callback) { return Push(std::move(callback), {}, false); }
  // Adds a listener that is never called once owner is destroyed.
  ListenerId Add(Referable& owner, Callback callback) {
    return Push(std::move(callback), Ref<Referable>(&owner), true);
  }
  // Adds a listener that ends with the returned subscription.
  [[nodiscard]] Subscription Subscribe(Callback callback) {
    ListenerId id = Add(std::move(callback));
    return Subscription(std::weak_ptr<void>(std::static_pointer_cast<void>(m_State)), &RemoveFrom,
                        id);
  }
  // Removes the listener; an unknown id is ignored.
  void Remove(ListenerId id) { RemoveFrom(m_State.get(), id); }
  // Removes every listener.
  void Clear() {
    for (Listener& l : m_State->listeners) l.callback = nullptr;
    Compact(*m_State);
  }

  // True when at least one listener would be called.
  bool HasListeners() const {
    for (const Listener& l : m_State->listeners)
      if (l.IsLive()) return true;
    return false;
  }

  // Calls every live listener in subscription order.
  void Raise(Args... args) const {
    std::shared_ptr<State> state = m_State;  // keeps the list alive if the event dies in a callback
    ++state->raising;
    const size_t count = state->listeners.size();
    for (size_t i = 0; i < count; ++i) {
      Listener& l = state->listeners[i];
      if (!l.IsLive()) continue;
      Callback call = l.callback;  // the listener may remove itself while running
      call(args...);
    }
    if (--state->raising == 0) Compact(*state);
  }

 private:
  struct Listener {
    ListenerId id;
    Callback callback;
    Ref<Referable> owner;
    bool owned;
    bool IsLive() const { return callback && (!owned || owner.Get() != nullptr); }
  };
  struct State {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { detail::g_ListenerEntries -= static_cast<int64_t>(listeners.size()); }
    std::vector<Listener> listeners;
    ListenerId nextId = 1;
    int raising = 0;
  };

  ListenerId Push(Callback callback, Ref<Referable> owner, bool owned) {
    if (m_State->raising == 0) Compact(*m_State);
    ListenerId id = m_State->nextId++;
    m_State->listeners.push_back(Listener{id, std::move(callback), owner, owned});
    ++detail::g_ListenerEntries;
    return id;
  }
  static void RemoveFrom(void* raw, ListenerId id) {
    State& state = *static_cast<State*>(raw);
    for (Listener& l : state.listeners)
      if (l.id == id) l.callback = nullptr;
    if (state.raising == 0) Compact(state);
  }
  static void Compact(State& state) {
    detail::g_ListenerEntries -=
        static_cast<int64_t>(std::erase_if(state.listeners, [](const Listener& l) { return !l.IsLive(); }));
  }

  std::shared_ptr<State> m_State;
};

}  // namespace engine
