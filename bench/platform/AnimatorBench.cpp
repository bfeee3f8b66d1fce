/*
 * Times how long 1,000 animators take to advance by one frame without a scene around them. One
 * controller is parsed from the JSON text and handed to every animator, and parameter names are
 * resolved to indices before timing starts, so the timed loop holds only trigger setting and
 * Advance. The events raised go to one shared sink, whose total is read at the end.
 */
#include "platform/animation/Animator.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A monster's controller as the game authors it: appearance, idle, walk,
// attack and dying, with the events that drive the gameplay around them.
const char* const kMonsterController = R"({
  "parameters": [{"name": "health", "type": "int", "default": 100},
                 {"name": "attack", "type": "trigger"},
                 {"name": "start_game", "type": "trigger"},
                 {"name": "moving", "type": "bool"}],
  "defaultState": "Spawn",
  "states": [
    {"name": "Spawn", "length": 1.0, "events": [{"time": 0.6, "method": "SpawnedAnimEvent"}]},
    {"name": "Idle", "length": 2.0, "loop": true, "events": [{"time": 1.0, "method": "Blink"}]},
    {"name": "Walk", "length": 0.8, "loop": true,
     "events": [{"time": 0.2, "method": "Step"}, {"time": 0.6, "method": "Step"}]},
    {"name": "Attack", "length": 1.2, "events": [{"time": 0.5, "method": "CastSpellAnimEvent"}]},
    {"name": "Die", "length": 1.5, "events": [{"time": 1.5, "method": "DiedAnimEvent"}]}
  ],
  "transitions": [
    {"from": "any", "to": "Die", "conditions": [{"parameter": "health", "mode": "less", "value": 1}]},
    {"from": "any", "to": "Spawn", "conditions": [{"parameter": "start_game", "mode": "trigger"}]},
    {"from": "any", "to": "Attack", "conditions": [{"parameter": "attack", "mode": "trigger"},
                                                   {"parameter": "health", "mode": "greater", "value": 0}]},
    {"from": "Spawn", "to": "Idle", "hasExitTime": true},
    {"from": "Attack", "to": "Idle", "hasExitTime": true},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "moving", "mode": "true"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "moving", "mode": "false"}]}
  ]
})";

class CountingSink : public engine::AnimationEventSink {
 public:
  // Adds the length of the name, so the total is in characters, not events: "Step" adds 4. This
  // makes the sink read its argument.
  void OnAnimationEvent(std::string_view method) override { m_Count += method.size(); }
  std::size_t Count() const { return m_Count; }

 private:
  std::size_t m_Count = 0;
};

// 1,000 monsters advanced by one 60 Hz frame; some walk, a few are dead and
// each attacks every two seconds, staggered so that every frame sees some.
void BM_AdvanceThousandAnimators(benchmark::State& state) {
  constexpr std::size_t kAnimators = 1000;
  constexpr float kFrame = 1.0f / 60.0f;
  // 120 frames of 1/60 s are 2 s, longer than the 1.2 s Attack clip.
  constexpr std::size_t kAttackPeriodFrames = 120;

  const auto controller =
      engine::AnimatorControllerAsset::Load(nlohmann::json::parse(kMonsterController), "bench.anim.json");
  const std::size_t attack = *controller->FindParameter("attack");
  const std::size_t moving = *controller->FindParameter("moving");
  const std::size_t health = *controller->FindParameter("health");

  CountingSink sink;
  std::vector<engine::Animator> animators;
  animators.reserve(kAnimators);
  for (std::size_t i = 0; i < kAnimators; ++i) {
    engine::Animator& animator = animators.emplace_back(controller);
    animator.SetBool(moving, i % 3 == 0);
    // Every fiftieth animator, 20 in all, gets health 0, which meets the "less than 1" condition
    // of Die and fails the "greater than 0" one of Attack.
    animator.SetInteger(health, i % 50 == 0 ? 0 : 100);
    // Offsets run from 0 to 96 * 0.031 = 2.976 s. As 97 shares no factor with 3 or 50, walking and
    // dead animators get varied offsets too.
    animator.Advance(static_cast<float>(i % 97) * 0.031f, sink);  // spread them over their clips
  }

  std::size_t frame = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kAnimators; ++i) {
      // Set before Advance so that this frame can act on it. Frame 0 picks i = 0, 120, ... 960,
      // nine animators; frame 1 picks 119, 239, ... 959, eight.
      if ((frame + i) % kAttackPeriodFrames == 0) animators[i].SetTrigger(attack);
      animators[i].Advance(kFrame, sink);
    }
    ++frame;
  }
  benchmark::DoNotOptimize(sink.Count());
  // One item is one animator advanced by one frame.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAnimators));
}
BENCHMARK(BM_AdvanceThousandAnimators)->Unit(benchmark::kMicrosecond);

}  // namespace
