/*
 * Checks when a scene calls the lifecycle hooks of its components and what creating, switching
 * off, reparenting and destroying objects do to them. Many tests hang a recorder on an object,
 * drive frames of a chosen length and compare the shared journal with the exact list of hooks
 * expected. The others read state directly: refs, object counts, search results and positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

// Writes every hook it receives into a shared journal.
class Recorder : public engine::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string tag;
  void Note(const char* what) {
    if (journal) journal->push_back(tag + "." + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

// The journal is attached only after AddComponent returns, so on an active object Awake and
// OnEnable find it null and leave no entry; on an inactive one they come later and are noted.
Recorder* AddRecorder(engine::GameObject& o, std::vector<std::string>& journal, std::string tag) {
  auto* r = o.AddComponent<Recorder>();
  r->journal = &journal;
  r->tag = std::move(tag);
  return r;
}

TEST(SceneLifecycle, FrameRunsPhasesInOrder) {
  std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
  TestApp t;
  auto* o = t.Scene().CreateObject("o");
  AddRecorder(*o, journal, "a");
  journal.clear();  // Awake and OnEnable ran at once on creation
  t.Scene().SetFixedDeltaTime(0.02f);
  // A frame as long as one fixed step gives exactly one FixedUpdate, which comes after Start and
  // before Update.
  t.App().Frame(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(SceneLifecycle, PhysicsStepsAccumulateAcrossFrames) {
  std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
  TestApp t;
  AddRecorder(*t.Scene().CreateObject("o"), journal, "a");
  t.Scene().SetFixedDeltaTime(0.02f);
  auto fixedSteps = [&] { return std::count(journal.begin(), journal.end(), "a.FixedUpdate"); };
  // Steps are paid from accumulated time: 0.01 is short of 0.02, the second 0.01 completes one
  // step, and 0.05 more pays for two and leaves 0.01, three in all.
  t.App().Frame(0.01f);
  EXPECT_EQ(fixedSteps(), 0);
  t.App().Frame(0.01f);
  EXPECT_EQ(fixedSteps(), 1);
  t.App().Frame(0.05f);
  EXPECT_EQ(fixedSteps(), 3);
}

// Creates a second recorder from its first Update.
class Spawner : public engine::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  bool spawned = false;
  void Update() override {
    if (spawned) return;
    spawned = true;
    AddRecorder(*GetScene().CreateObject("late"), *journal, "late");
  }
};

TEST(SceneLifecycle, ComponentCreatedMidFrameStartsNextFrame) {
  std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
  TestApp t;
  t.Scene().CreateObject("s")->AddComponent<Spawner>()->journal = &journal;
  // The spawned recorder's Awake and OnEnable ran before its journal was set, so an empty journal
  // here means it got no Start, Update or LateUpdate.
  t.App().Frame(0.001f);
  EXPECT_TRUE(journal.empty());  // created, but no first frame and no Update yet
  t.App().Frame(0.001f);
  EXPECT_EQ(journal, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST(SceneLifecycle, InactiveObjectAwakesOnFirstActivation) {
  std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
  TestApp t;
  auto* o = t.Scene().CreateObject("o");
  // Switched off before the recorder is added, so Awake has to wait for the activation, by which
  // time the journal is in place.
  o->SetActive(false);
  AddRecorder(*o, journal, "a");
  t.App().Frame(0.001f);
  EXPECT_TRUE(journal.empty());
  o->SetActive(true);
  t.App().Frame(0.001f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST(SceneLifecycle, DeactivatingParentDisablesChildrenAndReactivationEnablesThem) {
  std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
  TestApp t;
  auto* parent = t.Scene().CreateObject("p");
  auto* child = t.Scene().CreateObject("c", parent);
  AddRecorder(*child, journal, "c");
  journal.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  parent->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST(SceneLifecycle, SwitchedOffChildStaysQuietWhileItsParentIsToggled) {
  std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
  TestApp t;
  auto* parent = t.Scene().CreateObject("p");
  auto* child = t.Scene().CreateObject("c", parent);
  auto* grandchild = t.Scene().CreateObject("g", child);
  AddRecorder(*parent, journal, "p");
  AddRecorder(*child, journal, "c");
  AddRecorder(*grandchild, journal, "g");
  // This switches off the grandchild as well, through its parent, so toggling the top object must
  // reach only the top recorder.
  child->SetActive(false);
  journal.clear();
  const uint32_t childDeactivations = child->DeactivationCount();
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_FALSE(grandchild->ActiveInHierarchy());
  EXPECT_EQ(child->DeactivationCount(), childDeactivations);
  journal.clear();
  child->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.OnEnable", "g.OnEnable"}));
  EXPECT_TRUE(grandchild->ActiveInHierarchy());
}

TEST(SceneLifecycle, DestroyWaitsForEndOfFrameWhileDestroyImmediateActsAtOnce) {
  std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
  TestApp t;
  auto* a = t.Scene().CreateObject("a");
  auto* b = t.Scene().CreateObject("b");
  AddRecorder(*a, journal, "a");
  AddRecorder(*b, journal, "b");
  engine::Ref<engine::GameObject> refA(a), refB(b);
  t.App().Frame(0.001f);
  journal.clear();

  // Only schedules the destruction: the object still takes part in the next frame and gets
  // OnDisable and OnDestroy at that frame's end, as the last journal shows.
  t.Scene().Destroy(a);
  EXPECT_TRUE(refA);  // still there until the frame ends
  t.Scene().DestroyImmediate(b);
  EXPECT_FALSE(refB);
  EXPECT_EQ(journal, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy"}));

  journal.clear();
  t.App().Frame(0.001f);
  EXPECT_FALSE(refA);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// Destroys its own object at once from inside Update; must not touch freed memory.
class SelfDestroyer : public engine::Component {
 public:
  void Update() override {
    GetScene().DestroyImmediate(&Owner());
    // The component is still running its own Update here, so its memory must outlast the
    // destruction until this returns.
    updatedAfterDestroy = !IsAlive();
  }
  bool updatedAfterDestroy = false;
};

TEST(SceneLifecycle, ComponentMayDestroyItsOwnObjectAtOnce) {
  TestApp t;
  auto* o = t.Scene().CreateObject("o");
  engine::Ref<SelfDestroyer> ref(o->AddComponent<SelfDestroyer>());
  t.App().Frame(0.001f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(t.Scene().ObjectCount(), 0u);
}

TEST(SceneLifecycle, RefsReadNoneAfterDestroyAndAfterSlotReuse) {
  TestApp t;
  auto* child = t.Scene().CreateObject("child", t.Scene().CreateObject("parent"));
  engine::Ref<engine::GameObject> childRef(child);
  engine::Ref<Recorder> compRef(child->AddComponent<Recorder>());
  // Destroying the parent takes the child and its component along, so both refs must read none
  // although neither target was named.
  t.Scene().DestroyImmediate(child->Parent());
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(childRef.Get(), nullptr);
  // New objects may take the freed slots; old refs must not see them.
  for (int i = 0; i < 4; ++i) t.Scene().CreateObject("new");
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(compRef);
}

TEST(SceneLifecycleDeathTest, FollowingARefToADestroyedObjectStopsWithAMessage) {
  TestApp t;
  engine::Ref<engine::GameObject> ref(t.Scene().CreateObject("gone"));
  t.Scene().DestroyImmediate(ref.Get());
  // The statement runs in a child process that must stop, and its error output must contain this
  // text.
  EXPECT_DEATH(static_cast<void>(ref->Name()), "followed a Ref whose target is destroyed");
}

TEST(SceneLifecycle, FindObjectsOfTypeReturnsActiveEnabledInCreationOrder) {
  std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
  TestApp t;
  std::vector<Recorder*> made;
  for (const char* name : {"first", "second", "third", "fourth"})
    made.push_back(AddRecorder(*t.Scene().CreateObject(name), journal, name));
  // Two ways to drop out of the search: the second one's object is inactive, the fourth one's
  // component is disabled on an active object.
  made[1]->Owner().SetActive(false);
  made[3]->SetEnabled(false);
  std::vector<Recorder*> found;
  t.Scene().FindObjectsOfType(found);
  EXPECT_EQ(found, (std::vector<Recorder*>{made[0], made[2]}));
}

TEST(SceneLifecycle, ReparentingKeepsWorldPositionOrLocalPosition) {
  TestApp t;
  auto* parent = t.Scene().CreateObject("parent");
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  auto* keep = t.Scene().CreateObject("keep");
  keep->SetPosition({1, 2, 3});
  // With true the world position stays and the local one is worked out anew under the turned
  // parent, hence the small tolerance.
  keep->SetParent(parent, true);
  const engine::Vec3 p = keep->Position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);

  auto* local = t.Scene().CreateObject("local");
  local->SetPosition({0, 0, 1});
  // With false the local (0, 0, 1) is kept and the world position follows: the parent's turn makes
  // it (1, 0, 0), and its place at x = 10 gives 11.
  local->SetParent(parent, false);
  EXPECT_EQ(local->LocalPosition(), engine::Vec3(0, 0, 1));
  const engine::Vec3 w = local->Position();  // forward of a parent turned 90 degrees is +X
  EXPECT_NEAR(w.x, 11, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  EXPECT_EQ(parent->ChildCount(), 2u);
  EXPECT_EQ(parent->GetChild(1), local);
  // Valid indices are 0 and 1, in the order of attachment; one past the end gives null.
  EXPECT_EQ(parent->GetChild(2), nullptr);
}

}  // namespace
