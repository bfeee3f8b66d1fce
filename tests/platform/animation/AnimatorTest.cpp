/*
 * Drives an Animator through JSON-authored controllers and checks states, parameters, transitions
 * and raised events. A controller is parsed once into a shared const asset, and the Animator built
 * on it holds the changing state: parameter values, current state and time. The usual test sets
 * parameters, advances by a chosen step and compares what the sink recorded with the expected
 * method names. The expectations fix the order inside one step: the clip plays and raises its
 * events first, then transitions are checked, and a state entered that way starts at time 0. That
 * is why many tests spend one Play(1) just to enter a state before timing begins.
 */
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Methods = std::vector<std::string>;

// Collects event names in the order they arrive, so a test can compare both content and order with
// one EXPECT_EQ.
class RecordingSink : public AnimationEventSink {
 public:
  // The view is copied into a std::string, so the record does not depend on how long the caller's
  // text lives.
  void OnAnimationEvent(std::string_view method) override { m_Raised.emplace_back(method); }
  // Events raised since the last call.
  Methods Take() { return std::exchange(m_Raised, {}); }

 private:
  // Grows across steps until Take() swaps in an empty list; a test that skips Take() sees earlier
  // events mixed with later ones.
  Methods m_Raised;
};

// A trainer-like controller. Clip lengths and event times are exact in binary
// so that sums of steps land exactly on them.
const char* const kTrainerController = R"({
  "parameters": [{"name": "moving", "type": "bool"},
                 {"name": "health", "type": "int", "default": 100},
                 {"name": "throw", "type": "trigger"},
                 {"name": "cheer", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1.0, "loop": true},
    {"name": "Run", "length": 0.5, "loop": true,
     "events": [{"time": 0.0, "method": "FootLeft"}, {"time": 0.25, "method": "FootRight"}]},
    {"name": "Throw", "length": 0.75,
     "events": [{"time": 0.375, "method": "ThrowBall"}, {"time": 0.125, "method": "ThrowStart"},
                {"time": 0.75, "method": "EndThrow"}]},
    {"name": "Cheer", "length": 0.5, "events": [{"time": 0.0, "method": "CheerStart"}]},
    {"name": "Die", "length": 1.0, "events": [{"time": 1.0, "method": "Died"}]}
  ],
  "transitions": [
    {"from": "any", "to": "Die", "conditions": [{"parameter": "health", "mode": "less", "value": 1}]},
    {"from": "any", "to": "Throw", "conditions": [{"parameter": "throw", "mode": "trigger"},
                                                  {"parameter": "health", "mode": "greater", "value": 0}]},
    {"from": "Idle", "to": "Cheer", "conditions": [{"parameter": "cheer", "mode": "trigger"}]},
    {"from": "Cheer", "to": "Idle", "hasExitTime": true},
    {"from": "Throw", "to": "Idle", "hasExitTime": true, "duration": 0.1},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "moving", "mode": "true"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "moving", "mode": "false"}]}
  ]
})";

// A power of two is exact in a float, so 48 of these steps sum to exactly 0.75. Tests that count
// frames up to an event or a clip end rely on this; a step such as 1/60 would drift and shift them
// by a frame.
constexpr float kFrame = 1.0f / 64.0f;

// Malformed JSON throws from parse() before the controller loader runs. The second argument is a
// label in place of a file name, as nothing is read from disk.
std::shared_ptr<const AnimatorControllerAsset> Load(const char* json) {
  return AnimatorControllerAsset::Load(nlohmann::json::parse(json), "test.anim.json");
}

// Each test gets a fresh fixture, so parameters and recorded events do not carry over between
// tests.
class AnimatorTest : public testing::Test {
 protected:
  // Advances in steps of `step` seconds, `count` times.
  void Play(int count, float step = kFrame) {
    // Events from all the steps gather in the same sink, so one Take() after Play() returns them
    // as a single sequence.
    for (int i = 0; i < count; ++i) animator.Advance(step, sink);
  }

