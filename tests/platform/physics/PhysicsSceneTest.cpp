#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/ContentError.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestApp.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vec3;

constexpr float kStep = 0.02f;  // one physics step per frame

// Writes every contact hook it hears into a shared list as "<object>:<hook>:<other object>".
class ContactRecorder final : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  Vec3 lastNormal{0.0f};

  void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter(const engine::Collision& c) override { NoteCollision("CollisionEnter", c); }
  void OnCollisionStay(const engine::Collision& c) override { NoteCollision("CollisionStay", c); }
  void OnCollisionExit(const engine::Collision& c) override { NoteCollision("CollisionExit", c); }

 private:
  void Note(const char* hook, Collider& other) { log->push_back(Owner().Name() + ":" + hook + ":" + other.Owner().Name()); }
  void NoteCollision(const char* hook, const engine::Collision& c) {
    lastNormal = c.normal;
    EXPECT_EQ(c.gameObject, &c.collider->Owner());
    Note(hook, *c.collider);
  }
};

class PhysicsSceneTest : public ::testing::Test {
 protected:
  PhysicsSceneTest() {
    engine::InstallPhysicsSystem(app.App());
    engine::RegisterPhysicsComponents(app.App().Types());
    app.App().LoadEmptyScene();
    app.Scene().SetFixedDeltaTime(kStep);
  }

  GameObject* Object(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
    GameObject* object = app.Scene().CreateObject(name, parent);
    object->SetPosition(position);
    object->AddComponent<ContactRecorder>()->log = &log;
    return object;
  }
  BoxCollider* Box(GameObject* object, Vec3 size, bool trigger = false) {
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
  }
  Rigidbody* Kinematic(GameObject* object) {
    auto* body = object->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    return body;
  }
  // Hooks heard so far that mention the given text.
  int Count(const std::string& text) const {
    int n = 0;
    for (const std::string& line : log) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  engine::PhysicsSystem& Physics() { return *app.Scene().GetSystem<engine::PhysicsSystem>(); }

  testing_support::TestApp app;
  std::vector<std::string> log;
};

TEST_F(PhysicsSceneTest, KinematicBodyPassingThroughTriggerEntersStaysAndExitsOnBothSidesInOrder) {
  Box(Object("Gate", Vec3(0.0f)), Vec3(2.0f), true);
  GameObject* mover = Object("Mover", Vec3(-4.0f, 0.0f, 0.0f));
  mover->AddComponent<SphereCollider>();
  Rigidbody* body = Kinematic(mover);
  for (int frame = 0; frame < 40; ++frame) {
    body->MovePosition(Vec3(-4.0f + 0.2f * static_cast<float>(frame + 1), 0.0f, 0.0f));
    app.Frames(1, kStep);
  }
  EXPECT_NEAR(mover->Position().x, 4.0f, 1e-4f);
  for (const std::string side : {"Gate:Trigger%:Mover", "Mover:Trigger%:Gate"}) {
    const auto hook = [&](const std::string& name) { return std::string(side).replace(side.find('%'), 1, name); };
    std::vector<std::string> mine;
    for (const std::string& line : log)
      if (line.rfind(side.substr(0, side.find(':')), 0) == 0) mine.push_back(line);
    ASSERT_GE(mine.size(), 3u) << side;
    EXPECT_EQ(mine.front(), hook("Enter"));
    EXPECT_EQ(mine.back(), hook("Exit"));
    EXPECT_EQ(Count(hook("Enter")), 1);
    EXPECT_EQ(Count(hook("Exit")), 1);
    // Overlap from x = -1.5 to 1.5 at 0.2 m a step: about fourteen steps inside.
    EXPECT_EQ(Count(hook("Stay")), static_cast<int>(mine.size()) - 2);
    EXPECT_GE(Count(hook("Stay")), 12);
  }
}

TEST_F(PhysicsSceneTest, KinematicBodyHeldAgainstWallReportsCollisionStayEveryStep) {
  Box(Object("Wall", Vec3(1.0f, 0.0f, 0.0f)), Vec3(1.0f, 4.0f, 4.0f));
  GameObject* pusher = Object("Pusher", Vec3(0.01f, 0.0f, 0.0f));  // pressed a hair into the wall
  Box(pusher, Vec3(1.0f));
  Kinematic(pusher);
  app.Frames(10, kStep);
  EXPECT_EQ(Count("Pusher:CollisionEnter:Wall"), 1);
  EXPECT_EQ(Count("Wall:CollisionEnter:Pusher"), 1);
  EXPECT_EQ(Count("Pusher:CollisionStay:Wall"), 9);
  EXPECT_EQ(Count("Wall:CollisionStay:Pusher"), 9);
  // The normal points from the wall towards the pusher.
  const ContactRecorder* recorder = pusher->GetComponent<ContactRecorder>();
  ASSERT_NE(recorder, nullptr);
  EXPECT_LT(recorder->lastNormal.x, -0.9f);
}

TEST_F(PhysicsSceneTest, DynamicBodyFallsOntoGroundAndItsObjectFollows) {
  Box(Object("Ground", Vec3(0.0f, -0.5f, 0.0f)), Vec3(20.0f, 1.0f, 20.0f));
  GameObject* ball = Object("Ball", Vec3(0.0f, 3.0f, 0.0f));
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  app.Frames(150, kStep);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);
  EXPECT_EQ(Count("Ball:CollisionEnter:Ground"), 1);
  EXPECT_GT(Count("Ball:CollisionStay:Ground"), 50);
  EXPECT_NEAR(glm::length(ball->GetComponent<Rigidbody>()->Velocity()), 0.0f, 0.05f);
}

