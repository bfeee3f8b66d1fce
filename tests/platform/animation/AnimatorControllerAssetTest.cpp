/*
 * Checks how a controller description in JSON becomes parameters, states and transitions whose
 * names are resolved to indexes. The first tests load one working controller, or a minimal one,
 * and look at what came out. A table of faulty controllers then runs through a single
 * parameterized test, which expects a ContentError naming the file, the object and the field. The
 * JSON is parsed from text in memory, so the file name given to Load is only a label.
 */
#include "platform/animation/AnimatorControllerAsset.h"

#include "platform/content/ContentError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {
namespace {

// No such file is opened; Load is given the name and must return it from File() and put it into
// its errors.
const char* const kFile = "characters/trainer.anim.json";

// Authored out of order on purpose of the checks: Throw comes before the default state Idle, and
// the event at 0.4 before the one at 0.1. That lets the tests tell authored order from time order,
// and a lookup by name from taking the first entry.
const char* const kTrainerController = R"({
  "parameters": [{"name": "run", "type": "bool"},
                 {"name": "health", "type": "int", "default": 100},
                 {"name": "throw", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [{"name": "Throw", "length": 0.8, "loop": false,
              "events": [{"time": 0.4, "method": "ThrowBall"}, {"time": 0.1, "method": "ThrowStart"},
                         {"time": 0.8, "method": "ThrowBall"}]},
             {"name": "Idle", "length": 1.0, "loop": true, "speed": 0.5}],
  "transitions": [{"from": "any", "to": "Throw", "conditions": [{"parameter": "throw", "mode": "trigger"}]},
                  {"from": "Throw", "to": "Idle", "hasExitTime": true, "duration": 0.25},
                  {"from": "Idle", "to": "Throw", "hasExitTime": true, "exitTime": 0.5,
                   "conditions": [{"parameter": "health", "mode": "greater", "value": 0},
                                  {"parameter": "run", "mode": "false"}]}]
})";

TEST(AnimatorControllerAsset, LoadsParametersWithTheirTypesAndDefaults) {
  const auto asset = AnimatorControllerAsset::Load(nlohmann::json::parse(kTrainerController), kFile);
  ASSERT_EQ(asset->Parameters().size(), 3u);
  EXPECT_EQ(asset->Parameters()[0].type, AnimatorParameterType::Bool);
  // A bool without a default starts as false, held as 0 in the same integer field that holds the
  // 100 of "health".
  EXPECT_EQ(asset->Parameters()[0].defaultValue, 0);
  EXPECT_EQ(asset->Parameters()[1].type, AnimatorParameterType::Int);
  EXPECT_EQ(asset->Parameters()[1].defaultValue, 100);
  EXPECT_EQ(asset->Parameters()[2].type, AnimatorParameterType::Trigger);
  // The index is the position in the authored list. Lookup is case-sensitive, and an unknown name
  // gives nullopt, since 0 is a valid index.
  EXPECT_EQ(asset->FindParameter("health"), 1u);
  EXPECT_EQ(asset->FindParameter("Health"), std::nullopt);
  EXPECT_EQ(asset->File(), kFile);
}

TEST(AnimatorControllerAsset, LoadsStatesWithEventsSortedByTime) {
  const auto asset = AnimatorControllerAsset::Load(nlohmann::json::parse(kTrainerController), kFile);
  ASSERT_EQ(asset->States().size(), 2u);
  const AnimatorStateDescription& thrown = asset->States()[0];
  EXPECT_FLOAT_EQ(thrown.length, 0.8f);
  EXPECT_FALSE(thrown.loop);
  // Throw gives no speed, so this is the default; Idle below sets its own.
  EXPECT_FLOAT_EQ(thrown.speed, 1.0f);
  ASSERT_EQ(thrown.events.size(), 3u);
  std::vector<std::string> methods;
  // A key holds an index into the controller's EventMethods(), not a name. The authored times 0.4,
  // 0.1, 0.8 are sorted to 0.1, 0.4, 0.8, which gives the indexes 1, 0, 0 and so ThrowStart,
  // ThrowBall, ThrowBall. The last event lies exactly at the clip's length of 0.8, which is still
  // allowed.
  for (const AnimationEventKey& key : thrown.events) methods.push_back(asset->EventMethods()[key.method]);
  EXPECT_EQ(methods, (std::vector<std::string>{"ThrowStart", "ThrowBall", "ThrowBall"}));
  EXPECT_FLOAT_EQ(asset->States()[1].speed, 0.5f);
  EXPECT_TRUE(asset->States()[1].loop);
  // Idle is the second state in the file, so the name in "defaultState" has been resolved to its
  // position.
  EXPECT_EQ(asset->DefaultState(), 1u);
  EXPECT_EQ(asset->FindState("Throw"), 0u);
}

TEST(AnimatorControllerAsset, ListsEachEventMethodOnceInOrderOfFirstUse) {
  const auto asset = AnimatorControllerAsset::Load(nlohmann::json::parse(kTrainerController), kFile);
  // First use is counted in the authored order, not by time: ThrowBall at 0.4 is written before
  // ThrowStart at 0.1. Its second use at 0.8 adds no entry. Collecting the names after the events
  // are sorted would swap the two indexes.
  EXPECT_EQ(asset->EventMethods(), (std::vector<std::string>{"ThrowBall", "ThrowStart"}));
}

TEST(AnimatorControllerAsset, GroupsTransitionsByTheirSourceInAuthoredOrder) {
  const auto asset = AnimatorControllerAsset::Load(nlohmann::json::parse(kTrainerController), kFile);
  // The source "any" is not a state; its transitions are kept in a list of their own and not
  // copied into each state.
  ASSERT_EQ(asset->AnyStateTransitions().size(), 1u);
  // Derived from the conditions: this transition has one with the mode "trigger", while the one
  // out of Idle tests only an int and a bool and has the flag unset.
  EXPECT_TRUE(asset->AnyStateTransitions()[0].usesTrigger);
  EXPECT_EQ(asset->AnyStateTransitions()[0].target, 0u);

  ASSERT_EQ(asset->States()[0].transitions.size(), 1u);
  const AnimatorTransition& toIdle = asset->States()[0].transitions[0];
  EXPECT_TRUE(toIdle.hasExitTime);
  // The file sets hasExitTime without an exitTime, and 1.0 is the default for that case.
  EXPECT_FLOAT_EQ(toIdle.exitTime, 1.0f);
  // A transition may have no conditions when it has an exit time.
  EXPECT_TRUE(toIdle.conditions.empty());

  ASSERT_EQ(asset->States()[1].transitions.size(), 1u);
  const AnimatorTransition& toThrow = asset->States()[1].transitions[0];
  EXPECT_FLOAT_EQ(toThrow.exitTime, 0.5f);
  EXPECT_FALSE(toThrow.usesTrigger);
  ASSERT_EQ(toThrow.conditions.size(), 2u);
  EXPECT_EQ(toThrow.conditions[0].mode, AnimatorConditionMode::Greater);
  // The condition refers to "health" by its index among the parameters, where it is the second
  // entry.
  EXPECT_EQ(toThrow.conditions[0].parameter, 1u);
  EXPECT_EQ(toThrow.conditions[0].value, 0);
  EXPECT_EQ(toThrow.conditions[1].mode, AnimatorConditionMode::False);
}

// Also shows that parameters and transitions may be left out altogether, and that a whole number
// is accepted as a length.
TEST(AnimatorControllerAsset, DefaultStateFallsBackToTheFirstState) {
  const auto asset = AnimatorControllerAsset::Load(
      nlohmann::json::parse(R"({"states": [{"name": "Spawn", "length": 2}, {"name": "Idle", "length": 1}]})"),
      kFile);
  EXPECT_EQ(asset->DefaultState(), 0u);
  EXPECT_TRUE(asset->Parameters().empty());
  EXPECT_TRUE(asset->AnyStateTransitions().empty());
}

// One row of the table below. The pointers refer to string literals, which live as long as the
// program, so rows can be copied freely.
struct BadContentCase {
  // Becomes the last part of the test's name, so it must be unique in the table and consist of
  // letters, digits and underscores.
  const char* name;
  const char* json;
  // Empty for a fault at the top level. A list entry is named by its position while its name is
  // unknown, as in "states[0]", and by its name afterwards, as in "state Idle". Transitions have
  // no name and show position and ends, as in "transitions[0] (Idle -> Run)".
  const char* object;  // expected ContentError::Object()
  // Empty when the object itself has the wrong JSON type. Faults in nested lists carry their path
  // from the named object, as in "events[1].time" or "conditions[0].mode".
  const char* field;   // expected ContentError::Field()
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadContentCase. Without it a failure would print the bytes of the struct.
void PrintTo(const BadContentCase& badCase, std::ostream* out) { *out << badCase.name; }

class AnimatorControllerAssetBadContent : public testing::TestWithParam<BadContentCase> {};

TEST_P(AnimatorControllerAssetBadContent, IsRejectedNamingFileObjectAndField) {
  const BadContentCase& badCase = GetParam();
  try {
    // The JSON of a case must be well formed: a parse error from nlohmann is not a ContentError,
    // so it would pass the handler below and fail the test.
    AnimatorControllerAsset::Load(nlohmann::json::parse(badCase.json), kFile);
    // FAIL returns from the test, so reaching it means Load accepted the faulty content.
    FAIL() << "loaded without error";
  } catch (const ContentError& error) {
    EXPECT_EQ(error.File(), kFile);
    EXPECT_EQ(error.Object(), badCase.object);
    EXPECT_EQ(error.Field(), badCase.field);
    // The message is checked too, because it is what reaches a reader when nobody looks at the
    // separate fields.
    EXPECT_NE(std::string(error.what()).find(kFile), std::string::npos) << error.what();
  }
}

// Each case is a working controller with one fault.
#define STATES R"("states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Throw", "length": 0.8}])"
// Both macros are string literals, so the compiler joins them with the raw strings next to them; a
// constant could not be joined this way. They hold only the key and its list, and a case adds the
// braces and commas around them.
#define PARAMETERS \
  R"("parameters": [{"name": "run", "type": "bool"}, {"name": "health", "type": "int", "default": 100}, {"name": "throw", "type": "trigger"}])"

// The cases go from the root through states, events and parameters to transitions and their
// conditions. A length must be above 0, while speed, exitTime and duration must not be negative.
// An event must lie within its clip: 0.9 is refused for a length of 0.8. An int default must fit
// 32 bits, so 3000000000 is refused, the largest being 2147483647. Unknown fields are errors, so
// that a misspelt optional field is not quietly replaced by its default. A condition's mode must
// suit the parameter's type, and only the int modes take a value.
const BadContentCase kBadContentCases[] = {
    {"RootNotAnObject", R"([1, 2])", "", ""},
    {"UnknownTopLevelField", R"({"state": [], )" STATES "}", "", "state"},
    {"StatesMissing", R"({"parameters": []})", "", "states"},
    {"StatesNotAnArray", R"({"states": {"name": "Idle"}})", "", "states"},
    {"NoStates", R"({"states": []})", "", "states"},
    {"StateNotAnObject", R"({"states": ["Idle"]})", "states[0]", ""},
    {"StateWithoutName", R"({"states": [{"length": 1}]})", "states[0]", "name"},
    {"StateNameNotAString", R"({"states": [{"name": 3, "length": 1}]})", "states[0]", "name"},
    {"StateNameEmpty", R"({"states": [{"name": "", "length": 1}]})", "states[0]", "name"},
    {"StateNamedAny", R"({"states": [{"name": "any", "length": 1}]})", "state any", "name"},
    {"DuplicateStateName", R"({"states": [{"name": "Idle", "length": 1}, {"name": "Idle", "length": 2}]})",
     "state Idle", "name"},
    {"StateWithoutLength", R"({"states": [{"name": "Idle"}]})", "state Idle", "length"},
    {"NegativeLength", R"({"states": [{"name": "Throw", "length": -0.8}]})", "state Throw", "length"},
    {"ZeroLength", R"({"states": [{"name": "Throw", "length": 0}]})", "state Throw", "length"},
    {"LengthNotANumber", R"({"states": [{"name": "Throw", "length": "0.8"}]})", "state Throw", "length"},
    {"LoopNotABool", R"({"states": [{"name": "Idle", "length": 1, "loop": 1}]})", "state Idle", "loop"},
    {"NegativeSpeed", R"({"states": [{"name": "Idle", "length": 1, "speed": -1}]})", "state Idle", "speed"},
    {"UnknownStateField", R"({"states": [{"name": "Idle", "length": 1, "lenght": 2}]})", "state Idle",
     "lenght"},
    {"EventsNotAnArray", R"({"states": [{"name": "Throw", "length": 1, "events": {}}]})", "state Throw",
     "events"},
    {"EventPastTheClipEnd",
     R"({"states": [{"name": "Throw", "length": 0.8, "events": [{"time": 0.1, "method": "ThrowStart"},
                                                                 {"time": 0.9, "method": "ThrowBall"}]}]})",
     "state Throw", "events[1].time"},
    {"NegativeEventTime",
     R"({"states": [{"name": "Throw", "length": 0.8, "events": [{"time": -0.1, "method": "ThrowStart"}]}]})",
     "state Throw", "events[0].time"},
    {"EventWithoutTime",
     R"({"states": [{"name": "Throw", "length": 0.8, "events": [{"method": "ThrowStart"}]}]})", "state Throw",
     "events[0].time"},
    {"EventWithoutMethod", R"({"states": [{"name": "Throw", "length": 0.8, "events": [{"time": 0.1}]}]})",
     "state Throw", "events[0].method"},
    {"EventMethodNotAString",
     R"({"states": [{"name": "Throw", "length": 0.8, "events": [{"time": 0.1, "method": 7}]}]})",
     "state Throw", "events[0].method"},
    {"UnknownEventField",
     R"({"states": [{"name": "Throw", "length": 0.8, "events": [{"time": 0.1, "method": "A", "when": 1}]}]})",
     "state Throw", "events[0].when"},
    {"ParametersNotAnArray", R"({"parameters": {"run": "bool"}, )" STATES "}", "", "parameters"},
    {"ParameterWithoutName", R"({"parameters": [{"type": "bool"}], )" STATES "}", "parameters[0]", "name"},
    {"ParameterWithoutType", R"({"parameters": [{"name": "run"}], )" STATES "}", "parameter run", "type"},
    {"UnknownParameterType", R"({"parameters": [{"name": "run", "type": "float"}], )" STATES "}",
     "parameter run", "type"},
    {"DuplicateParameterName",
     R"({"parameters": [{"name": "run", "type": "bool"}, {"name": "run", "type": "int"}], )" STATES "}",
     "parameter run", "name"},
    {"BoolDefaultNotABool", R"({"parameters": [{"name": "run", "type": "bool", "default": 1}], )" STATES "}",
     "parameter run", "default"},
    {"IntDefaultNotAnInteger",
     R"({"parameters": [{"name": "health", "type": "int", "default": 1.5}], )" STATES "}", "parameter health",
     "default"},
    {"IntDefaultOutOfRange",
     R"({"parameters": [{"name": "health", "type": "int", "default": 3000000000}], )" STATES "}",
     "parameter health", "default"},
    {"TriggerWithDefault",
     R"({"parameters": [{"name": "throw", "type": "trigger", "default": true}], )" STATES "}",
     "parameter throw", "default"},
    {"UnknownDefaultState", R"({"defaultState": "Walk", )" STATES "}", "", "defaultState"},
    {"DefaultStateNotAString", R"({"defaultState": 0, )" STATES "}", "", "defaultState"},
    {"TransitionsNotAnArray", R"({"transitions": {}, )" STATES "}", "", "transitions"},
    {"TransitionWithoutFrom", R"({"transitions": [{"to": "Idle"}], )" STATES "}", "transitions[0]", "from"},
    {"TransitionWithoutTo", R"({"transitions": [{"from": "Idle"}], )" STATES "}", "transitions[0]", "to"},
    {"TransitionFromUnknownState", R"({"transitions": [{"from": "Walk", "to": "Idle"}], )" STATES "}",
     "transitions[0] (Walk -> Idle)", "from"},
    {"TransitionToUnknownState", R"({"transitions": [{"from": "Idle", "to": "Run"}], )" STATES "}",
     "transitions[0] (Idle -> Run)", "to"},
    {"TransitionToAny", R"({"transitions": [{"from": "Idle", "to": "any"}], )" STATES "}",
     "transitions[0] (Idle -> any)", "to"},
    {"HasExitTimeNotABool",
     R"({"transitions": [{"from": "Throw", "to": "Idle", "hasExitTime": "yes"}], )" STATES "}",
     "transitions[0] (Throw -> Idle)", "hasExitTime"},
    {"ExitTimeWithoutHasExitTime",
     R"({"transitions": [{"from": "Throw", "to": "Idle", "exitTime": 0.5}], )" STATES "}",
     "transitions[0] (Throw -> Idle)", "exitTime"},
    {"NegativeExitTime",
     R"({"transitions": [{"from": "Throw", "to": "Idle", "hasExitTime": true, "exitTime": -1}], )" STATES "}",
     "transitions[0] (Throw -> Idle)", "exitTime"},
    {"NegativeDuration",
     R"({"transitions": [{"from": "Throw", "to": "Idle", "duration": -0.1}], )" STATES "}",
     "transitions[0] (Throw -> Idle)", "duration"},
    {"MisspeltTransitionField",
     R"({"transitions": [{"from": "Throw", "to": "Idle", "hasExitTIme": true}], )" STATES "}",
     "transitions[0] (Throw -> Idle)", "hasExitTIme"},
    {"ConditionsNotAnArray",
     R"({"transitions": [{"from": "any", "to": "Throw", "conditions": {}}], )" STATES "}",
     "transitions[0] (any -> Throw)", "conditions"},
    {"ConditionOnUnknownParameter",
     "{" PARAMETERS R"(, "transitions": [{"from": "any", "to": "Throw",
       "conditions": [{"parameter": "throw", "mode": "trigger"}, {"parameter": "jump", "mode": "trigger"}]}], )" STATES
     "}",
     "transitions[0] (any -> Throw)", "conditions[1].parameter"},
    {"ConditionWithoutMode",
     "{" PARAMETERS
     R"(, "transitions": [{"from": "any", "to": "Throw", "conditions": [{"parameter": "throw"}]}], )" STATES
     "}",
     "transitions[0] (any -> Throw)", "conditions[0].mode"},
    {"UnknownConditionMode", "{" PARAMETERS R"(, "transitions": [{"from": "any", "to": "Throw",
       "conditions": [{"parameter": "health", "mode": "atLeast", "value": 1}]}], )" STATES "}",
     "transitions[0] (any -> Throw)", "conditions[0].mode"},
    {"TriggerModeOnABool", "{" PARAMETERS R"(, "transitions": [{"from": "Idle", "to": "Throw",
       "conditions": [{"parameter": "run", "mode": "trigger"}]}], )" STATES "}",
     "transitions[0] (Idle -> Throw)", "conditions[0].mode"},
    {"IntModeOnATrigger", "{" PARAMETERS R"(, "transitions": [{"from": "Idle", "to": "Throw",
       "conditions": [{"parameter": "throw", "mode": "equals", "value": 1}]}], )" STATES "}",
     "transitions[0] (Idle -> Throw)", "conditions[0].mode"},
    {"BoolModeOnAnInt", "{" PARAMETERS R"(, "transitions": [{"from": "Idle", "to": "Throw",
       "conditions": [{"parameter": "health", "mode": "true"}]}], )" STATES "}",
     "transitions[0] (Idle -> Throw)", "conditions[0].mode"},
    {"IntConditionWithoutValue", "{" PARAMETERS R"(, "transitions": [{"from": "any", "to": "Idle",
       "conditions": [{"parameter": "health", "mode": "equals"}]}], )" STATES "}",
     "transitions[0] (any -> Idle)", "conditions[0].value"},
    {"IntConditionValueNotAnInteger", "{" PARAMETERS R"(, "transitions": [{"from": "any", "to": "Idle",
       "conditions": [{"parameter": "health", "mode": "less", "value": "0"}]}], )" STATES "}",
     "transitions[0] (any -> Idle)", "conditions[0].value"},
    {"ValueOnABoolCondition", "{" PARAMETERS R"(, "transitions": [{"from": "Idle", "to": "Throw",
       "conditions": [{"parameter": "run", "mode": "true", "value": 1}]}], )" STATES "}",
     "transitions[0] (Idle -> Throw)", "conditions[0].value"},
};

#undef STATES
#undef PARAMETERS

// ValuesIn copies the rows, so adding a row to the table is enough to add a test.
INSTANTIATE_TEST_SUITE_P(AnimatorControllerAsset, AnimatorControllerAssetBadContent,
                         testing::ValuesIn(kBadContentCases),
                         [](const testing::TestParamInfo<BadContentCase>& testCase) {
                           // Gives full names such as
                           // AnimatorControllerAsset/AnimatorControllerAssetBadContent.IsRejectedNamingFileObjectAndField/ZeroLength,
                           // which can be picked with a filter. A second row with the same name
                           // would be refused by GoogleTest.
                           return testCase.param.name;
                         });

}  // namespace
}  // namespace engine
