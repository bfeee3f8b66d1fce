/*
 * Runs animators inside a real scene and checks their states, their parameters and the animation
 * events they call on other components. The fixture registers the component types, installs the
 * animation system, makes a new scene and writes a shared controller, in that order. Tests then
 * spawn objects from JSON templates, set parameters, run frames of a fixed length and compare the
 * current state and a journal of received calls. Parameterized tests cover controllers and
 * receivers that must be refused at load, and animators that are switched off.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/animation/AnimationSetup.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/animation/AnimatorControllerCache.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/TypeRegistry.h"
#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

// Frames of 1/64 s: clip times and sums of frames are exact in binary.
constexpr float kFrame = 1.0f / 64.0f;

// A zurling that walks and throws: the trigger "throw" is taken from Idle
// only, so that it waits while the zurling walks.
const char* const kZurlingController = R"({
  "parameters": [{"name": "moving", "type": "bool"},
                 {"name": "throw", "type": "trigger"},
                 {"name": "balls", "type": "int", "default": 3}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1.0, "loop": true},
    {"name": "Walk", "length": 0.5, "loop": true},
    {"name": "Throw", "length": 0.5,
     "events": [{"time": 0.125, "method": "ThrowStart"}, {"time": 0.25, "method": "ThrowBall"}]}
  ],
  "transitions": [
    {"from": "Idle", "to": "Throw", "conditions": [{"parameter": "throw", "mode": "trigger"}]},
    {"from": "Throw", "to": "Idle", "hasExitTime": true},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "moving", "mode": "true"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "moving", "mode": "false"}]}
  ]
})";

// One received event. Times are compared exactly, which works because the frame length and the
// event times are sums of powers of two.
struct Call {
  std::string receiver;
  std::string method;
  double gameTime = 0.0;  // seconds since the application started
  friend bool operator==(const Call&, const Call&) = default;
};

// Found by GoogleTest through the type's namespace; it makes a differing journal readable in a
// failure message.
void PrintTo(const Call& call, std::ostream* out) {
  *out << call.receiver << "." << call.method << "@" << call.gameTime;
}

// Receives both throw events and writes them into a journal owned by the test.
class Thrower : public engine::Component {
 public:
  // These names are what the controller's "method" entries are matched with; an event without a
  // matching method on the object makes the load fail.
  static void Describe(engine::Fields<Thrower>& f) {
    f.Method("ThrowStart", &Thrower::ThrowStart).Method("ThrowBall", &Thrower::ThrowBall);
  }
  void ThrowStart() {
    Note("ThrowStart");
    // Destroys the object that owns this component while the animator is still calling its events.
    // It has to stay the last statement, since no member may be touched afterwards.
    if (destroyOnThrowStart) GetScene().DestroyImmediate(&Owner());
  }
  void ThrowBall() { Note("ThrowBall"); }

  // Not owned. Null until the test sets it after spawning, and calls are not noted while it is
  // null.
  std::vector<Call>* journal = nullptr;
  bool destroyOnThrowStart = false;

 private:
  void Note(const char* method) {
    // Takes the time from the current application, so the journal shows the game time of the frame
    // that delivered the event, not the event's time in the clip.
    if (journal) journal->push_back({"Thrower", method, engine::Application::Current().Clock().TimeSinceStart()});
  }
};

// Receives only the ball; declares one event of the controller.
class BallCounter : public engine::Component {
 public:
  // Leaves ThrowStart out, so an object with this controller needs another component to receive
  // it.
  static void Describe(engine::Fields<BallCounter>& f) { f.Method("ThrowBall", &BallCounter::ThrowBall); }
  void ThrowBall() {
    if (journal) journal->push_back({"BallCounter", "ThrowBall", engine::Application::Current().Clock().TimeSinceStart()});
  }
  std::vector<Call>* journal = nullptr;
};

// The target of a pointer the test relies on; a null one ends the test with an error.
template <class T>
T& Must(T* pointer) {
  // Throws because GoogleTest's ASSERT macros work only in functions returning void, and this one
  // has to return a reference.
  if (!pointer) throw std::logic_error("expected an object where there is none");
  return *pointer;
}

// The object's component of type T; a missing one ends the test with an error.
template <class T>
T& Get(const engine::GameObject& object) {
  return Must(object.GetComponent<T>());
}

// Builds a template's JSON. The components are a comma-separated list without brackets, while the
// children are a complete array with them.
std::string Zurling(const std::string& components, const std::string& children = "[]") {
  return R"({"root": {"name": "Zurling", "components": [)" + components + R"(], "children": )" + children + "}}";
}

// The path must be the one under which the fixture writes the shared controller.
constexpr const char* kAnimator = R"({"type": "Animator", "Controller": "animation/Zurling"})";

// Base of the tests here that need the animation system; each test gets a fresh application and
// journal.
class AnimatorScene : public testing::Test {
 protected:
  AnimatorScene() {
    engine::RegisterAnimationComponents(t.App().Types());
    t.App().Types().Register<Thrower>("Thrower");
    t.App().Types().Register<BallCounter>("BallCounter");
    engine::InstallAnimationSystem(t.App());
    t.App().LoadEmptyScene();  // the first scene was made before the system was installed
    t.WriteAsset("animation/Zurling", kZurlingController);
  }

  // A copy of the template written to `path`, placed at the root of the scene.
  engine::GameObject& Spawn(const std::string& path, const std::string& json) {
    // Writing to a path already used replaces the file, so a test can spawn the same template
    // several times.
    t.WriteAsset(path, json);
    return Must(t.Scene().Instantiate(t.App().Assets().LoadTemplate(path)));
  }
  // A zurling with its animator and a Thrower that writes into the journal.
  engine::GameObject& SpawnThrower(const std::string& path) {
    engine::GameObject& zurling = Spawn(path, Zurling(std::string(kAnimator) + R"(, {"type": "Thrower"})"));
    // Set only now because a pointer cannot come from the JSON, so events during the spawn itself
    // would not be noted.
    Get<Thrower>(zurling).journal = &journal;
    return zurling;
  }
  engine::AnimationSystem& System() { return Must(t.Scene().GetSystem<engine::AnimationSystem>()); }
  double Now() { return t.App().Clock().TimeSinceStart(); }

  // Members are destroyed in reverse order, so this has to stay declared before t.
  std::vector<Call> journal;  // outlives the scene
  TestApp t;
};

TEST_F(AnimatorScene, ParametersAndStateAreReadableAfterLoad) {
  auto& animator = Get<engine::AnimatorComponent>(SpawnThrower("zurling"));
  ASSERT_TRUE(animator.HasController());
  // No frame has run yet: the controller is loaded and its default state entered while the object
  // is instantiated.
  EXPECT_EQ(animator.ControllerPath(), "animation/Zurling");
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_TRUE(animator.HasParameter("balls"));
  EXPECT_FALSE(animator.HasParameter("jump"));
  EXPECT_EQ(animator.GetInteger("balls"), 3);
  EXPECT_TRUE(animator.SetInteger("balls", 2));
  EXPECT_EQ(animator.GetInteger("balls"), 2);
  EXPECT_FALSE(animator.SetBool("balls", true));  // another type: ignored
  EXPECT_FALSE(animator.SetTrigger("jump"));      // unknown: ignored
}

TEST_F(AnimatorScene, ParameterIndexesFoundByNameReachTheSameParameters) {
  auto& animator = Get<engine::AnimatorComponent>(SpawnThrower("zurling"));
  const auto balls = animator.FindParameter("balls");
  const auto moving = animator.FindParameter("moving");
  const auto throwing = animator.FindParameter("throw");
  // Tests that the optionals hold a value, not the indexes themselves; "moving" has index 0, which
  // is valid.
  ASSERT_TRUE(balls && moving && throwing);
  EXPECT_FALSE(animator.FindParameter("jump"));
  EXPECT_EQ(animator.GetInteger(*balls), 3);
  EXPECT_TRUE(animator.SetInteger(*balls, 5));
  EXPECT_EQ(animator.GetInteger("balls"), 5);
  EXPECT_TRUE(animator.SetBool(*moving, true));
  EXPECT_TRUE(animator.GetBool("moving"));
  EXPECT_TRUE(animator.GetBool(*moving));
  // Another type or an index past the last: ignored, as an unknown name is.
  EXPECT_FALSE(animator.SetBool(*balls, true));
  EXPECT_FALSE(animator.SetInteger(*moving, 2));
  EXPECT_FALSE(animator.SetTrigger(99));
  // A getter has no way to report a bad index, so its 0 looks the same as a stored 0.
  EXPECT_EQ(animator.GetInteger(99), 0);
  // The refused calls above have left the stored value alone.
  EXPECT_EQ(animator.GetInteger("balls"), 5);
  // Leaves the trigger's transition as the only one out of Idle that can be taken.
  animator.SetBool(*moving, false);
  EXPECT_TRUE(animator.SetTrigger(*throwing));
  t.Frames(1, kFrame);
  EXPECT_EQ(animator.CurrentStateName(), "Throw");
}

TEST_F(AnimatorScene, TriggerWaitsUntilItsOwnTransitionTakesIt) {
  auto& animator = Get<engine::AnimatorComponent>(SpawnThrower("zurling"));
  animator.SetBool("moving", true);
  t.Frames(1, kFrame);
  ASSERT_EQ(animator.CurrentStateName(), "Walk");

  animator.SetTrigger("throw");
  t.Frames(10, kFrame);  // no transition out of Walk uses it
  EXPECT_EQ(animator.CurrentStateName(), "Walk");
  // A trigger is cleared by the transition that uses it, not by the passing of frames.
  EXPECT_TRUE(animator.IsTriggerSet("throw"));

  animator.SetBool("moving", false);
  t.Frames(1, kFrame);  // one transition per frame: back to Idle, the trigger still set
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_TRUE(animator.IsTriggerSet("throw"));

  t.Frames(1, kFrame);
  EXPECT_EQ(animator.CurrentStateName(), "Throw");
  EXPECT_FALSE(animator.IsTriggerSet("throw"));

  // 40 frames are 0.625 s, more than the 0.5 s of the clip, so the throw has ended and Idle has
  // had time to start another if the trigger were still set.
  t.Frames(40, kFrame);  // the throw ends and is not repeated
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  // One ThrowStart and one ThrowBall, so a single throw was played.
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(AnimatorScene, ResetTriggerCancelsAThrowNotYetTaken) {
  auto& animator = Get<engine::AnimatorComponent>(SpawnThrower("zurling"));
  EXPECT_TRUE(animator.SetTrigger("throw"));
  EXPECT_TRUE(animator.ResetTrigger("throw"));
  // One frame would be enough to take the transition if the trigger were still set.
  t.Frames(5, kFrame);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_TRUE(journal.empty());
}

TEST_F(AnimatorScene, EventsCallEveryReceiverOfTheObjectAtTheirClipTimes) {
  // A disabled receiver is called too; the child's BallCounter is on another object and is not.
  engine::GameObject& zurling = Spawn(
      "zurling", Zurling(std::string(kAnimator) + R"(, {"type": "Thrower"}, {"type": "BallCounter", "enabled": false})",
                         R"([{"name": "Hand", "components": [{"type": "BallCounter"}]}])"));
  Get<Thrower>(zurling).journal = &journal;
  Get<BallCounter>(zurling).journal = &journal;
  // The child gets the journal as well, so that a call reaching it by mistake would show up.
  Get<BallCounter>(Must(zurling.GetChild(0))).journal = &journal;
  auto& animator = Get<engine::AnimatorComponent>(zurling);

  // Moves the clock away from zero, so that clip time and game time differ in the comparison
  // below.
  t.Frames(3, kFrame);
  animator.SetTrigger("throw");
  t.Frames(1, kFrame);
  ASSERT_EQ(animator.CurrentStateName(), "Throw");
  // The clip is at 0 at the end of the frame that enters it, so its events are due 8 and 16 frames
  // later. The 20 frames that follow pass both and stay short of the clip's end at 32.
  const double entered = Now();
  t.Frames(20, kFrame);

  // An event with several receivers calls them in the order of the components in the template.
  EXPECT_EQ(journal, (std::vector<Call>{{"Thrower", "ThrowStart", entered + 0.125},
                                        {"Thrower", "ThrowBall", entered + 0.25},
                                        {"BallCounter", "ThrowBall", entered + 0.25}}));
}

TEST_F(AnimatorScene, ObjectsSharingAControllerLoadItOnce) {
  SpawnThrower("zurling");
  SpawnThrower("zurling");
  Spawn("other zurling", Zurling(std::string(kAnimator) + R"(, {"type": "Thrower"})"));
  // Two templates and three objects name the same controller path, which leaves one entry in the
  // cache, while the system counts each animator.
  EXPECT_EQ(t.App().Service<engine::AnimatorControllerCache>().Count(), 1u);
  EXPECT_EQ(System().Count(), 3u);
}

// The two strings are std::string because some cases join their text at run time.
struct MissingReceiverCase {
  const char* name;
  std::string components;
  std::string children;
  const char* missing;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test.
class AnimatorMissingReceiver : public AnimatorScene, public testing::WithParamInterface<MissingReceiverCase> {};

TEST_P(AnimatorMissingReceiver, IsReportedAtLoadWithTheObjectAndTheMethod) {
  const MissingReceiverCase& c = GetParam();
  try {
    Spawn(std::string("zurling ") + c.name, Zurling(c.components, c.children));
    FAIL() << "expected a ContentError";
  } catch (const engine::ContentError& e) {
    // The file is the controller that names the event, not the template; the object is the one
    // lacking the receiver.
    EXPECT_EQ(e.File(), "animation/Zurling");
    EXPECT_EQ(e.Object(), "Zurling");
    EXPECT_NE(std::string(e.what()).find(std::string("no receiver for animation event '") + c.missing + "'"),
              std::string::npos)
        << e.what();
  }
}

// Each event needs a receiver on the animator's own object, so a component on a child does not
// count. When both events lack one, the error is expected to name ThrowStart, the earlier of the
// two.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorMissingReceiver,
    testing::Values(
        MissingReceiverCase{"NoReceiverAtAll", kAnimator, "[]", "ThrowStart"},
        MissingReceiverCase{"OnlyOneOfTheEvents", std::string(kAnimator) + R"(, {"type": "BallCounter"})", "[]",
                            "ThrowStart"},
        MissingReceiverCase{"ReceiverOnAChildOnly", kAnimator,
                            R"([{"name": "Hand", "components": [{"type": "Thrower"}]}])", "ThrowStart"}),
    [](const testing::TestParamInfo<MissingReceiverCase>& test) { return std::string(test.param.name); });

struct BrokenControllerCase {
  const char* name;
  const char* controllerPath;
  const char* fileContents;  // nullptr: no file is written
  const char* expectedFile;
  const char* expectedText;
};

class AnimatorBrokenController : public AnimatorScene, public testing::WithParamInterface<BrokenControllerCase> {};

TEST_P(AnimatorBrokenController, IsReportedAtLoadWithThePathAndTheObject) {
  const BrokenControllerCase& c = GetParam();
  if (c.fileContents) t.WriteAsset(c.controllerPath, c.fileContents);
  const std::string components =
      std::string(R"({"type": "Animator", "Controller": ")") + c.controllerPath + R"("}, {"type": "Thrower"})";
  try {
    // The child is there so that the error has to pick the right object; the animator sits on the
    // root.
    Spawn(std::string("zurling ") + c.name, Zurling(components, R"([{"name": "Hand"}])"));
    FAIL() << "expected a ContentError";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.File(), c.expectedFile);
    EXPECT_EQ(e.Object(), "Zurling");
    // The component's type and its field, joined by a dot, to show where in the template the path
    // was set.
    EXPECT_EQ(e.Field(), "Animator.Controller");
    // The loader's own finding survives in the text. For a controller with no states the loader
    // reports the field "states" and no object; here the object and field are those of the
    // animator, and "states" is looked for in the message.
    EXPECT_NE(std::string(e.what()).find(c.expectedText), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorBrokenController,
    testing::Values(
        BrokenControllerCase{"MissingFile", "animation/Nobody", nullptr, "animation/Nobody", "cannot read"},
        BrokenControllerCase{"MalformedJson", "animation/Broken", "{\"states\": [", "animation/Broken",
                             "malformed JSON"},
        BrokenControllerCase{"InvalidController", "animation/Empty", R"({"states": []})", "animation/Empty",
                             "states"},
        BrokenControllerCase{"PathLeavingAssets", "../outside", nullptr, "../outside", "leaves the assets folder"},
        BrokenControllerCase{"NoControllerSet", "", nullptr, "Empty", "no animation controller set"}),
    [](const testing::TestParamInfo<BrokenControllerCase>& test) { return std::string(test.param.name); });

TEST_F(AnimatorScene, AControllerFileWrittenAfterAFailureLoads) {
  const std::string zurling = Zurling(R"({"type": "Animator", "Controller": "animation/Late"}, {"type": "Thrower"})");
  // The file does not exist yet. The failure must not be kept in the cache, or the second spawn
  // would fail in the same way.
  EXPECT_THROW(Spawn("zurling", zurling), engine::ContentError);
  t.WriteAsset("animation/Late", kZurlingController);
  auto& animator = Get<engine::AnimatorComponent>(Spawn("zurling", zurling));
  EXPECT_TRUE(animator.HasController());
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

// The three switches that must stop an animator: its object, an object above it, or the component
// itself.
enum class SwitchedOff { Object, Parent, Component };

class AnimatorSwitchedOff : public AnimatorScene, public testing::WithParamInterface<SwitchedOff> {};

TEST_P(AnimatorSwitchedOff, DoesNotAdvanceUntilSwitchedBackOn) {
  // Made for each case, so that the cases differ only in what is switched.
  engine::GameObject& parent = Must(t.Scene().CreateObject("Crowd"));
  engine::GameObject& zurling = SpawnThrower("zurling");
  zurling.SetParent(&parent);
  auto& animator = Get<engine::AnimatorComponent>(zurling);
  const auto switchTo = [&](bool on) {
    switch (GetParam()) {
      case SwitchedOff::Object:
        zurling.SetActive(on);
        break;
      case SwitchedOff::Parent:
        parent.SetActive(on);
        break;
      case SwitchedOff::Component:
        animator.SetEnabled(on);
        break;
    }
  };

  animator.SetTrigger("throw");
  t.Frames(1, kFrame);
  ASSERT_EQ(animator.CurrentStateName(), "Throw");
  t.Frames(4, kFrame);  // 1/16 s into the throw
  switchTo(false);
  // The system drops the animator during the switch itself, before another frame runs.
  EXPECT_EQ(System().Count(), 0u);
  // 60 frames are longer than the whole clip, so an animator still advancing would have made both
  // calls and returned to Idle.
  t.Frames(60, kFrame);
  EXPECT_EQ(animator.CurrentStateName(), "Throw");
  EXPECT_TRUE(journal.empty());

  switchTo(true);
  const double resumed = Now();
  t.Frames(4, kFrame);  // picks up where it stopped: ThrowStart is at 1/8 s
  ASSERT_EQ(journal.size(), 1u);
  // The clip stood at 4 frames and 4 more bring it to 8/64 = 1/8 s. The time spent switched off
  // counts only in the game time, not in the clip.
  EXPECT_EQ(journal[0], (Call{"Thrower", "ThrowStart", resumed + 4 * static_cast<double>(kFrame)}));
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorSwitchedOff,
                         testing::Values(SwitchedOff::Object, SwitchedOff::Parent, SwitchedOff::Component),
                         [](const testing::TestParamInfo<SwitchedOff>& test) {
                           // Without a default label, compilers can warn when a new enumerator is
                           // not handled; the return after the switch serves the last case.
                           switch (test.param) {
                             case SwitchedOff::Object:
                               return std::string("InactiveObject");
                             case SwitchedOff::Parent:
                               return std::string("InactiveParent");
                             case SwitchedOff::Component:
                               break;
                           }
                           return std::string("DisabledComponent");
                         });

TEST_F(AnimatorScene, AReceiverDestroyingItsObjectEndsTheStepSafely) {
  engine::GameObject& doomed = SpawnThrower("zurling");
  Get<Thrower>(doomed).destroyOnThrowStart = true;
  engine::GameObject& survivor = SpawnThrower("zurling");  // advanced after the first
  Get<engine::AnimatorComponent>(doomed).SetTrigger("throw");
  Get<engine::AnimatorComponent>(survivor).SetTrigger("throw");
  t.Frames(1, kFrame);
  // The frame before entered Throw at clip time 0. A step of 0.375 s crosses the events at 0.125
  // and 0.25 but not the end at 0.5.
  t.Frames(1, 0.375f);  // passes both events in one step

  // The first zurling's ThrowBall is dropped with it; the second plays on.
  ASSERT_EQ(journal.size(), 3u);
  // The first two calls come from different zurlings: the doomed one, then the survivor, which
  // also makes the third call.
  EXPECT_EQ(journal[0].method, "ThrowStart");
  EXPECT_EQ(journal[1].method, "ThrowStart");
  EXPECT_EQ(journal[2].method, "ThrowBall");
  // The doomed animator left the system in the middle of its own step, so the system must cope
  // with its list changing while it advances the animators.
  EXPECT_EQ(System().Count(), 1u);
  ASSERT_EQ(t.Scene().Roots().size(), 1u);
  EXPECT_EQ(t.Scene().Roots().front().get(), &survivor);
}

// Uses a plain TEST because the fixture would install the system.
TEST(AnimatorSceneWithoutSystem, AwakingAnAnimatorIsRefused) {
  TestApp t;  // InstallAnimationSystem is not called
  engine::RegisterAnimationComponents(t.App().Types());
  t.App().Types().Register<Thrower>("Thrower");
  t.WriteAsset("animation/Zurling", kZurlingController);
  t.WriteAsset("zurling", Zurling(std::string(kAnimator) + R"(, {"type": "Thrower"})"));
  // Controller, template and receiver are all complete, so the absent system is the only reason
  // left for the error.
  EXPECT_THROW(t.Scene().Instantiate(t.App().Assets().LoadTemplate("zurling")), std::logic_error);
}

}  // namespace