TEST_F(PhysicsSceneTest, SleepingBodyWokenByItsGroundLeavingFallsAndItsObjectFollows) {
  GameObject* ground = Object("Ground", Vec3(0.0f, -0.5f, 0.0f));
  Box(ground, Vec3(20.0f, 1.0f, 20.0f));
  GameObject* ball = Object("Ball", Vec3(0.0f, 0.5f, 0.0f));
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  app.Frames(300, kStep);  // long enough to fall asleep
  const float restingHeight = ball->Position().y;
  EXPECT_NEAR(restingHeight, 0.5f, 0.05f);

  ground->GetComponent<BoxCollider>()->SetEnabled(false);
  app.Frames(10, kStep);
  EXPECT_LT(ball->Position().y, restingHeight - 0.1f);
}

TEST_F(PhysicsSceneTest, AngularVelocityIsTheSpinOfADynamicBodyAndTheTurnOfAKinematicOne) {
  Physics().World().SetGravity(Vec3(0.0f));
  GameObject* spinner = Object("Spinner", Vec3(0.0f));
  spinner->AddComponent<SphereCollider>();
  auto* spinning = spinner->AddComponent<Rigidbody>();
  GameObject* turner = Object("Turner", Vec3(10.0f, 0.0f, 0.0f));
  Box(turner, Vec3(1.0f));
  Rigidbody* turning = Kinematic(turner);
  const Vec3 spin(0.0f, 0.0f, 3.0f);
  const float turn = 0.05f;  // radians about y in one step

  spinning->SetAngularVelocity(spin);
  EXPECT_EQ(spinning->AngularVelocity(), spin);
  turning->MoveRotation(glm::angleAxis(turn, Vec3(0.0f, 1.0f, 0.0f)));
  app.Frames(1, kStep);

  EXPECT_NEAR(glm::length(spinning->AngularVelocity() - spin), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(turning->AngularVelocity() - Vec3(0.0f, turn / kStep, 0.0f)), 0.0f, 1e-2f);
  spinner->GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_EQ(spinning->AngularVelocity(), Vec3(0.0f)) << "no collider in the world, no spin";
}

enum class Leaving { DisableCollider, DeactivateObject, DestroyObject, DestroyImmediately };

class PhysicsSceneLeaveTest : public PhysicsSceneTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(PhysicsSceneLeaveTest, ColliderLeavingEndsContactWithExitToTheOtherSideOnly) {
  Box(Object("Zone", Vec3(0.0f)), Vec3(4.0f), true);
  GameObject* visitor = Object("Visitor", Vec3(0.0f));
  BoxCollider* collider = Box(visitor, Vec3(1.0f));
  Kinematic(visitor);
  app.Frames(3, kStep);
  ASSERT_EQ(Count("Zone:TriggerEnter:Visitor"), 1);