  Animator animator{Load(kTrainerController)};
  RecordingSink sink;
};

// Nothing is advanced here, so these are the values right after construction. Index 0 matches Idle
// being the first state listed.
TEST_F(AnimatorTest, StartsInTheDefaultStateWithAuthoredDefaults) {
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_EQ(animator.CurrentState(), 0u);
  EXPECT_EQ(animator.StateTime(), 0.0f);
  EXPECT_EQ(animator.GetInteger("health"), 100);
  EXPECT_FALSE(animator.GetBool("moving"));
  EXPECT_FALSE(animator.IsTriggerSet("throw"));
}

// Setters report a rejected name or type by returning false, and getters fall back to false or 0.
// Nothing throws, so callers must check the result if they care.
TEST_F(AnimatorTest, UnknownNamesAndOtherTypesAreIgnored) {
  EXPECT_TRUE(animator.HasParameter("cheer"));
  EXPECT_FALSE(animator.HasParameter("jump"));
  EXPECT_FALSE(animator.SetBool("jump", true));
  EXPECT_FALSE(animator.GetBool("jump"));
  EXPECT_FALSE(animator.SetInteger("jump", 3));
  EXPECT_EQ(animator.GetInteger("jump"), 0);
  EXPECT_FALSE(animator.SetTrigger("jump"));
  EXPECT_FALSE(animator.IsTriggerSet("jump"));

  EXPECT_FALSE(animator.SetBool("health", true));
  EXPECT_FALSE(animator.SetInteger("moving", 1));
  EXPECT_FALSE(animator.SetTrigger("moving"));
  EXPECT_FALSE(animator.GetBool("throw"));
  // The rejected writes above must also leave the stored values alone: health keeps its authored
  // 100 and moving stays false.
  EXPECT_EQ(animator.GetInteger("health"), 100);
  EXPECT_FALSE(animator.GetBool("moving"));

  // With four parameters the valid indices are 0 to 3, so this is 4, the first invalid one.
  const std::size_t pastTheEnd = animator.Controller().Parameters().size();
  EXPECT_FALSE(animator.SetTrigger(pastTheEnd));
  EXPECT_FALSE(animator.IsTriggerSet(pastTheEnd));
  EXPECT_EQ(animator.GetInteger(pastTheEnd), 0);
}

TEST_F(AnimatorTest, IndexAndNameAccessReachTheSameParameter) {
  // Dereferencing without a check is fine only because these names are in the controller above.
  // Writes then go in by index and are read back by name, or the reverse.
  const std::size_t health = *animator.Controller().FindParameter("health");
  const std::size_t moving = *animator.Controller().FindParameter("moving");
  const std::size_t cheer = *animator.Controller().FindParameter("cheer");
  EXPECT_TRUE(animator.SetInteger(health, -7));
  EXPECT_EQ(animator.GetInteger("health"), -7);
  EXPECT_TRUE(animator.SetBool("moving", true));
  EXPECT_TRUE(animator.GetBool(moving));
  EXPECT_TRUE(animator.SetTrigger(cheer));
  EXPECT_TRUE(animator.IsTriggerSet("cheer"));
  EXPECT_TRUE(animator.ResetTrigger("cheer"));
  EXPECT_FALSE(animator.IsTriggerSet(cheer));
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionUsesIt) {
  animator.SetBool("moving", true);
  Play(1);
  ASSERT_EQ(animator.CurrentStateName(), "Run");

  animator.SetTrigger("cheer");  // only Idle leads to Cheer
  // Thirty frames are almost one loop of Run, with no transition in that state asking for cheer.
  Play(30);
  EXPECT_EQ(animator.CurrentStateName(), "Run");
  EXPECT_TRUE(animator.IsTriggerSet("cheer"));

  animator.SetBool("moving", false);
  // A step takes at most one transition here: this one goes from Run to Idle, and although cheer
  // is already set, Idle's own transition to Cheer has to wait for the next step.
  Play(1);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_TRUE(animator.IsTriggerSet("cheer")) << "the Run -> Idle transition does not use it";

  Play(1);
  EXPECT_EQ(animator.CurrentStateName(), "Cheer");
  EXPECT_FALSE(animator.IsTriggerSet("cheer"));
}

