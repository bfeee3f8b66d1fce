/*
 * Turns a controller's JSON document into a checked asset in which names have become indices. Load
 * creates the asset and hands it to a short-lived Reader, which fills the lists and the two name
 * maps and throws ContentError on the first fault, so a half-read asset is never returned.
 * Parameters and states are read first, because the default state, the transitions and their
 * conditions refer to them by name. After Load the asset is shared as const, and the two Find
 * methods answer name lookups from the same maps that the Reader filled.
 */
#include "platform/animation/AnimatorControllerAsset.h"

#include "platform/content/ContentError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <utility>

namespace engine {

namespace {

// Has this meaning only as a transition's "from". ReadStates refuses a state of this name, so
// "from" is never ambiguous, and a "to" of "any" fails as an unknown state.
constexpr std::string_view kAnyState = "any";

// Pairs the spelling of a condition mode in content with its enum value.
struct ModeName {
  std::string_view name;
  AnimatorConditionMode mode;
};

// Adding a mode means raising the size too; a size larger than the list would compile and leave
// entries with an empty name.
constexpr std::array<ModeName, 7> kModeNames{{
    {"trigger", AnimatorConditionMode::Trigger},
    {"true", AnimatorConditionMode::True},
    {"false", AnimatorConditionMode::False},
    {"equals", AnimatorConditionMode::Equals},
    {"notEqual", AnimatorConditionMode::NotEqual},
    {"greater", AnimatorConditionMode::Greater},
    {"less", AnimatorConditionMode::Less},
}};

// Each mode fits exactly one parameter type, which ReadConditions compares with the parameter's
// own. The comparison modes leave the switch for the int answer, so a new mode without a case here
// would count as an int mode.
AnimatorParameterType TypeServedBy(AnimatorConditionMode mode) {
  switch (mode) {
    case AnimatorConditionMode::Trigger:
      return AnimatorParameterType::Trigger;
    case AnimatorConditionMode::True:
    case AnimatorConditionMode::False:
      return AnimatorParameterType::Bool;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      break;
  }
  return AnimatorParameterType::Int;
}

// Used in error messages; the words are the same ones ReadParameters accepts under "type".
std::string_view TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Trigger:
      break;
  }
  return "trigger";
}

// Counts from 0, as the JSON array does: the third event is "events[2]".
std::string Indexed(std::string_view list, std::size_t index) {
  return std::string(list) + "[" + std::to_string(index) + "]";
}

}  // namespace

// Hashes through a view, so a stored name and a looked-up view with the same characters get the
// same hash, and the Find methods can pass their view on as it is.
std::size_t AnimatorControllerAsset::NameHash::operator()(std::string_view name) const noexcept {
  return std::hash<std::string_view>{}(name);
}

// Walks one JSON document into an asset, failing on the first fault with the
// file, the object and the field named.
class AnimatorControllerAsset::Reader {
 public:
  // Both arguments are kept as references, so they must outlive the Reader; Load uses it as a
  // temporary within one statement.
  Reader(AnimatorControllerAsset& asset, const std::string& file) : m_Asset(asset), m_File(file) {}

  void Read(const nlohmann::json& document) {
    if (!document.is_object()) Fail("", "", "the controller must be a JSON object");
    CheckFields(document, {"parameters", "defaultState", "states", "transitions"}, "");
    // The order of these calls matters, not the order of keys in the document: ReadDefaultState
    // and ReadTransitions look up states, and conditions look up parameters, so both lists must be
    // complete by then.
    ReadParameters(document);
    ReadStates(document);
    ReadDefaultState(document);
    ReadTransitions(document);
  }

 private:
  // Never returns, and callers rely on it: they use a value right after its check without an else
  // branch.
  [[noreturn]] void Fail(const std::string& object, const std::string& field, const std::string& what) const {
    throw ContentError(m_File, object, field, what);
  }

