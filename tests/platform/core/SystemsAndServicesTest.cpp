/*
 * Checks how a scene finds the systems added to it and how an application creates, shares and ends
 * its services. The scene tests add systems under an explicit type_index, ask for them by type
 * and, in one case, run a frame to see which of them step. The service test fetches objects by
 * type, then lets the application go out of scope and reads the order in which their destructors
 * ran. Those destructors report through the shared g_Ended pointer, which must point to a live
 * vector whenever an application holding them ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"

namespace {

struct CountingSystem : engine::SceneSystem {
  int steps = 0;
  void FixedStep(float) override { ++steps; }
};
struct DerivedSystem final : CountingSystem {};
struct OtherSystem final : engine::SceneSystem {};

// The destructors of FirstMade and SecondMade dereference this without a null check, so it has to
// be set before either service is made and stay set until its application is gone.
std::vector<std::string>* g_Ended = nullptr;  // where services write when they end

struct Tally {
  int value = 0;
};
struct FirstMade {
  ~FirstMade() { g_Ended->push_back("first"); }
};
struct SecondMade {
  ~SecondMade() { g_Ended->push_back("second"); }
};

engine::ApplicationConfig Quiet() {
  return engine::ApplicationConfig{.assetRoot = {}, .openStore = {}, .logFile = {}, .echoLog = false};
}

TEST(SceneSystems, EachIsFoundByExactlyTheTypeItWasAddedAsAndOnlyInItsScene) {
  engine::Application app(Quiet());
  engine::Scene& scene = app.LoadEmptyScene();
  EXPECT_EQ(scene.GetSystem<CountingSystem>(), nullptr);
  auto counting = std::make_unique<CountingSystem>();
  // The raw pointer is taken before the move, since the unique_ptr is null afterwards and the test
  // still needs the address to compare with.
  CountingSystem* added = counting.get();
  scene.AddSystem(std::type_index(typeid(CountingSystem)), std::move(counting));
  EXPECT_EQ(scene.GetSystem<CountingSystem>(), added);
  EXPECT_EQ(scene.GetSystem<DerivedSystem>(), nullptr) << "a type is not found under another one";
  EXPECT_EQ(scene.GetSystem<OtherSystem>(), nullptr);

  auto other = std::make_unique<OtherSystem>();
  OtherSystem* otherAdded = other.get();
  scene.AddSystem(std::type_index(typeid(OtherSystem)), std::move(other));
  EXPECT_EQ(scene.GetSystem<OtherSystem>(), otherAdded);
  EXPECT_EQ(scene.GetSystem<CountingSystem>(), added);

  // A new scene starts without them.
  engine::Scene& next = app.LoadEmptyScene("Next");
  EXPECT_EQ(next.GetSystem<CountingSystem>(), nullptr);
  EXPECT_EQ(next.GetSystem<OtherSystem>(), nullptr);
}

TEST(SceneSystems, ASecondOfTheSameTypeIsFoundInsteadAndBothRun) {
  engine::Application app(Quiet());
  engine::Scene& scene = app.LoadEmptyScene();
  auto first = std::make_unique<CountingSystem>();
  auto second = std::make_unique<CountingSystem>();
  CountingSystem* firstAdded = first.get();
  CountingSystem* secondAdded = second.get();
  scene.AddSystem(std::type_index(typeid(CountingSystem)), std::move(first));
  scene.AddSystem(std::type_index(typeid(CountingSystem)), std::move(second));
  EXPECT_EQ(scene.GetSystem<CountingSystem>(), secondAdded);
  // The fixed step equals the frame length, so the single frame below amounts to one step and each
  // counter should read 1.
  scene.SetFixedDeltaTime(0.02f);
  app.Frame(0.02f);
  EXPECT_EQ(firstAdded->steps, 1);
  EXPECT_EQ(secondAdded->steps, 1);
}

TEST(ApplicationServices, OneOfEachTypePerApplicationEndingInReverseOrderOfCreation) {
  std::vector<std::string> ended;
  g_Ended = &ended;
  {
    engine::Application app(Quiet());
    Tally& tally = app.Service<Tally>();
    tally.value = 7;
    EXPECT_EQ(&app.Service<Tally>(), &tally);
    EXPECT_EQ(app.Service<Tally>().value, 7);
    // FirstMade is created before SecondMade, so ending in reverse gives "second" and then
    // "first". The inner scope ends the application before that list is checked.
    app.Service<FirstMade>();
    app.Service<SecondMade>();
    EXPECT_EQ(&app.Service<FirstMade>(), &app.Service<FirstMade>());
  }
  EXPECT_EQ(ended, (std::vector<std::string>{"second", "first"}));
  {
    // Nothing of the last application's services reaches the next one.
    engine::Application app(Quiet());
    EXPECT_EQ(app.Service<Tally>().value, 0);
  }
  // The vector pointed to is local to this test, so the global must not keep its address.
  g_Ended = nullptr;
}

}  // namespace
