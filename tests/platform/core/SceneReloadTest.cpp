#include <gtest/gtest.h>

#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/TypeRegistry.h"
#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

class Marker : public engine::Component {
 public:
  static void Describe(engine::Fields<Marker>& f) { f.Add("value", &Marker::value); }
  int value = 0;
};

// A plain per-application object, like the coin wallet.
struct Wallet {
  int coins = 0;
};

TEST(SceneReload, ReloadKeepsStoreAndServicesAndDiscardsEverythingElse) {
  TestApp t;
  t.App().Types().Register<Marker>("Marker");
  t.WriteAsset("scenes", R"({"scenes": ["scenes/Main"]})");
  t.WriteAsset("scenes/Main", R"({"fixedDeltaTime": 0.025, "objects": [
      {"name": "Root", "components": [{"type": "Marker", "value": 7}], "children": [{"name": "Child"}]}]})");
  t.App().LoadScene(0);
  engine::Scene* first = t.App().ActiveScene();
  EXPECT_FLOAT_EQ(first->FixedDeltaTime(), 0.025f);
  auto* marker = first->FindObjectOfType<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->value, 7);
  engine::Ref<Marker> old(marker);
  marker->value = 99;
  t.App().Store().SetInt("kept", 5);
  t.App().Service<Wallet>().coins = 12;
  int timerCalls = 0;
  marker->Invoke(0.1f, [&] { ++timerCalls; });
  first->Tweens().Move(marker->Owner(), {1, 1, 1}, 1.0f);

  t.App().Frame(0.02f);
  t.App().LoadScene(0);  // outside a frame: at once
  EXPECT_FALSE(old);
  auto* fresh = t.App().ActiveScene()->FindObjectOfType<Marker>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->value, 7);  // built afresh from content
  EXPECT_EQ(t.App().ActiveScene()->Tweens().ActiveCount(), 0u);
  t.Frames(20);
  EXPECT_EQ(timerCalls, 0);
  EXPECT_EQ(t.App().Store().GetInt("kept"), 5);
  EXPECT_EQ(t.App().Service<Wallet>().coins, 12);
}

// Asks for a reload from inside a frame.
class Reloader : public engine::Component {
 public:
  void Update() override {
    GetScene().App().LoadScene(0);
    ranAfterRequest = GetScene().App().ActiveScene() == &GetScene();
  }
  bool ranAfterRequest = false;
};

TEST(SceneReload, LoadRequestedDuringAFrameHappensAtItsEnd) {
  TestApp t;
  t.App().Types().Register<Reloader>("Reloader");
  t.WriteAsset("scenes", R"({"scenes": ["scenes/Main"]})");
  t.WriteAsset("scenes/Main", R"({"objects": [{"name": "R", "components": [{"type": "Reloader"}]}]})");
  t.App().LoadScene(0);
  engine::Ref<Reloader> first(t.App().ActiveScene()->FindObjectOfType<Reloader>());
  t.App().Frame(0.02f);  // first frame: Start; Update requests the load
  EXPECT_FALSE(first);
  EXPECT_NE(t.App().ActiveScene()->FindObjectOfType<Reloader>(), nullptr);
}

TEST(SceneReload, BrokenSceneKeepsTheOldOne) {
  TestApp t;
  t.WriteAsset("scenes", R"({"scenes": ["scenes/Broken"]})");
  t.WriteAsset("scenes/Broken", R"({"objects": [{"name": "A", "components": [{"type": "Unknown"}]}]})");
  engine::Scene* before = t.App().ActiveScene();
  EXPECT_THROW(t.App().LoadScene(0), engine::ContentError);
  EXPECT_EQ(t.App().ActiveScene(), before);
  EXPECT_THROW(t.App().LoadScene(3), engine::ContentError);
}

// Looks for markers while the scene unloads, as a component that tidies up after others might.
class UnloadWatcher : public engine::Component {
 public:
  void OnDestroy() override {
    if (!seen) return;
    std::vector<Marker*> markers;
    GetScene().FindObjectsOfType(markers);
    for (Marker* m : markers) seen->push_back(m->value);
  }
  std::vector<int>* seen = nullptr;
};

TEST(SceneReload, UnloadingListsOnlyTheComponentsOfObjectsNotYetReleased) {
  TestApp t;
  t.App().Types().Register<Marker>("Marker");
  t.App().Types().Register<UnloadWatcher>("UnloadWatcher");
  t.WriteAsset("scenes", R"({"scenes": ["scenes/Main"]})");
  // Roots are released in order: the first root's marker is gone by the time the
  // second root's watcher hears OnDestroy; its own marker is still there.
  t.WriteAsset("scenes/Main", R"({"objects": [
      {"name": "First", "components": [{"type": "Marker", "value": 1}]},
      {"name": "Second", "components": [{"type": "UnloadWatcher"}, {"type": "Marker", "value": 2}]}]})");
  t.App().LoadScene(0);
  t.App().Frame(0.02f);
  std::vector<int> seen;
  t.App().ActiveScene()->FindObjectOfType<UnloadWatcher>()->seen = &seen;
  t.App().LoadScene(0);
  EXPECT_EQ(seen, (std::vector<int>{2}));
  // The fresh scene lists its own markers only.
  std::vector<Marker*> markers;
  t.App().ActiveScene()->FindObjectsOfType(markers);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0]->value, 1);
  EXPECT_EQ(markers[1]->value, 2);
}

}  // namespace
