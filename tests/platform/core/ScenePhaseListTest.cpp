// The frame phases call only the components that take part in them, and changes
// made while a phase runs take effect as the lifecycle documents.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/TypeRegistry.h"
#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

using Journal = std::vector<std::string>;

// Notes its Update and runs an optional action from it.
class Updater : public engine::Component {
 public:
  Journal* journal = nullptr;
  std::string tag;
  std::function<void()> onUpdate;
  void Update() override {
    // Needs a journal: there is no null check, so one must be set before the first frame that
    // updates this component.
    journal->push_back(tag);
    if (onUpdate) onUpdate();
  }
};

// Takes part only in LateUpdate and the physics step.
class LateOnly : public engine::Component {
 public:
  int late = 0;
  int fixed = 0;
  void LateUpdate() override { ++late; }
  void FixedUpdate() override { ++fixed; }
};

// Overrides no phase at all.
class Idle : public engine::Component {};

// A second level of inheritance: the Update comes from the parent class.
class DerivedUpdater : public Updater {};

Updater* AddUpdater(engine::Scene& scene, Journal& journal, std::string tag) {
  auto* u = scene.CreateObject(tag)->AddComponent<Updater>();
  u->journal = &journal;
  u->tag = std::move(tag);
  return u;
}

// One change made during a pass, with the tags expected in that same pass and in the one after it;
// name becomes part of the test's name.
struct MidPassCase {
  const char* name;
  // Acts on the three updaters a, b, c (creation order) from a's Update in the second frame.
  std::function<void(Updater& a, Updater& b, Updater& c)> act;
  Journal secondFrame;
  Journal thirdFrame;
};

class ScenePhaseMidPass : public testing::TestWithParam<MidPassCase> {};

// The first two frames are preparation: a and c run in both, b only in the second. So when the
// watched pass begins, a and c are enabled and b is started but disabled, and with no action the
// pass would read a, c. The action's frame is compared with secondFrame and the following one with
// thirdFrame.
TEST_P(ScenePhaseMidPass, ChangesTakeEffectAsDocumented) {
  Journal journal;
  TestApp t;
  Updater* a = AddUpdater(t.Scene(), journal, "a");
  Updater* b = AddUpdater(t.Scene(), journal, "b");
  Updater* c = AddUpdater(t.Scene(), journal, "c");
  b->SetEnabled(false);
  t.App().Frame(0.001f);
  // b started before: enable and disable it once, so it is a started component.
  b->SetEnabled(true);
  t.App().Frame(0.001f);
  b->SetEnabled(false);
  journal.clear();
  bool acted = false;
  a->onUpdate = [&] {
    // Acts once only, so that the following frame shows what lasts instead of a repeated change.
    if (acted) return;
    acted = true;
    GetParam().act(*a, *b, *c);
  };
  t.App().Frame(0.001f);
  EXPECT_EQ(journal, GetParam().secondFrame);
  journal.clear();
  t.App().Frame(0.001f);
  EXPECT_EQ(journal, GetParam().thirdFrame);
}

// Read the lists against a, c, the pass without a change: c missing from the first list means the
// change reached the running pass, b present means a component that joined behind a was still
// picked up, and a, c followed by a alone means the change waited for the end of the frame. Names
// may hold only letters, digits and underscores, as googletest builds test names from them.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, ScenePhaseMidPass,
    testing::Values(
        MidPassCase{"LaterComponentDisabledMissesThisPass", [](Updater&, Updater&, Updater& c) { c.SetEnabled(false); },
                    {"a"}, {"a"}},
        MidPassCase{"LaterStartedComponentEnabledRunsInThisPass",
                    [](Updater&, Updater& b, Updater&) { b.SetEnabled(true); }, {"a", "b", "c"}, {"a", "b", "c"}},
        MidPassCase{"LaterObjectDeactivatedMissesThisPass",
                    [](Updater&, Updater&, Updater& c) { c.Owner().SetActive(false); }, {"a"}, {"a"}},
        MidPassCase{"SelfDisabledAndReenabledRunsOnceAndKeepsItsPlace",
                    [](Updater& a, Updater& b, Updater&) {
                      // Leaves and rejoins from its own Update: a second entry for a in this pass
                      // would show that the pass met it again.
                      a.SetEnabled(false);
                      a.SetEnabled(true);
                      b.SetEnabled(true);
                    },
                    {"a", "b", "c"}, {"a", "b", "c"}},
        MidPassCase{"LaterComponentDestroyedAtOnceMissesThisPass",
                    [](Updater& a, Updater&, Updater& c) { a.GetScene().DestroyImmediate(&c.Owner()); }, {"a"}, {"a"}},
        MidPassCase{"LaterComponentDestroyedAtEndOfFrameStillRuns",
                    [](Updater& a, Updater&, Updater& c) { a.GetScene().Destroy(&c.Owner()); }, {"a", "c"}, {"a"}}),
    [](const testing::TestParamInfo<MidPassCase>& param) { return std::string(param.param.name); });