// A trigger is consumed by a transition being taken, not by being tested. Die has no transitions
// of its own, and the one from any state to Throw fails on health, so throw stays pending through
// all ten steps.
TEST_F(AnimatorTest, TriggerStaysSetWhileTheRestOfItsTransitionFails) {
  animator.SetInteger("health", 0);
  Play(1);
  ASSERT_EQ(animator.CurrentStateName(), "Die");
  animator.SetTrigger("throw");  // the throw also needs health above 0
  Play(10);
  EXPECT_EQ(animator.CurrentStateName(), "Die");
  EXPECT_TRUE(animator.IsTriggerSet("throw"));
}

// Both calls happen before a step runs, so no transition check ever sees the trigger.
TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTransition) {
  animator.SetTrigger("throw");
  animator.ResetTrigger("throw");
  Play(1);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, EventsAreRaisedWhenTheClipReachesTheirTimes) {
  animator.SetTrigger("throw");
  // This step is spent in Idle. None of it carries over into Throw, so the clip times below count
  // from exactly 0.
  Play(1);
  ASSERT_EQ(animator.CurrentStateName(), "Throw");
  EXPECT_EQ(animator.StateTime(), 0.0f) << "a state is entered at time 0";
  EXPECT_TRUE(sink.Take().empty());

  struct Step {
    float dt;
    Methods expected;
  };
  // Each entry continues from the last, and the trailing comments give the running clip time. The
  // sequence covers landing exactly on an event, passing one mid-step and steps that reach none.
  // It stops at 0.6875, short of EndThrow at 0.75.
  const Step steps[] = {
      {0.0625f, {}},              // 0.0625
      {0.0625f, {"ThrowStart"}},  // 0.125: on the event's time
      {0.125f, {}},               // 0.25
      {0.1875f, {"ThrowBall"}},   // 0.4375: passed it
      {0.25f, {}},                // 0.6875
  };
  for (const Step& step : steps) {
    animator.Advance(step.dt, sink);
    EXPECT_EQ(sink.Take(), step.expected) << "at " << animator.StateTime() << " s";
  }
}

// The controller lists ThrowBall (0.375) before ThrowStart (0.125), so the expected order shows
// that events go by time and not by their place in the JSON. The step ends exactly on the clip
// length, which still includes EndThrow.
TEST_F(AnimatorTest, OneLargeStepRaisesEveryEventPassedInClipOrder) {
  animator.SetTrigger("throw");
  Play(1);
  animator.Advance(0.75f, sink);
  EXPECT_EQ(sink.Take(), (Methods{"ThrowStart", "ThrowBall", "EndThrow"}));
}

// CheerStart arrives in the same step that enters Cheer, not in the one after it.
TEST_F(AnimatorTest, EventsAtTimeZeroAreRaisedOnEnteringTheState) {
  animator.SetTrigger("cheer");
  Play(1);
  EXPECT_EQ(animator.CurrentStateName(), "Cheer");
  EXPECT_EQ(sink.Take(), (Methods{"CheerStart"}));
}

TEST(AnimatorStart, TheDefaultStateRaisesItsTimeZeroEventsOnTheFirstAdvance) {
  // No defaultState is given, so the controller starts in its only state.
  Animator animator(Load(R"({"states": [{"name": "Spawn", "length": 1,
                                         "events": [{"time": 0, "method": "SpawnedAnimEvent"}]}]})"));
  RecordingSink sink;
  // A step of zero length still raises the events at time 0. The 2 s step after it runs past the
  // end of this non-looping clip and must not raise the event again.
  animator.Advance(0.0f, sink);
  EXPECT_EQ(sink.Take(), (Methods{"SpawnedAnimEvent"}));
  animator.Advance(2.0f, sink);
  EXPECT_TRUE(sink.Take().empty());
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheClipToPlayOut) {
  animator.SetTrigger("throw");
  Play(1);
  // Entering took a separate step, so the clip is one frame short of its end, and an exit time
  // left out of the JSON means the full clip length here.
  Play(47);  // 47/64 s of a 48/64 s clip
  EXPECT_EQ(animator.CurrentStateName(), "Throw");
  // Reaches 48/64 = 0.75 s: EndThrow is raised, then the transition is taken. The authored
  // duration of 0.1 does not delay the change, as Idle is already current at time 0.
  Play(1);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_EQ(animator.StateTime(), 0.0f);
  EXPECT_EQ(sink.Take(), (Methods{"ThrowStart", "ThrowBall", "EndThrow"}))
      << "the end event comes before leaving";
}

