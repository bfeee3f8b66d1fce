/*
 * Animates values over game time. Each tween is an entry in a slot table shared by the service and
 * its handles, and the typed starters differ only in the apply function they store there. An
 * advance waits out the delay, lets apply record its start value, then feeds it eased progress
 * until the duration is used up, when the slot is released and the completion callback runs.
 * Handles name a slot by index and generation, so an old handle does nothing once its slot is
 * released.
 */
#include "platform/core/Tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

struct Tween::Core {
  struct Entry {
    uint32_t generation = 1;
    bool alive = false;
    bool paused = false;
    bool started = false;
    Ease ease = Ease::OutQuad;
    float delay = 0.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
    Ref<Referable> target;
    std::function<void(float eased, bool starting)> apply;
    std::function<void()> onComplete;
  };
  std::vector<Entry> entries;
  std::vector<uint32_t> free;
  // Slots released during an advance, held back from the free list until its loop is over.
  std::vector<uint32_t> freedThisStep;
  bool advancing = false;

  Entry* Find(uint32_t index, uint32_t generation) {
    if (index >= entries.size()) return nullptr;
    Entry& e = entries[index];
    return e.alive && e.generation == generation ? &e : nullptr;
  }
  void Release(uint32_t index) {
    Entry& e = entries[index];
    e.alive = false;
    e.apply = nullptr;
    e.onComplete = nullptr;
    // The new generation cuts off handles to the finished tween. On wrap-around 0 is skipped, so
    // no entry ever carries it.
    if (++e.generation == 0) e.generation = 1;
    // Slots freed while advancing are reused only afterwards, so a tween created in
    // a completion callback never takes a step in the same frame.
    (advancing ? freedThisStep : free).push_back(index);
  }
};

// Runs f only while the service lives and the handle's generation still matches; otherwise the
// setters silently do nothing.
template <class F>
void Tween::WithEntry(F&& f) const {
  if (auto core = m_Core.lock())
    if (auto* e = core->Find(m_Index, m_Generation)) f(*core, *e);
}

Tween& Tween::SetEase(Ease ease) {
  WithEntry([&](Core&, Core::Entry& e) { e.ease = ease; });
  return *this;
}
// Negative delays count as 0. On a tween already under way this holds it for that long, without
// reading the start value again.
Tween& Tween::SetDelay(float seconds) {
  WithEntry([&](Core&, Core::Entry& e) { e.delay = std::max(0.0f, seconds); });
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  WithEntry([&](Core&, Core::Entry& e) { e.onComplete = std::move(callback); });
  return *this;
}
void Tween::Pause() {
  WithEntry([](Core&, Core::Entry& e) { e.paused = true; });
}
void Tween::Play() {
  WithEntry([](Core&, Core::Entry& e) { e.paused = false; });
}
// Frees the slot without running the completion callback.
void Tween::Kill() {
  WithEntry([this](Core& core, Core::Entry&) { core.Release(m_Index); });
}
// Also true while the delay is still running; only a pause or the end of the tween makes it false.
bool Tween::IsPlaying() const {
  bool playing = false;
  WithEntry([&](Core&, Core::Entry& e) { playing = !e.paused; });
  return playing;
}
bool Tween::IsActive() const {
  bool active = false;
  WithEntry([&](Core&, Core::Entry&) { active = true; });
  return active;
}

TweenService::TweenService() : m_Core(std::make_shared<Tween::Core>()) {}
TweenService::~TweenService() = default;

Tween TweenService::Add(Referable& target, std::function<void(float, bool)> apply, float duration) {
  Tween::Core& core = *m_Core;
  uint32_t index;
  if (!core.free.empty()) {
    index = core.free.back();
    core.free.pop_back();
  } else {
    index = static_cast<uint32_t>(core.entries.size());
    core.entries.emplace_back();
  }
  Tween::Core::Entry& e = core.entries[index];
  const uint32_t generation = e.generation;
  // Clears whatever the slot's last tween left behind, but carries the generation over, since
  // going back to 1 could revive old handles.
  e = Tween::Core::Entry{};
  e.generation = generation;
  e.alive = true;
  e.duration = duration;
  e.target = Ref<Referable>(&target);
  e.apply = std::move(apply);
  return Tween(m_Core, index, generation);
}

// The start is read on the first step, not here, so a delayed tween sets out from wherever the
// object is by then. From 2 to 10, k = 0.25 gives 4.
Tween TweenService::Move(GameObject& target, Vec3 end, float duration) {
  GameObject* t = &target;
  return Add(target, [t, end, start = Vec3{}](float k, bool starting) mutable {
    if (starting) start = t->Position();
    t->SetPosition(start + (end - start) * k);
  }, duration);
}