  // Rejects keys outside `allowed`; `fieldPrefix` places nested objects (events, conditions).
  void CheckFields(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                   const std::string& label, const std::string& fieldPrefix = "") const {
    for (const auto& item : object.items()) {
      if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
        // A misspelt optional key would otherwise pass unnoticed and leave its default in force.
        // With the prefix "events[2]." a key "tiem" is reported as "events[2].tiem".
        Fail(label, fieldPrefix + item.key(), "unknown field");
      }
    }
  }

  // The array under `key`, or nullptr when the key is absent and optional.
  const nlohmann::json* ArrayField(const nlohmann::json& object, const char* key, bool required,
                                   const std::string& label) const {
    const auto found = object.find(key);
    // Only a missing key counts as absent. A key that holds JSON null is found and then fails the
    // array test.
    if (found == object.end()) {
      if (required) Fail(label, key, "missing");
      return nullptr;
    }
    if (!found->is_array()) Fail(label, key, "must be an array");
    // Points into the document, so it is valid only while the document lives unchanged.
    return &*found;
  }

  const nlohmann::json& ObjectElement(const nlohmann::json& array, std::size_t index,
                                      const std::string& label) const {
    // Not range-checked by the JSON library on a const array; the callers keep index below size().
    const nlohmann::json& element = array[index];
    if (!element.is_object()) Fail(label, "", "must be a JSON object");
    return element;
  }

  // A non-empty string under `key`; `fieldPrefix` places nested objects (events, conditions).
  std::string RequireName(const nlohmann::json& object, const char* key, const std::string& label,
                          const std::string& fieldPrefix = "") const {
    const std::string field = fieldPrefix + key;
    const auto found = object.find(key);
    if (found == object.end()) Fail(label, field, "missing");
    if (!found->is_string()) Fail(label, field, "must be a string");
    std::string name = found->get<std::string>();
    if (name.empty()) Fail(label, field, "must not be empty");
    return name;
  }

  bool OptionalBool(const nlohmann::json& object, const char* key, bool fallback,
                    const std::string& label) const {
    const auto found = object.find(key);
    if (found == object.end()) return fallback;
    // No conversion is made: 1, 0 and "true" are all refused.
    if (!found->is_boolean()) Fail(label, key, "must be true or false");
    return found->get<bool>();
  }

  // A finite number that fits a float: at least 0, or above 0 when `zeroAllowed` is false.
  float Number(const nlohmann::json& value, bool zeroAllowed, const std::string& label,
               const std::string& field) const {
    if (!value.is_number()) Fail(label, field, "must be a number");
    const double number = value.get<double>();
    // Tested as a double, because converting a double beyond the float range is undefined. 1e39 is
    // refused, as the largest float is about 3.4e38, and a NaN fails because every comparison with
    // it is false.
    const bool inRange = (zeroAllowed ? number >= 0.0 : number > 0.0) &&
                         number <= static_cast<double>(std::numeric_limits<float>::max());
    if (!inRange) {
      Fail(label, field,
           zeroAllowed ? "must be a finite number of at least 0" : "must be a finite number greater than 0");
    }
    return static_cast<float>(number);
  }

  int Integer(const nlohmann::json& value, const std::string& label, const std::string& field) const {
    // Goes by how the number is stored, not by its value: 2 passes, while 2.0 is a floating-point
    // number and fails.
    if (!value.is_number_integer()) Fail(label, field, "must be an integer");
    // Unsigned values are compared as unsigned, since reading a huge one as int64 could wrap:
    // 18446744073709551615 would become -1 and pass. 3000000000 fails against 2147483647, while a
    // negative number such as -5 takes the signed branch.
    const bool fits =
        value.is_number_unsigned()
            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
            : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                  value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) Fail(label, field, "is out of the integer range");
    return static_cast<int>(value.get<std::int64_t>());
  }

  void ReadParameters(const nlohmann::json& document) {
    const nlohmann::json* parameters = ArrayField(document, "parameters", false, "");
    if (parameters == nullptr) return;
    for (std::size_t index = 0; index < parameters->size(); ++index) {
      const nlohmann::json& entry = ObjectElement(*parameters, index, Indexed("parameters", index));
      AnimatorParameter parameter;
      // The name is read before the other checks so that later errors can say "parameter X"
      // instead of "parameters[0]".
      parameter.name = RequireName(entry, "name", Indexed("parameters", index));
      const std::string label = "parameter " + parameter.name;
      CheckFields(entry, {"name", "type", "default"}, label);
      const std::string type = RequireName(entry, "type", label);
      const auto defaultValue = entry.find("default");
      const bool hasDefault = defaultValue != entry.end();
      if (type == "bool") {
        parameter.type = AnimatorParameterType::Bool;
        // Values of all types are held as int, so a bool becomes 1 or 0, as in Animator's list of
        // values.
        parameter.defaultValue = OptionalBool(entry, "default", false, label) ? 1 : 0;
      } else if (type == "int") {
        parameter.type = AnimatorParameterType::Int;
        parameter.defaultValue = hasDefault ? Integer(*defaultValue, label, "default") : 0;
      } else if (type == "trigger") {
        parameter.type = AnimatorParameterType::Trigger;
        if (hasDefault) Fail(label, "default", "a trigger takes no default");
      } else {
        Fail(label, "type", "must be \"bool\", \"int\" or \"trigger\", not \"" + type + "\"");
      }
      // The size before push_back is the index this parameter is about to get: the third one is
      // filed under 2. emplace leaves an existing entry alone and reports false, which reveals a
      // duplicate. The name must be filed before the parameter is moved away below.
      if (!m_Asset.m_ParameterIndex.emplace(parameter.name, m_Asset.m_Parameters.size()).second) {
        Fail(label, "name", "duplicate parameter name");
      }
      m_Asset.m_Parameters.push_back(std::move(parameter));
    }
  }

  void ReadStates(const nlohmann::json& document) {
    // With required set, ArrayField either throws or returns a non-null pointer, so it can be
    // dereferenced at once.
    const nlohmann::json& states = *ArrayField(document, "states", true, "");
    // An Animator starts in the default state, so there has to be one to start in.
    if (states.empty()) Fail("", "states", "a controller needs at least one state");
    for (std::size_t index = 0; index < states.size(); ++index) {
      const nlohmann::json& entry = ObjectElement(states, index, Indexed("states", index));
      AnimatorStateDescription state;
      state.name = RequireName(entry, "name", Indexed("states", index));
      const std::string label = "state " + state.name;
      CheckFields(entry, {"name", "length", "loop", "speed", "events"}, label);
      if (state.name == kAnyState) Fail(label, "name", "\"any\" is reserved for any-state transitions");
      if (!entry.contains("length")) Fail(label, "length", "missing");
      state.length = Number(entry["length"], false, label, "length");
      state.loop = OptionalBool(entry, "loop", false, label);
      // Zero is allowed here, unlike for length: the state's seconds still run, but its clip
      // seconds grow by step * 0 and the clip stands still.
      if (entry.contains("speed")) state.speed = Number(entry["speed"], true, label, "speed");
      // Needs state.length, which every event time is compared with, so the length must be read
      // before this call.
      ReadEvents(entry, label, state);
      if (!m_Asset.m_StateIndex.emplace(state.name, m_Asset.m_States.size()).second) {
        Fail(label, "name", "duplicate state name");
      }
      m_Asset.m_States.push_back(std::move(state));
    }
  }

  void ReadEvents(const nlohmann::json& entry, const std::string& label, AnimatorStateDescription& state) {
    const nlohmann::json* events = ArrayField(entry, "events", false, label);
    if (events == nullptr) return;
    for (std::size_t index = 0; index < events->size(); ++index) {
      const std::string field = Indexed("events", index);
      const nlohmann::json& event = (*events)[index];
      if (!event.is_object()) Fail(label, field, "must be a JSON object");
      CheckFields(event, {"time", "method"}, label, field + ".");
      if (!event.contains("time")) Fail(label, field + ".time", "missing");
      AnimationEventKey key;
      key.time = Number(event["time"], true, label, field + ".time");
      // An event exactly at the end is accepted: with length 0.5, a time of 0.5 passes and 0.6
      // fails. Both went through the same conversion to float, so equal numbers in content compare
      // equal here.
      if (key.time > state.length) Fail(label, field + ".time", "lies past the end of the clip");
      key.method = MethodIndex(RequireName(event, "method", label, field + "."));
      state.events.push_back(key);
    }
    // Events may be authored in any order, but Animator keeps a single "next event" position and
    // needs them by time. The stable sort keeps the authored order at equal times: 0.4 (a), 0.1
    // (b), 0.4 (c) becomes b, a, c.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
  }

  // Gives each distinct method name one index, in order of first use, so events in several states
  // can share an entry. Names are only appended, so indices handed out earlier stay right, and
  // AnimatorComponent::Awake checks each name for a receiver just once.
  std::size_t MethodIndex(const std::string& method) {
    auto& methods = m_Asset.m_EventMethods;
    const auto found = std::find(methods.begin(), methods.end(), method);
    if (found != methods.end()) return static_cast<std::size_t>(found - methods.begin());
    methods.push_back(method);
    return methods.size() - 1;
  }

  void ReadDefaultState(const nlohmann::json& document) {
    if (!document.contains("defaultState")) return;  // the first state, documented in the header
    // An empty or non-string value is an error and does not fall back to the first state.
    const std::string name = RequireName(document, "defaultState", "");
    const auto state = m_Asset.FindState(name);
    if (!state) Fail("", "defaultState", "unknown state \"" + name + "\"");
    m_Asset.m_DefaultState = *state;
  }

  void ReadTransitions(const nlohmann::json& document) {
    const nlohmann::json* transitions = ArrayField(document, "transitions", false, "");
    if (transitions == nullptr) return;
    for (std::size_t index = 0; index < transitions->size(); ++index) {
      const nlohmann::json& entry = ObjectElement(*transitions, index, Indexed("transitions", index));
      const std::string from = RequireName(entry, "from", Indexed("transitions", index));
      const std::string to = RequireName(entry, "to", Indexed("transitions", index));
      // Transitions have no name, so errors carry position and both ends, for example
      // "transitions[3] (Idle -> Run)". That is why "from" and "to" are read before the field
      // check.
      const std::string label = Indexed("transitions", index) + " (" + from + " -> " + to + ")";
      CheckFields(entry, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration"}, label);

      // Stays empty for a transition from "any"; the end of the loop uses this to pick the list.
      std::optional<std::size_t> source;
      if (from != kAnyState) {
        source = m_Asset.FindState(from);
        if (!source) Fail(label, "from", "unknown state \"" + from + "\"");
      }
      AnimatorTransition transition;
      const auto target = m_Asset.FindState(to);
      if (!target) Fail(label, "to", "unknown state \"" + to + "\"");
      transition.target = *target;
      transition.hasExitTime = OptionalBool(entry, "hasExitTime", false, label);
      if (entry.contains("exitTime")) {
        // An exit time that would have no effect is refused instead of being ignored.
        if (!transition.hasExitTime) Fail(label, "exitTime", "needs \"hasExitTime\": true");
        transition.exitTime = Number(entry["exitTime"], true, label, "exitTime");
      }
      // Checked but not stored: Animator's transitions are instant, so a duration changes nothing
      // at run time.
      if (entry.contains("duration")) Number(entry["duration"], true, label, "duration");
      ReadConditions(entry, label, transition);

      // Each list keeps the authored order, which decides which transition wins. From A->B,
      // any->C, A->D, state A gets B then D and the "any" list gets C. Several transitions between
      // the same two states are allowed and act as alternatives, since the conditions within one
      // must all hold.
      if (source) {
        m_Asset.m_States[*source].transitions.push_back(std::move(transition));
      } else {
        m_Asset.m_AnyStateTransitions.push_back(std::move(transition));
      }
    }
  }

  void ReadConditions(const nlohmann::json& entry, const std::string& label, AnimatorTransition& transition) {
    const nlohmann::json* conditions = ArrayField(entry, "conditions", false, label);
    if (conditions == nullptr) return;
    for (std::size_t index = 0; index < conditions->size(); ++index) {
      const std::string field = Indexed("conditions", index);
      const nlohmann::json& json = (*conditions)[index];
      if (!json.is_object()) Fail(label, field, "must be a JSON object");
      CheckFields(json, {"parameter", "mode", "value"}, label, field + ".");
      const std::string name = RequireName(json, "parameter", label, field + ".");
      const auto parameter = m_Asset.FindParameter(name);
      if (!parameter) Fail(label, field + ".parameter", "unknown parameter \"" + name + "\"");
      const AnimatorParameterType type = m_Asset.m_Parameters[*parameter].type;

      const std::string modeName = RequireName(json, "mode", label, field + ".");
      // Compared exactly, including case: "notEqual" is known and "NotEqual" is not.
      const auto mode = std::find_if(kModeNames.begin(), kModeNames.end(),
                                     [&](const ModeName& known) { return known.name == modeName; });
      if (mode == kModeNames.end()) Fail(label, field + ".mode", "unknown mode \"" + modeName + "\"");
      // Refuses, for example, "greater" on a bool parameter or "true" on a trigger. Past this
      // point the mode and the parameter's type agree, so the type alone decides whether a value
      // is needed.
      if (TypeServedBy(mode->mode) != type) {
        Fail(label, field + ".mode",
             "mode \"" + modeName + "\" does not fit " + std::string(TypeName(type)) + " parameter \"" +
                 name + "\"");
      }

      AnimatorCondition condition;
      condition.parameter = *parameter;
      condition.mode = mode->mode;
      const auto value = json.find("value");
      if (type == AnimatorParameterType::Int) {
        if (value == json.end()) Fail(label, field + ".value", "missing");
        condition.value = Integer(*value, label, field + ".value");
      } else if (value != json.end()) {
        Fail(label, field + ".value", "only int conditions take a value");
      }
      // One trigger condition is enough to mark the whole transition, whatever conditions follow.
      // The mark matters for transitions from "any", which may restart the current state only when
      // they use a trigger.
      transition.usesTrigger = transition.usesTrigger || condition.mode == AnimatorConditionMode::Trigger;
      transition.conditions.push_back(condition);
    }
  }

  AnimatorControllerAsset& m_Asset;
  const std::string& m_File;
};

std::shared_ptr<const AnimatorControllerAsset> AnimatorControllerAsset::Load(const nlohmann::json& document,
                                                                             const std::string& file) {
  std::shared_ptr<AnimatorControllerAsset> asset(new AnimatorControllerAsset());
  asset->m_File = file;
  // If this throws, the shared pointer frees the partly filled asset on the way out.
  Reader(*asset, file).Read(document);
  // Converts to a pointer to const; the writable one ends with this function.
  return asset;
}

// The result is a position in the parameter list, the same index that Animator's calls by index
// take. Callers can look it up once and keep it while they use this asset.
std::optional<std::size_t> AnimatorControllerAsset::FindParameter(std::string_view name) const {
  const auto found = m_ParameterIndex.find(name);
  if (found == m_ParameterIndex.end()) return std::nullopt;
  return found->second;
}

// While the Reader runs, this finds only the states read so far, so it must not be used for
// transitions before ReadStates has finished.
std::optional<std::size_t> AnimatorControllerAsset::FindState(std::string_view name) const {
  const auto found = m_StateIndex.find(name);
  if (found == m_StateIndex.end()) return std::nullopt;
  return found->second;
}

}  // namespace engine