// The exit time is a lower bound, not a single moment. Once 0.5 has been passed, the condition is
// tested on every step, so go at 0.75 leaves at 0.875 instead of waiting for 0.5 to come round in
// the next loop.
TEST(AnimatorExitTime, ConditionsAreCheckedFromTheExitTimeOn) {
  const auto controller = Load(R"({
    "parameters": [{"name": "go", "type": "bool"}],
    "states": [{"name": "Wave", "length": 1, "loop": true}, {"name": "Rest", "length": 1}],
    "transitions": [{"from": "Wave", "to": "Rest", "hasExitTime": true, "exitTime": 0.5,
                     "conditions": [{"parameter": "go", "mode": "true"}]}]})");
  struct Case {
    float goAt;      // clip seconds at which "go" becomes true
    float leavesAt;  // clip seconds at the end of the step that leaves Wave
  };
  for (const Case& c : {Case{0.0f, 0.5f}, Case{0.25f, 0.5f}, Case{0.75f, 0.875f}, Case{1.5f, 1.625f}}) {
    Animator animator(controller);
    RecordingSink sink;
    float time = 0.0f;
    // The 3 s limit ends the loop if the transition is never taken, and the comparison below then
    // fails.
    while (animator.CurrentStateName() == "Wave" && time < 3.0f) {
      // Set before the step, so the change is seen by the step ending 0.125 s later: go at 1.5
      // leaves at 1.625. Before the exit time it makes no difference, and both early cases leave
      // at 0.5.
      if (time >= c.goAt) animator.SetBool("go", true);
      animator.Advance(0.125f, sink);
      time += 0.125f;
    }
    EXPECT_EQ(time, c.leavesAt) << "go at " << c.goAt;
  }
}