  switch (GetParam()) {
    case Leaving::DisableCollider: collider->SetEnabled(false); break;
    case Leaving::DeactivateObject: visitor->SetActive(false); break;
    case Leaving::DestroyObject:
      app.Scene().Destroy(visitor);
      app.Frames(1, kStep);  // gone at the end of this frame, after its last step
      break;
    case Leaving::DestroyImmediately: app.Scene().DestroyImmediate(visitor); break;
  }
  EXPECT_EQ(Count("Zone:TriggerExit:Visitor"), 1) << "the exit comes as the collider leaves";
  const size_t visitorLines = static_cast<size_t>(Count("Visitor:"));
  app.Frames(5, kStep);
  EXPECT_EQ(Count("Zone:TriggerExit:Visitor"), 1);
  EXPECT_EQ(log.back(), "Zone:TriggerExit:Visitor") << "no contact after the exit";
  EXPECT_EQ(static_cast<size_t>(Count("Visitor:")), visitorLines) << "the leaving side hears nothing more";
  EXPECT_EQ(Physics().ColliderCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, PhysicsSceneLeaveTest,
                         ::testing::Values(Leaving::DisableCollider, Leaving::DeactivateObject, Leaving::DestroyObject,
                                           Leaving::DestroyImmediately));

TEST_F(PhysicsSceneTest, ReenabledColliderEntersAgain) {
  Box(Object("Zone", Vec3(0.0f)), Vec3(4.0f), true);
  GameObject* visitor = Object("Visitor", Vec3(0.0f));
  BoxCollider* collider = Box(visitor, Vec3(1.0f));
  Kinematic(visitor);
  app.Frames(2, kStep);
  collider->SetEnabled(false);
  app.Frames(2, kStep);
  collider->SetEnabled(true);
  app.Frames(2, kStep);
  EXPECT_EQ(Count("Zone:TriggerEnter:Visitor"), 2);
  EXPECT_EQ(Count("Zone:TriggerExit:Visitor"), 1);
}

TEST_F(PhysicsSceneTest, HookDestroyingTheOtherSideStopsFurtherCallsToIt) {
  // Hooks of the zone destroy the visitor at once on entering.
  struct Destroyer final : engine::Component {
    void OnTriggerEnter(Collider& other) override { GetScene().DestroyImmediate(&other.Owner()); }
  };
  GameObject* zone = Object("Zone", Vec3(0.0f));
  Box(zone, Vec3(4.0f), true);
  zone->AddComponent<Destroyer>();
  GameObject* visitor = Object("Visitor", Vec3(0.0f));
  Box(visitor, Vec3(1.0f));
  Kinematic(visitor);
  app.Frames(3, kStep);
  EXPECT_EQ(Count("Visitor:"), 0) << "the visitor was destroyed before its side was told";
  EXPECT_EQ(Count("Zone:TriggerEnter:Visitor"), 1);
  EXPECT_EQ(Count("Zone:TriggerExit:Visitor"), 1);
}

// A hook that removes a collider in the middle of a step's hooks ends the
// contacts that are under way at that moment: those already told of this step,
// and those from earlier steps whose news has not come yet; a contact whose
// Enter has not been told yet just never begins.
struct MidStepRemoval {
  bool onStay;     // the first zone destroys the visitor on Stay rather than on Enter
  int laterEnter;  // then the second zone hears this many Enters...
  int laterExit;   // ...and Exits about the visitor
};

class PhysicsSceneMidStepTest : public PhysicsSceneTest, public ::testing::WithParamInterface<MidStepRemoval> {};

TEST_P(PhysicsSceneMidStepTest, HookRemovingAColliderEndsOnlyTheContactsUnderWay) {
  struct Destroyer final : engine::Component {
    bool onStay = false;
    void OnTriggerEnter(Collider& other) override {
      if (!onStay) GetScene().DestroyImmediate(&other.Owner());
    }
    void OnTriggerStay(Collider& other) override {
      if (onStay) GetScene().DestroyImmediate(&other.Owner());
    }
  };
  // The first zone joins first, so its pair with the visitor is told first.
  GameObject* first = Object("First", Vec3(0.0f));
  Box(first, Vec3(4.0f), true);
  first->AddComponent<Destroyer>()->onStay = GetParam().onStay;
  Box(Object("Second", Vec3(0.0f)), Vec3(4.0f), true);
  GameObject* visitor = Object("Visitor", Vec3(0.0f));
  Box(visitor, Vec3(1.0f));
  Kinematic(visitor);
  app.Frames(4, kStep);

  EXPECT_EQ(Count("First:TriggerExit:Visitor"), 1);
  EXPECT_EQ(Count("Second:TriggerEnter:Visitor"), GetParam().laterEnter);
  EXPECT_EQ(Count("Second:TriggerExit:Visitor"), GetParam().laterExit);
  EXPECT_EQ(Count("Second:TriggerStay:Visitor"), 0);
  EXPECT_EQ(Physics().ColliderCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsSceneMidStepTest,
                         ::testing::Values(MidStepRemoval{false, 0, 0}, MidStepRemoval{true, 1, 1}));

// A hook that gives an object a new component with contact hooks lets it hear
// the contact being told, whichever side's object it is put on.
class PhysicsSceneNewHearerTest : public PhysicsSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsSceneNewHearerTest, HearerAddedByAStayHookHearsThatSameStay) {
  struct Latecomer final : engine::Component {
    int stays = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
  };
  struct Adder final : engine::Component {
    GameObject* target = nullptr;
    Latecomer* added = nullptr;
    int stays = 0;
    void OnTriggerStay(Collider&) override {
      ++stays;
      if (!added) added = target->AddComponent<Latecomer>();
    }
  };
  // The zone joins first, so it is told of each contact before the visitor; the
  // adder is the only component of the zone that hears contacts.
  GameObject* zone = app.Scene().CreateObject("Zone");
  Box(zone, Vec3(4.0f), true);
  auto* adder = zone->AddComponent<Adder>();
  GameObject* visitor = Object("Visitor", Vec3(0.0f));
  Box(visitor, Vec3(1.0f));
  Kinematic(visitor);
  adder->target = GetParam() ? visitor : zone;
  app.Frames(5, kStep);  // an enter, then four stays; the first stay adds the latecomer
  ASSERT_NE(adder->added, nullptr);
  EXPECT_EQ(adder->added->stays, 4);
  EXPECT_EQ(adder->stays, 4);
  EXPECT_EQ(Count("Visitor:TriggerStay:Zone"), 4);
}

INSTANTIATE_TEST_SUITE_P(OwnObjectOrOtherSide, PhysicsSceneNewHearerTest, ::testing::Bool());

// A hook that destroys a component of its own object at once (itself, an
// earlier one that hears contacts, an earlier one that does not) leaves every
// other component of the object hearing that same contact, in their order; a
// component the hook adds hears it too, as when nothing is destroyed.
struct ImmediateDestroy {
  const char* name;
  bool alone;    // the quitter is the object's only component with contact hooks (else a listener follows)
  int quitters;  // how many quitters in a row, each destroying its own target
  char target;   // 's': the quitter itself, 'h': an earlier component with hooks, 'p': an earlier one without
  bool onStay;   // on the first stay rather than on the enter
};

class PhysicsSceneImmediateDestroyTest : public PhysicsSceneTest,
                                         public ::testing::WithParamInterface<ImmediateDestroy> {};

TEST_P(PhysicsSceneImmediateDestroyTest, HookDestroyingAComponentAtOnceSkipsNoOtherHearer) {
  struct Counter final : engine::Component {
    int enters = 0;
    int stays = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
  };
  struct Plain final : engine::Component {};  // no contact hooks
  struct Quitter final : engine::Component {
    engine::Component* target = nullptr;
    bool onStay = false;
    Counter** added = nullptr;  // set: the hook adds a counter to the object and names it here
    int* heard = nullptr;
    bool done = false;
    void OnTriggerEnter(Collider&) override { Hook(false); }
    void OnTriggerStay(Collider&) override { Hook(true); }
    void Hook(bool stay) {
      ++*heard;
      if (done || stay != onStay) return;
      done = true;
      if (added) *added = Owner().AddComponent<Counter>();
      GetScene().DestroyImmediate(target);  // may be this one: nothing of it is touched after
    }
  };
  const ImmediateDestroy& c = GetParam();
  GameObject* zone = app.Scene().CreateObject("Zone");
  auto* plain = zone->AddComponent<Plain>();
  Counter* earlier = c.target == 'h' ? zone->AddComponent<Counter>() : nullptr;
  Box(zone, Vec3(4.0f), true);
  std::vector<int> heard(static_cast<size_t>(c.quitters), 0);
  Counter* added = nullptr;
  for (int q = 0; q < c.quitters; ++q) {
    auto* quitter = zone->AddComponent<Quitter>();
    quitter->target = c.target == 's' ? static_cast<engine::Component*>(quitter)
                      : c.target == 'h' ? static_cast<engine::Component*>(earlier)
                                        : plain;
    quitter->onStay = c.onStay;
    quitter->heard = &heard[static_cast<size_t>(q)];
    if (c.alone) quitter->added = &added;
  }
  Counter* listener = c.alone ? nullptr : zone->AddComponent<Counter>();
  GameObject* visitor = Object("Visitor", Vec3(0.0f));
  Box(visitor, Vec3(1.0f));
  Kinematic(visitor);
  app.Frames(5, kStep);  // an enter, then four stays

  if (c.alone) {
    ASSERT_NE(added, nullptr);
    listener = added;  // added during the enter or the first stay, it hears that one on
  }
  EXPECT_EQ(listener->enters, c.onStay ? (c.alone ? 0 : 1) : 1);
  EXPECT_EQ(listener->stays, 4);
  if (c.target == 's') {
    // Each quitter heard up to and including the hook in which it destroyed itself.
    for (int n : heard) EXPECT_EQ(n, c.onStay ? 2 : 1);
  }
  if (c.target == 'h') {
    EXPECT_EQ(earlier->enters, 1) << "heard the enter before any quitter";
    EXPECT_EQ(earlier->stays, c.onStay ? 1 : 0);
  }
  EXPECT_EQ(Count("Visitor:TriggerStay:Zone"), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSceneImmediateDestroyTest,
    ::testing::Values(ImmediateDestroy{"ItselfOnEnter", false, 1, 's', false},
                      ImmediateDestroy{"ItselfOnStay", false, 1, 's', true},
                      ImmediateDestroy{"TwoInARowOnEnter", false, 2, 's', false},
                      ImmediateDestroy{"TwoInARowOnStay", false, 2, 's', true},
                      ImmediateDestroy{"EarlierHearerOnEnter", false, 1, 'h', false},
                      ImmediateDestroy{"EarlierHearerOnStay", false, 1, 'h', true},
                      ImmediateDestroy{"EarlierPlainOnEnter", false, 1, 'p', false},
                      ImmediateDestroy{"EarlierPlainOnStay", false, 1, 'p', true},
                      ImmediateDestroy{"AloneItselfOnEnter", true, 1, 's', false},
                      ImmediateDestroy{"AloneItselfOnStay", true, 1, 's', true},
                      ImmediateDestroy{"AlonePlainOnEnter", true, 1, 'p', false},
                      ImmediateDestroy{"AlonePlainOnStay", true, 1, 'p', true}),
    [](const ::testing::TestParamInfo<ImmediateDestroy>& param) { return std::string(param.param.name); });

TEST_F(PhysicsSceneTest, ExitOfAContactThatStayedForStepsRepeatsItsLatestPoint) {
  struct PointRecorder final : engine::Component {
    Vec3 stayPoint{0.0f};
    Vec3 exitPoint{0.0f};
    int exits = 0;
    void OnCollisionStay(const engine::Collision& c) override { stayPoint = c.point; }
    void OnCollisionExit(const engine::Collision& c) override {
      exitPoint = c.point;
      ++exits;
    }
  };
  GameObject* wall = Object("Wall", Vec3(1.0f, 0.0f, 0.0f));
  Box(wall, Vec3(1.0f, 4.0f, 4.0f));
  auto* heard = wall->AddComponent<PointRecorder>();
  GameObject* pusher = Object("Pusher", Vec3(0.01f, -1.0f, 0.0f));  // pressed a hair into the wall
  Box(pusher, Vec3(1.0f));
  Kinematic(pusher);
  app.Frames(3, kStep);
  for (int step = 0; step < 5; ++step) {
    // Slides along the wall, so each step's contact point is another.
    pusher->SetPosition(pusher->Position() + Vec3(0.0f, 0.2f, 0.0f));
    app.Frames(1, kStep);
  }
  const Vec3 latest = heard->stayPoint;
  EXPECT_GT(latest.y, -0.5f) << "the point followed the pusher";
  pusher->SetActive(false);
  EXPECT_EQ(heard->exits, 1);
  EXPECT_EQ(heard->exitPoint, latest);
}

TEST_F(PhysicsSceneTest, StaysAtRestAndSlidingTellBothSidesTheWorldsPointWithOppositeNormals) {
  // One hearer per object, each step: resting steps hand on what the last one
  // told, a sliding step a new point.
  struct StayRecorder final : engine::Component {
    engine::Collision heard;
    int stays = 0;
    void OnCollisionStay(const engine::Collision& c) override {
      heard = c;
      ++stays;
    }
  };
  GameObject* wall = app.Scene().CreateObject("Wall");
  wall->SetPosition(Vec3(1.0f, 0.0f, 0.0f));
  Box(wall, Vec3(1.0f, 4.0f, 4.0f));
  auto* wallHeard = wall->AddComponent<StayRecorder>();
  GameObject* pusher = app.Scene().CreateObject("Pusher");
  pusher->SetPosition(Vec3(0.01f, -1.0f, 0.0f));  // pressed a hair into the wall
  Box(pusher, Vec3(1.0f));
  Kinematic(pusher);
  auto* pusherHeard = pusher->AddComponent<StayRecorder>();
  for (int step = 0; step < 12; ++step) {
    if (step >= 4 && step < 8) pusher->SetPosition(pusher->Position() + Vec3(0.0f, 0.2f, 0.0f));  // slides
    const int staysBefore = wallHeard->stays;
    app.Frames(1, kStep);
    if (step == 0) continue;  // the enter
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_EQ(wallHeard->stays, staysBefore + 1);
    ASSERT_EQ(pusherHeard->stays, staysBefore + 1);
    const auto& events = Physics().World().Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(wallHeard->heard.collider, pusher->GetComponent<BoxCollider>());
    EXPECT_EQ(wallHeard->heard.gameObject, pusher);
    EXPECT_EQ(pusherHeard->heard.collider, wall->GetComponent<BoxCollider>());
    EXPECT_EQ(pusherHeard->heard.gameObject, wall);
    EXPECT_EQ(wallHeard->heard.point, events[0].point);
    EXPECT_EQ(pusherHeard->heard.point, events[0].point);
    EXPECT_EQ(wallHeard->heard.normal, -pusherHeard->heard.normal);
    EXPECT_LT(pusherHeard->heard.normal.x, -0.9f) << "from the wall towards the pusher";
    if (step >= 5 && step < 8) {
      EXPECT_GT(pusherHeard->heard.point.y, -1.0f + 0.2f * static_cast<float>(step - 4)) << "the point followed";
    }
  }
}

TEST_F(PhysicsSceneTest, GamesOwnColliderWithHooksHearsItsContacts) {
  struct HearingCollider final : Collider {
    int entered = 0;
    engine::ColliderShape Shape() const override { return engine::ColliderShape::Box(Vec3(0.5f)); }
    void OnTriggerEnter(Collider&) override { ++entered; }
  };
  Box(Object("Zone", Vec3(0.0f)), Vec3(4.0f), true);
  GameObject* visitor = Object("Visitor", Vec3(0.0f));
  auto* hearing = visitor->AddComponent<HearingCollider>();
  Kinematic(visitor);
  app.Frames(3, kStep);
  EXPECT_EQ(hearing->entered, 1);
  EXPECT_EQ(Count("Visitor:TriggerEnter:Zone"), 1);
}

TEST_F(PhysicsSceneTest, ColliderOnChildReportsToItsObjectAndToTheBodyOnItsParent) {
  Box(Object("Zone", Vec3(0.0f)), Vec3(4.0f), true);
  GameObject* crowd = Object("Crowd", Vec3(0.0f));
  Kinematic(crowd);
  GameObject* sensor = Object("Sensor", Vec3(0.0f), crowd);
  Box(sensor, Vec3(1.0f));
  app.Frames(2, kStep);
  EXPECT_EQ(Count("Sensor:TriggerEnter:Zone"), 1);
  EXPECT_EQ(Count("Crowd:TriggerEnter:Zone"), 1);
  EXPECT_EQ(sensor->GetComponent<BoxCollider>()->AttachedRigidbody(), crowd->GetComponent<Rigidbody>());
}

// A trigger on a child of a body's object, carried across a resting ball: it
// enters at the step it reaches the ball, stays every step it is over it and
// exits at the step it leaves, and a ray cast between steps meets it where it
// was carried to.
TEST_F(PhysicsSceneTest, TriggerCarriedByItsBodyMeetsARestingBallAtTheStepsItReachesAndLeavesIt) {
  Box(Object("Ground", Vec3(0.0f, -0.5f, 0.0f)), Vec3(20.0f, 1.0f, 20.0f));
  GameObject* ball = Object("Ball", Vec3(0.0f, 0.5f, 0.0f));
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  app.Frames(300, kStep);  // long enough to fall asleep
  const Vec3 resting = ball->Position();
  GameObject* crowd = Object("Crowd", Vec3(-4.1f, 0.0f, 0.0f));
  Kinematic(crowd);
  GameObject* sensor = Object("Sensor", Vec3(-4.1f, 1.0f, 0.0f), crowd);
  Box(sensor, Vec3(1.0f), true);
  app.Frames(1, kStep);
  log.clear();

  std::vector<int> enters, stays, exits;
  for (int frame = 1; frame <= 40; ++frame) {
    const float x = -4.1f + 0.2f * static_cast<float>(frame);
    crowd->SetPosition(Vec3(x, 0.0f, 0.0f));
    if (frame == 20) {
      const auto hit = Physics().Raycast(Vec3(x, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 10.0f);
      ASSERT_TRUE(hit);
      EXPECT_EQ(&hit->collider->Owner(), sensor);
      EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
    }
    log.clear();
    app.Frames(1, kStep);
    if (Count("Sensor:TriggerEnter:Ball") == 1) enters.push_back(frame);
    if (Count("Sensor:TriggerStay:Ball") == 1) stays.push_back(frame);
    if (Count("Sensor:TriggerExit:Ball") == 1) exits.push_back(frame);
    EXPECT_EQ(Count("Ball:Trigger"), Count("Sensor:Trigger")) << "frame " << frame;
    EXPECT_EQ(Count("Crowd:Trigger"), Count("Sensor:Trigger")) << "frame " << frame;
  }
  // Over the ball from x = -0.9 (frame 16) to x = 0.9 (frame 25).
  EXPECT_EQ(enters, std::vector<int>{16});
  EXPECT_EQ(stays, (std::vector<int>{17, 18, 19, 20, 21, 22, 23, 24, 25}));
  EXPECT_EQ(exits, std::vector<int>{26});
  EXPECT_NEAR(glm::distance(ball->Position(), resting), 0.0f, 1e-3f) << "a trigger pushes nothing";
}

TEST_F(PhysicsSceneTest, RaycastNamesTheColliderHitAlongTheRay) {
  BoxCollider* near = Box(Object("Near", Vec3(0.0f, 0.0f, 5.0f)), Vec3(1.0f));
  Box(Object("Far", Vec3(0.0f, 0.0f, 10.0f)), Vec3(1.0f));
  const auto hit = Physics().Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_FALSE(Physics().Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 4.0f));
  // An object moved since the last step is hit where it is now.
  near->Owner().SetPosition(Vec3(0.0f, 0.0f, 3.0f));
  EXPECT_NEAR(Physics().Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 100.0f)->distance, 2.5f, 1e-3f);
}

TEST_F(PhysicsSceneTest, ScreenRaycastHitsWhatIsUnderThePointerOfTheMainCamera) {
  GameObject* eye = app.Scene().CreateObject("Camera");
  eye->SetPosition(Vec3(0.0f, 0.0f, -10.0f));
  eye->AddComponent<engine::Camera>();
  BoxCollider* target = Box(Object("Target", Vec3(0.0f)), Vec3(1.0f));
  const engine::Vec2 centre = eye->GetComponent<engine::Camera>()->ScreenSize() * 0.5f;
  const auto hit = Physics().ScreenRaycast(centre);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, target);
  EXPECT_FALSE(Physics().ScreenRaycast(engine::Vec2(0.0f)));
}

TEST_F(PhysicsSceneTest, NegativeSizeInContentIsRefusedNamingFileObjectAndField) {
  app.WriteAsset("props/Crate", R"({"root": {"name": "Crate", "children": [{"name": "Lid",
      "components": [{"type": "BoxCollider", "Size": [1, -1, 1]}]}]}})");
  try {
    app.App().Assets().LoadTemplate("props/Crate");
    FAIL() << "loaded";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(e.File().find("props/Crate"), std::string::npos);
    EXPECT_NE(e.Object().find("Lid"), std::string::npos);
    EXPECT_NE(e.Field().find("Size"), std::string::npos);
  }
}

TEST_F(PhysicsSceneTest, ZeroScaleLeavesColliderOutWithAWarningInsteadOfFailing) {
  GameObject* flat = app.Scene().CreateObject("Flat");
  flat->SetLocalScale(Vec3(0.0f));
  flat->AddComponent<BoxCollider>();
  EXPECT_EQ(Physics().ColliderCount(), 0u);
  const auto& lines = app.App().Log().Captured();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("'Flat'"), std::string::npos);
}

}  // namespace