TEST(ScenePhaseLists, EarlierComponentEnabledFromALaterOneWaitsForTheNextFrame) {
  Journal journal;
  TestApp t;
  Updater* a = AddUpdater(t.Scene(), journal, "a");
  Updater* b = AddUpdater(t.Scene(), journal, "b");
  t.App().Frame(0.001f);
  a->SetEnabled(false);
  journal.clear();
  bool acted = false;
  b->onUpdate = [&] {
    // The pass has gone by a's place when b runs, so a, though enabled again, must wait; b acts
    // only the first time.
    if (!acted) a->SetEnabled(true);
    acted = true;
  };
  t.App().Frame(0.001f);
  EXPECT_EQ(journal, (Journal{"b"}));
  journal.clear();
  t.App().Frame(0.001f);
  EXPECT_EQ(journal, (Journal{"a", "b"}));
}

TEST(ScenePhaseLists, ReenabledComponentReturnsToItsCreationPlace) {
  Journal journal;
  TestApp t;
  std::vector<Updater*> made;
  for (const char* tag : {"a", "b", "c", "d"}) made.push_back(AddUpdater(t.Scene(), journal, tag));
  t.App().Frame(0.001f);
  // One leaves by its own switch, the other through its object; both must come back in front of c
  // and d, not behind them.
  made[1]->SetEnabled(false);
  made[0]->Owner().SetActive(false);
  t.App().Frame(0.001f);
  made[1]->SetEnabled(true);
  made[0]->Owner().SetActive(true);
  journal.clear();
  t.App().Frame(0.001f);
  EXPECT_EQ(journal, (Journal{"a", "b", "c", "d"}));
}

TEST(ScenePhaseLists, ComponentsTakePartOnlyInThePhasesTheirClassOverrides) {
  Journal journal;
  TestApp t;
  t.Scene().SetFixedDeltaTime(0.02f);
  auto* late = t.Scene().CreateObject("late")->AddComponent<LateOnly>();
  t.Scene().CreateObject("idle")->AddComponent<Idle>();
  auto* derived = t.Scene().CreateObject("derived")->AddComponent<DerivedUpdater>();
  derived->journal = &journal;
  derived->tag = "derived";
  // Each frame is exactly one fixed step long, so two frames give two FixedUpdate and two
  // LateUpdate calls. The idle component has no phase to run, and the derived one must be entered
  // for Update although only its parent class overrides it.
  t.App().Frame(0.02f);
  t.App().Frame(0.02f);
  EXPECT_EQ(late->late, 2);
  EXPECT_EQ(late->fixed, 2);
  EXPECT_EQ(journal, (Journal{"derived", "derived"}));
}

TEST(ScenePhaseLists, ComponentsMadeFromContentOrAttachedByHandUpdate) {
  Journal journal;
  TestApp t;
  t.App().Types().Register<Updater>("Updater");
  const engine::ComponentType* type = t.App().Types().Find("Updater");
  ASSERT_NE(type, nullptr);
  // Created by its registered type and attached with it, where the next one is attached with null;
  // both must take part in Update. The journal is set after attaching but before the frame, as
  // Update needs it.
  auto* fromContent = static_cast<Updater*>(t.Scene().CreateObject("content")->Attach(type->Create(), type));
  fromContent->journal = &journal;
  fromContent->tag = "content";
  auto* byHand = static_cast<Updater*>(t.Scene().CreateObject("hand")->Attach(std::make_unique<Updater>(), nullptr));
  byHand->journal = &journal;
  byHand->tag = "hand";
  t.App().Frame(0.001f);
  EXPECT_EQ(journal, (Journal{"content", "hand"}));
}

// ---- finding components by type