// After steps that take nothing, the transition is still taken on the very step
// that first allows it: the one after a parameter changes, or the one reaching the exit time.
TEST(AnimatorWaiting, TakesATransitionOnTheFirstStepThatAllowsIt) {
  // Three ways out of Wave: Jump from any state on level, Rest from 2.5 lengths on if go is set,
  // and Rest without conditions at 4 lengths. The last one bounds the wait, so a case where
  // nothing changes still leaves at step 32.
  const auto controller = Load(R"({
    "parameters": [{"name": "go", "type": "bool"}, {"name": "level", "type": "int"}],
    "states": [{"name": "Wave", "length": 1, "loop": true}, {"name": "Rest", "length": 1},
               {"name": "Jump", "length": 1}],
    "transitions": [{"from": "any", "to": "Jump", "conditions": [{"parameter": "level", "mode": "equals", "value": 3}]},
                    {"from": "Wave", "to": "Rest", "hasExitTime": true, "exitTime": 2.5,
                     "conditions": [{"parameter": "go", "mode": "true"}]},
                    {"from": "Wave", "to": "Rest", "hasExitTime": true, "exitTime": 4}]})");
  struct Case {
    int goAtStep;      // step before which "go" becomes true (-1: never)
    int levelAtStep;   // step before which "level" becomes 3 (-1: never)
    int leavesAtStep;  // the step that leaves Wave
    const char* to;
  };
  // Steps of 1/8 s: the exit times 2.5 and 4 are steps 20 and 32.
  for (const Case& c : {Case{-1, -1, 32, "Rest"}, Case{0, -1, 20, "Rest"}, Case{26, -1, 26, "Rest"},
                        Case{-1, 7, 7, "Jump"}, Case{-1, 31, 31, "Jump"}, Case{25, 25, 25, "Jump"}}) {
    Animator animator(controller);
    RecordingSink sink;
    int step = 1;
    // Steps count from 1, so step n ends at n/8 s. The cap of 40 lies past the last expected exit
    // at 32; if Wave is never left, step ends at 41 and matches no case.
    for (; step <= 40; ++step) {
      animator.SetBool("go", false);  // the same value again changes nothing
      // Keeps go on from its step onwards. A case with goAtStep 0 has it on from the first step,
      // yet leaves only at step 20, when the exit time is reached.
      if (step == c.goAtStep || (c.goAtStep >= 0 && step > c.goAtStep)) animator.SetBool("go", true);
      // A value changed and changed back before the step is not seen.
      animator.SetInteger("level", 3);
      // Overwrites the 3 written just above. If that passing value were noticed, every case would
      // jump on step 1. With go and level both changing at step 25, Jump wins because transitions
      // from any state come first.
      animator.SetInteger("level", step >= c.levelAtStep && c.levelAtStep >= 0 ? 3 : 0);
      animator.Advance(0.125f, sink);
      if (animator.CurrentStateName() != "Wave") break;
    }
    EXPECT_EQ(step, c.leavesAtStep) << "go at " << c.goAtStep << ", level at " << c.levelAtStep;
    EXPECT_EQ(animator.CurrentStateName(), c.to) << "go at " << c.goAtStep << ", level at " << c.levelAtStep;
  }
}

TEST(AnimatorExitTime, WithoutConditionsFiresAtTheExitTimeOfALoopingClip) {
  Animator animator(Load(R"({
    "states": [{"name": "Idle", "length": 0.5, "loop": true}, {"name": "Fidget", "length": 1}],
    "transitions": [{"from": "Idle", "to": "Fidget", "hasExitTime": true, "exitTime": 3}]})"));
  RecordingSink sink;
  animator.Advance(1.25f, sink);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2.5f);
  animator.Advance(0.25f, sink);
  EXPECT_EQ(animator.CurrentStateName(), "Fidget");
}

TEST_F(AnimatorTest, HealthZeroStartsDyingAndTheEndOfTheClipRaisesDied) {
  animator.SetInteger("health", 50);
  // Health has changed but 50 is not below 1, so the change alone must not start the transition.
  Play(4);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");

  animator.SetInteger("health", 0);
  Play(1);
  EXPECT_EQ(animator.CurrentStateName(), "Die");
  // Die was entered at time 0 by the previous step, so this reaches 63/64 s, one frame before Died
  // at 1.0.
  Play(63);
  EXPECT_TRUE(sink.Take().empty());
  Play(1);
  EXPECT_EQ(sink.Take(), (Methods{"Died"}));
  // Two more seconds with health still at 0, so the condition for Die holds throughout. State time
  // keeps running past the 1 s clip and reaches 3.0.
  Play(128);
  EXPECT_EQ(animator.CurrentStateName(), "Die") << "a non-trigger any-state transition does not re-enter";
  EXPECT_FLOAT_EQ(animator.StateTime(), 3.0f);
  EXPECT_TRUE(sink.Take().empty()) << "a non-looping clip raises its events once";
}

