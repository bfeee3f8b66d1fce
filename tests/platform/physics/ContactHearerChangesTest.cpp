#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestApp.h"

// What a contact hook changes about the other side's hearers or colliders takes
// effect within the same step: the hearer switched off hears no more, the one
// switched on hears at once, and a collider that left or was rebuilt hears only
// its exits.

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Vec3;

constexpr float kStep = 0.02f;  // one physics step per frame

// Writes each hook it hears into a shared list as "<object>:<hook>:<other object>",
// then runs `onStay` (when set) from its first TriggerStay on.
class Hearer final : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::function<void()> onStay;

  void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override {
    Note("TriggerStay", other);
    if (onStay) std::exchange(onStay, nullptr)();
  }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }

 private:
  void Note(const char* hook, Collider& other) { log->push_back(Owner().Name() + ":" + hook + ":" + other.Owner().Name()); }
};

class ContactHearerChanges : public ::testing::Test {
 protected:
  ContactHearerChanges() {
    engine::InstallPhysicsSystem(app.App());
    app.App().LoadEmptyScene();
    app.Scene().SetFixedDeltaTime(kStep);
  }
  // An object with one hearer and a box collider (a trigger zone, or a kinematic
  // body). Objects made first are told first.
  Hearer* Make(const std::string& name, bool zone) {
    GameObject* object = app.Scene().CreateObject(name);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(Vec3(zone ? 4.0f : 1.0f));
    box->SetIsTrigger(zone);
    if (!zone) object->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* hearer = object->AddComponent<Hearer>();
    hearer->log = &log;
    return hearer;
  }
  // The hooks heard during the next frame (one physics step).
  std::vector<std::string> Frame() {
    log.clear();
    app.Frames(1, kStep);
    return log;
  }

  testing_support::TestApp app;
  std::vector<std::string> log;
};

using Heard = std::vector<std::string>;

TEST_F(ContactHearerChanges, HearerSwitchedOffByTheOtherSidesStayHearsNoMoreUntilSwitchedOn) {
  Hearer* zone = Make("Zone", true);
  Hearer* visitor = Make("Visitor", false);
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerEnter:Visitor", "Visitor:TriggerEnter:Zone"}));
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:Visitor", "Visitor:TriggerStay:Zone"}));
  zone->onStay = [visitor] { visitor->SetEnabled(false); };
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:Visitor"}));
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:Visitor"}));
  visitor->SetEnabled(true);
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:Visitor", "Visitor:TriggerStay:Zone"}));
}

TEST_F(ContactHearerChanges, HearerSwitchedOnByTheOtherSidesStayHearsThatSameStay) {
  Hearer* zone = Make("Zone", true);
  Hearer* visitor = Make("Visitor", false);
  visitor->SetEnabled(false);
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerEnter:Visitor"}));
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:Visitor"}));
  zone->onStay = [visitor] { visitor->SetEnabled(true); };
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:Visitor", "Visitor:TriggerStay:Zone"}));
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:Visitor", "Visitor:TriggerStay:Zone"}));
}

TEST_F(ContactHearerChanges, ObjectSwitchedOffByTheOtherSidesStayEndsTheContactAndHearsNothing) {
  Hearer* zone = Make("Zone", true);
  Hearer* visitor = Make("Visitor", false);
  Frame();
  zone->onStay = [visitor] { visitor->Owner().SetActive(false); };
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:Visitor", "Zone:TriggerExit:Visitor"}));
  EXPECT_EQ(Frame(), Heard{});
}

// A collider rebuilt (here: resized) leaves the world and joins again, which
// changes no component: both sides hear the exit at once, nothing more in that
// step, and enter again in the next.
TEST_F(ContactHearerChanges, ColliderRebuiltByTheOtherSidesStayExitsOnBothSidesAndEntersNextStep) {
  Hearer* zone = Make("Zone", true);
  Hearer* visitor = Make("Visitor", false);
  Frame();
  zone->onStay = [visitor] { visitor->Owner().GetComponent<BoxCollider>()->SetSize(Vec3(1.5f)); };
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:Visitor", "Zone:TriggerExit:Visitor", "Visitor:TriggerExit:Zone"}));
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerEnter:Visitor", "Visitor:TriggerEnter:Zone"}));
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:Visitor", "Visitor:TriggerStay:Zone"}));
}

// The same from an earlier pair: the rebuilt collider's later pair of this step
// is not told its stay after its exit.
TEST_F(ContactHearerChanges, ColliderRebuiltByAnEarlierPairsStayHearsNoStayOfItsLaterPair) {
  Hearer* first = Make("First", true);
  Make("Second", true);
  Hearer* visitor = Make("Visitor", false);
  Frame();
  first->onStay = [visitor] { visitor->Owner().GetComponent<BoxCollider>()->SetSize(Vec3(1.5f)); };
  EXPECT_EQ(Frame(), (Heard{"First:TriggerStay:Visitor", "First:TriggerExit:Visitor", "Visitor:TriggerExit:First",
                            "Second:TriggerExit:Visitor", "Visitor:TriggerExit:Second"}));
  EXPECT_EQ(Frame(), (Heard{"First:TriggerEnter:Visitor", "Visitor:TriggerEnter:First", "Second:TriggerEnter:Visitor",
                            "Visitor:TriggerEnter:Second"}));
}

// A hook that takes its own collider out of the world and puts another one in
// (which gets the freed record) leaves the newcomer's contacts to the newcomer's
// own hearers: the body's object above the collider that left is not told them.
TEST_F(ContactHearerChanges, ColliderTakingTheRecordOfOneThatLeftInAHookIsHeardByItsOwnBody) {
  Make("Zone", true);
  GameObject* leaver = app.Scene().CreateObject("Leaver");
  leaver->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  leaver->AddComponent<Hearer>()->log = &log;
  GameObject* leaverPart = app.Scene().CreateObject("LeaverPart", leaver);
  auto* leaving = leaverPart->AddComponent<BoxCollider>();
  Hearer* trigger = leaverPart->AddComponent<Hearer>();
  trigger->log = &log;
  GameObject* comer = app.Scene().CreateObject("Comer");
  comer->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  comer->AddComponent<Hearer>()->log = &log;
  GameObject* comerPart = app.Scene().CreateObject("ComerPart", comer);
  auto* coming = comerPart->AddComponent<BoxCollider>();
  coming->SetEnabled(false);
  Frame();
  trigger->onStay = [leaving, coming] {
    leaving->SetEnabled(false);
    coming->SetEnabled(true);
  };
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerStay:LeaverPart", "LeaverPart:TriggerStay:Zone", "Zone:TriggerExit:LeaverPart"}));
  EXPECT_EQ(Frame(), (Heard{"Zone:TriggerEnter:ComerPart", "Comer:TriggerEnter:Zone"}));
}

}  // namespace