class Shape : public engine::Component {};
class Round : public Shape {};
class Square : public Shape {};
class Later : public Shape {};

// An interface beside Component, as a game might give several component types.
class Tappable {
 public:
  virtual ~Tappable() = default;
  virtual int Id() const = 0;
};
class TapTarget : public engine::Component, public Tappable {
 public:
  int id = 0;
  int Id() const override { return id; }
};

TEST(SceneFindByType, BaseTypeQueriesMergeDerivedTypesInCreationOrder) {
  TestApp t;
  engine::Scene& scene = t.Scene();
  std::vector<Shape*> made;
  made.push_back(scene.CreateObject("r1")->AddComponent<Round>());
  made.push_back(scene.CreateObject("s1")->AddComponent<Square>());
  made.push_back(scene.CreateObject("b1")->AddComponent<Shape>());
  made.push_back(scene.CreateObject("r2")->AddComponent<Round>());
  std::vector<Shape*> found;
  scene.FindObjectsOfType(found);
  // Creation order interleaves the classes (Round, Square, Shape, Round), so results grouped by
  // class would fail here.
  EXPECT_EQ(found, made);
  EXPECT_EQ(scene.FindObjectOfType<Shape>(), made[0]);

  // A type first seen after the query was answered, and a change of the first one.
  made.push_back(scene.CreateObject("l1")->AddComponent<Later>());
  // With the first Round disabled, the search must pass it over and also take in Later, a class it
  // had not met when it first answered.
  made[0]->SetEnabled(false);
  found.clear();
  scene.FindObjectsOfType(found);
  EXPECT_EQ(found, (std::vector<Shape*>{made[1], made[2], made[3], made[4]}));
  EXPECT_EQ(scene.FindObjectOfType<Shape>(), made[1]);

  std::vector<Round*> rounds;
  scene.FindObjectsOfType(rounds);
  EXPECT_EQ(rounds, (std::vector<Round*>{static_cast<Round*>(made[3])}));
}

TEST(SceneFindByType, DestroyedComponentsAreGoneAtOnceAndTypesComeBack) {
  TestApp t;
  engine::Scene& scene = t.Scene();
  auto* first = scene.CreateObject("a")->AddComponent<Round>();
  auto* second = scene.CreateObject("b")->AddComponent<Round>();
  std::vector<Round*> found;
  scene.FindObjectsOfType(found);
  EXPECT_EQ(found.size(), 2u);
  // One goes as a component alone, the other with its object; both must be missing before a frame
  // has run.
  scene.DestroyImmediate(first);
  scene.DestroyImmediate(&second->Owner());
  found.clear();
  scene.FindObjectsOfType(found);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(scene.FindObjectOfType<Round>(), nullptr);
  t.App().Frame(0.001f);  // the holes close
  auto* third = scene.CreateObject("c")->AddComponent<Round>();
  scene.FindObjectsOfType(found);
  EXPECT_EQ(found, (std::vector<Round*>{third}));
}

TEST(SceneFindByType, GroupWithoutMembersIsDecidedWhenOneArrives) {
  TestApp t;
  engine::Scene& scene = t.Scene();
  // The Square group exists but is empty when Shape is first asked for.
  scene.DestroyImmediate(scene.CreateObject("gone")->AddComponent<Square>());
  std::vector<Shape*> found;
  scene.FindObjectsOfType(found);
  EXPECT_TRUE(found.empty());
  // The earlier query had no Square to look at, so this one must still be recognised as a Shape
  // when it arrives.
  auto* square = scene.CreateObject("s")->AddComponent<Square>();
  scene.FindObjectsOfType(found);
  EXPECT_EQ(found, (std::vector<Shape*>{square}));
}

TEST(SceneFindByType, InterfacesBesideComponentAreFound) {
  TestApp t;
  engine::Scene& scene = t.Scene();
  scene.CreateObject("plain")->AddComponent<Round>();
  auto* target = scene.CreateObject("target")->AddComponent<TapTarget>();
  target->id = 7;
  std::vector<Tappable*> found;
  scene.FindObjectsOfType(found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->Id(), 7);
  // The cast gives the address of the Tappable part, which may differ from that of the component
  // itself; the search must return that part.
  EXPECT_EQ(scene.FindObjectOfType<Tappable>(), static_cast<Tappable*>(target));
}

}  // namespace