TEST_F(AnimatorTest, BoolConditionsMoveBetweenIdleAndRun) {
  animator.SetBool("moving", true);
  Play(1);
  EXPECT_EQ(animator.CurrentStateName(), "Run");
  Play(8);
  EXPECT_EQ(animator.CurrentStateName(), "Run");
  animator.SetBool("moving", false);
  Play(1);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

// All three transitions could be taken from Idle in this step. Throw wins, and cheer stays pending
// because its transition was not the one used.
TEST_F(AnimatorTest, AnyStateTransitionsAreCheckedBeforeTheCurrentStates) {
  animator.SetBool("moving", true);
  animator.SetTrigger("throw");
  animator.SetTrigger("cheer");
  Play(1);
  EXPECT_EQ(animator.CurrentStateName(), "Throw");
  EXPECT_FALSE(animator.IsTriggerSet("throw"));
  EXPECT_TRUE(animator.IsTriggerSet("cheer")) << "only the transition taken consumes its triggers";
}

TEST_F(AnimatorTest, AnyStateTransitionsKeepAuthoredOrder) {
  animator.SetInteger("health", 0);
  animator.SetTrigger("throw");
  Play(1);
  EXPECT_EQ(animator.CurrentStateName(), "Die");
}

// Unlike Die, which health holds without re-entering, a transition using a trigger may lead from a
// state back to itself.
TEST_F(AnimatorTest, SettingATriggerAgainRestartsTheStateItLeadsTo) {
  animator.SetTrigger("throw");
  Play(1);
  animator.Advance(0.25f, sink);
  EXPECT_EQ(sink.Take(), (Methods{"ThrowStart"}));

  animator.SetTrigger("throw");
  // Clip time goes from 0.25 to 0.375, so ThrowBall is raised before the trigger puts the state
  // back to 0.
  animator.Advance(0.125f, sink);
  EXPECT_EQ(sink.Take(), (Methods{"ThrowBall"})) << "the step is played before the restart";
  EXPECT_EQ(animator.CurrentStateName(), "Throw");
  EXPECT_EQ(animator.StateTime(), 0.0f);

  // The restarted clip raises its events afresh: 0.5 s passes 0.125 and 0.375 but not 0.75.
  animator.Advance(0.5f, sink);
  EXPECT_EQ(sink.Take(), (Methods{"ThrowStart", "ThrowBall"}));
}

TEST_F(AnimatorTest, LoopingClipRaisesEachEventOncePerLoop) {
  animator.SetBool("moving", true);
  Play(1);
  EXPECT_EQ(sink.Take(), (Methods{"FootLeft"}));
  // Events fall at 0.25, 0.5, 0.75 and 1.0 s. FootLeft, at clip time 0, is raised each time the
  // clip wraps, including the wrap that ends this second.
  Play(64);  // one second: two loops of Run
  EXPECT_EQ(sink.Take(), (Methods{"FootRight", "FootLeft", "FootRight", "FootLeft"}));
}

TEST_F(AnimatorTest, LargeStepOnALoopingClipRaisesEveryLoopInOrder) {
  animator.SetBool("moving", true);
  Play(1);
  sink.Take();
  // Covers 2.25 loops of 0.5 s. The last event passed is FootLeft at 1.0 s; the next FootRight is
  // due at 1.25 s. Normalized time keeps the whole loops, so it reads 2.25 and not 0.25.
  animator.Advance(1.125f, sink);
  EXPECT_EQ(sink.Take(), (Methods{"FootRight", "FootLeft", "FootRight", "FootLeft"}));
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 2.25f);
}

TEST_F(AnimatorTest, HugeStepIsBoundedAndKeepsTheClipPosition) {
  animator.SetBool("moving", true);
  Play(1);
  sink.Take();
  // Two million loops of Run would mean about four million events, so the number raised must be
  // capped. The skipped loops still count for position: 1.0e6 s is a whole number of loops, which
  // leaves the clip at its start, and a further 0.25 s lands on FootRight.
  animator.Advance(1.0e6f, sink);
  const std::size_t raised = sink.Take().size();
  EXPECT_GT(raised, 0u);
  EXPECT_LE(raised, 40u);
  animator.Advance(0.25f, sink);
  EXPECT_EQ(sink.Take(), (Methods{"FootRight"})) << "still in step with the clip";
}

TEST_F(AnimatorTest, NegativeAndInvalidStepsDoNothing) {
  animator.SetBool("moving", true);
  Play(1);
  sink.Take();
  // A NaN or infinity added to the state time would stay there for good, so such steps have to be
  // dropped before they reach it.
  for (float dt : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    animator.Advance(dt, sink);
  }
  EXPECT_EQ(animator.StateTime(), 0.0f);
  EXPECT_TRUE(sink.Take().empty());
}