Tween TweenService::MoveLocal(GameObject& target, Vec3 end, float duration) {
  GameObject* t = &target;
  return Add(target, [t, end, start = Vec3{}](float k, bool starting) mutable {
    if (starting) start = t->LocalPosition();
    t->SetLocalPosition(start + (end - start) * k);
  }, duration);
}

Tween TweenService::MoveY(GameObject& target, float endY, float duration) {
  GameObject* t = &target;
  return Add(target, [t, endY, start = 0.0f](float k, bool starting) mutable {
    if (starting) start = t->Position().y;
    // Reads the position afresh at each step, so x and z stay free for other code to move.
    Vec3 p = t->Position();
    p.y = start + (endY - start) * k;
    t->SetPosition(p);
  }, duration);
}

Tween TweenService::Scale(GameObject& target, float end, float duration) {
  return Scale(target, Vec3(end), duration);
}

Tween TweenService::Scale(GameObject& target, Vec3 end, float duration) {
  GameObject* t = &target;
  return Add(target, [t, end, start = Vec3{}](float k, bool starting) mutable {
    if (starting) start = t->LocalScale();
    t->SetLocalScale(start + (end - start) * k);
  }, duration);
}

// The owner only bounds the tween's life: once it is destroyed, get and set are no longer called.
Tween TweenService::Float(Referable& owner, std::function<float()> get,
                          std::function<void(float)> set, float end, float duration) {
  return Add(owner, [get = std::move(get), set = std::move(set), end, start = 0.0f](
                        float k, bool starting) mutable {
    if (starting) start = get();
    set(start + (end - start) * k);
  }, duration);
}

Tween TweenService::Int(Referable& owner, std::function<int()> get, std::function<void(int)> set,
                        int end, float duration) {
  return Add(owner, [get = std::move(get), set = std::move(set), end, start = 0](
                        float k, bool starting) mutable {
    if (starting) start = get();
    // Interpolates in float and rounds to nearest, halves away from zero: from 0 to 5, k = 0.5
    // gives 2.5 and sets 3.
    const float value = static_cast<float>(start) + static_cast<float>(end - start) * k;
    set(static_cast<int>(std::lround(value)));
  }, duration);
}

void TweenService::Advance(float dt) {
  std::shared_ptr<Tween::Core> keep = m_Core;  // a callback may end the scene's services
  Tween::Core& core = *keep;
  core.advancing = true;
  // Fixed before the loop, so entries appended by callbacks wait for the next advance.
  const size_t count = core.entries.size();
  for (size_t i = 0; i < count; ++i) {
    const auto index = static_cast<uint32_t>(i);
    // A paused entry uses up neither delay nor duration, and its target is not checked until it
    // plays again.
    if (!core.entries[i].alive || core.entries[i].paused) continue;
    if (!core.entries[i].target.Get()) {
      core.Release(index);  // target destroyed: end silently
      continue;
    }
    float step = dt;
    if (core.entries[i].delay > 0.0f) {
      core.entries[i].delay -= dt;
      if (core.entries[i].delay > 0.0f) continue;
      // Time left over from the delay goes into the tween: delay 0.3 with dt 0.25 leaves 0.05,
      // then -0.2, so the first step is 0.2.
      step = -core.entries[i].delay;
      core.entries[i].delay = 0.0f;
    }
    if (!core.entries[i].started) {
      core.entries[i].started = true;
      core.entries[i].apply(0.0f, true);
    }
    auto& e = core.entries[i];
    e.elapsed += step;
    // A duration of zero or less finishes on the first step and avoids the division.
    const float t = e.duration <= 0.0f ? 1.0f : std::min(e.elapsed / e.duration, 1.0f);
    // The last step lands exactly on the end value, whatever the curve.
    e.apply(t >= 1.0f ? 1.0f : Evaluate(e.ease, t), false);
    if (t < 1.0f) continue;
    // Taken out before the release, which would clear it. The handle is thus already inactive when
    // the callback runs, and the callback is skipped if the last apply destroyed the target.
    std::function<void()> done = std::move(core.entries[i].onComplete);
    const bool targetAlive = core.entries[i].target.Get() != nullptr;
    core.Release(index);
    if (done && targetAlive) done();
  }
  core.advancing = false;
  core.free.insert(core.free.end(), core.freedThisStep.begin(), core.freedThisStep.end());
  core.freedThisStep.clear();
}

// Counts paused and delayed tweens too.
size_t TweenService::ActiveCount() const {
  return static_cast<size_t>(std::count_if(m_Core->entries.begin(), m_Core->entries.end(),
                                           [](const auto& e) { return e.alive; }));
}

}  // namespace engine
