#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// An animation controller as authored in content: named parameters, named
// states (a clip of a given length with timed events) and the transitions
// between them. It is immutable once loaded and shared by every Animator that
// plays it; at run time everything is addressed by index, names are resolved
// once here.
//
// JSON shape (every field not marked optional is required; unknown fields are
// rejected so that a misspelt key does not silently change behaviour):
//   {
//     "parameters": [                                   optional, default none
//       {"name": "run",    "type": "bool"},             "default": bool, optional (false)
//       {"name": "health", "type": "int", "default": 100},  integer, optional (0)
//       {"name": "throw",  "type": "trigger"}           triggers take no default
//     ],
//     "defaultState": "Idle",                           optional, default the first state
//     "states": [                                       at least one
//       {"name": "Idle", "length": 1.0, "loop": true},  length in seconds, > 0
//       {"name": "Throw", "length": 0.8, "loop": false, "speed": 1.0,   loop and speed optional
//        "events": [{"time": 0.1, "method": "ThrowStart"},               (false, 1); speed >= 0
//                   {"time": 0.4, "method": "ThrowBall"}]}              time in 0..length seconds
//     ],
//     "transitions": [                                  optional, default none
//       {"from": "any", "to": "Throw",                  "from": a state name or "any"
//        "conditions": [{"parameter": "throw", "mode": "trigger"}]},
//       {"from": "Throw", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1}
//     ]
//   }
// Condition modes: "trigger" (trigger parameters), "true" and "false" (bool
// parameters), "equals", "notEqual", "greater", "less" (int parameters, with an
// integer "value"). "hasExitTime" is optional (false); "exitTime" is the
// normalized clip time (1 = one full play of the clip), allowed only together
// with "hasExitTime", default 1. "duration" is accepted and ignored:
// transitions are instant. "any" is reserved and cannot name a state.

enum class AnimatorParameterType { Bool, Int, Trigger };

enum class AnimatorConditionMode { Trigger, True, False, Equals, NotEqual, Greater, Less };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  int defaultValue = 0;  // bool and trigger: 0 or 1
};

struct AnimatorCondition {
  std::size_t parameter = 0;  // index into Parameters()
  AnimatorConditionMode mode = AnimatorConditionMode::Trigger;
  int value = 0;  // compared against for the int modes only
};

struct AnimatorTransition {
  std::size_t target = 0;  // index into States()
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;     // normalized; meaningful only with hasExitTime
  bool usesTrigger = false;  // some condition is in Trigger mode
};

struct AnimationEventKey {
  float time = 0.0f;       // seconds into the clip, 0..length
  std::size_t method = 0;  // index into EventMethods()
};

struct AnimatorStateDescription {
  std::string name;
  float length = 1.0f;  // seconds, > 0
  bool loop = false;
  float speed = 1.0f;                           // clip seconds per second, >= 0
  std::vector<AnimationEventKey> events;        // sorted by time, authored order on ties
  std::vector<AnimatorTransition> transitions;  // outgoing, in authored order
};

class AnimatorControllerAsset {
 public:
  // Builds a controller from its JSON description. `file` names the source in
  // errors. Throws ContentError naming the file, the object and the field of
  // the first fault found.
  static std::shared_ptr<const AnimatorControllerAsset> Load(const nlohmann::json& document,
                                                             const std::string& file);

  // Source file name given to Load; lives as long as the asset.
  const std::string& File() const { return m_File; }

  const std::vector<AnimatorParameter>& Parameters() const { return m_Parameters; }
  const std::vector<AnimatorStateDescription>& States() const { return m_States; }
  // Transitions from "any" state, in authored order; checked before the current state's.
  const std::vector<AnimatorTransition>& AnyStateTransitions() const { return m_AnyStateTransitions; }
  std::size_t DefaultState() const { return m_DefaultState; }
  // Every distinct event method name, in order of first appearance, so an
  // owner can check that it has a receiver for each one.
  const std::vector<std::string>& EventMethods() const { return m_EventMethods; }

  // Index of the named parameter or state; empty when there is none.
  std::optional<std::size_t> FindParameter(std::string_view name) const;
  std::optional<std::size_t> FindState(std::string_view name) const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept;
  };
  using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;

  class Reader;

  AnimatorControllerAsset() = default;

  std::string m_File;
  std::vector<AnimatorParameter> m_Parameters;
  std::vector<AnimatorStateDescription> m_States;
  std::vector<AnimatorTransition> m_AnyStateTransitions;
  std::size_t m_DefaultState = 0;
  std::vector<std::string> m_EventMethods;
  NameIndex m_ParameterIndex;
  NameIndex m_StateIndex;
};

}  // namespace engine