// The step a frame's animators share is the one each Advance(dt) takes alone.
TEST(AnimatorStep, TheSharedStepIsTheOneAdvanceTakes) {
  // Covers an ordinary frame, a step that is not exact in binary, both zeros, a negative step, the
  // smallest positive float and the non-finite values.
  for (float dt : {kFrame, 0.3f, 0.0f, -0.0f, -1.0f, std::numeric_limits<float>::denorm_min(),
                   std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()}) {
    const double step = Animator::StepOf(dt);
    // A finite positive step passes through unchanged, merely widened to double, even at the
    // smallest float; the rest become 0.
    EXPECT_EQ(step, std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) : 0.0) << dt;
    Animator alone(Load(kTrainerController));
    Animator shared(Load(kTrainerController));
    RecordingSink aloneSink;
    RecordingSink sharedSink;
    for (int frame = 0; frame < 70; ++frame) {
      if (frame == 3) {
        alone.SetBool("moving", true);
        shared.SetBool("moving", true);
      }
      // Every seventh frame, ten of the 70, uses the dt under test and the others a normal frame.
      // A bad step thus falls between good ones, and a difference it left behind would show in the
      // later events or times.
      alone.Advance(frame % 7 == 0 ? dt : kFrame, aloneSink);
      shared.AdvanceBy(Animator::StepOf(frame % 7 == 0 ? dt : kFrame), sharedSink);
    }
    EXPECT_EQ(sharedSink.Take(), aloneSink.Take()) << dt;
    EXPECT_EQ(shared.StateTime(), alone.StateTime()) << dt;
    EXPECT_EQ(shared.NormalizedTime(), alone.NormalizedTime()) << dt;
    EXPECT_EQ(shared.CurrentStateName(), alone.CurrentStateName()) << dt;
  }
}

// At speed 2, a step of 0.25 s moves the clip by 0.5 s, which is enough to raise Kick, while
// StateTime still reports the 0.25 s spent in the state.
TEST(AnimatorSpeed, StateSpeedScalesTheClipButNotTheStateTime) {
  Animator animator(Load(R"({"states": [{"name": "Dash", "length": 1, "speed": 2,
                                         "events": [{"time": 0.5, "method": "Kick"}]}]})"));
  RecordingSink sink;
  animator.Advance(0.25f, sink);
  EXPECT_EQ(sink.Take(), (Methods{"Kick"}));
  EXPECT_FLOAT_EQ(animator.StateTime(), 0.25f);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
}

TEST(AnimatorEvents, ReceiverMaySetParametersThatTheSameStepSees) {
  const auto controller = Load(R"({
    "parameters": [{"name": "done", "type": "trigger"}],
    "states": [{"name": "Spawn", "length": 1, "events": [{"time": 0.5, "method": "SpawnedAnimEvent"}]},
               {"name": "Idle", "length": 1}],
    "transitions": [{"from": "Spawn", "to": "Idle", "conditions": [{"parameter": "done", "mode": "trigger"}]}]})");
  Animator animator(controller);
  // Calls back into the animator while its Advance() is still running. It holds a reference, so
  // the animator has to outlive it.
  struct Finisher : AnimationEventSink {
    explicit Finisher(Animator& target) : animator(target) {}
    void OnAnimationEvent(std::string_view) override { animator.SetTrigger("done"); }
    Animator& animator;
  } finisher(animator);
  // Lands on the event at 0.5 s. The trigger set by the receiver is seen by the transition check
  // later in the same step, so Idle is reached without a second Advance().
  animator.Advance(0.5f, finisher);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

// A null controller is refused in the constructor, so the failure shows up there and not in a
// later Advance().
TEST(AnimatorConstruction, RejectsAMissingController) {
  EXPECT_THROW(Animator(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace engine
