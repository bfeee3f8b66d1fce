/*
 * Checks that a TriggerHandler passes the contacts of its own object's collider on to its
 * listeners, and with which other collider. Each test builds a RelayScene, moves the ball with
 * SetPosition and then runs frames, since contacts are only raised while frames run. The scene's
 * flag chooses between trigger events and solid contacts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/GameContentApp.h"
#include "crowd/TriggerHandler.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using testing_support::kExactFrame;
using testing_support::TestApp;
using zurlings::TriggerHandler;

// A volume with its relay at the origin and a ball that can be put into it.
struct RelayScene {
  TestApp t;
  engine::GameObject* volume = nullptr;
  TriggerHandler* relay = nullptr;
  engine::BoxCollider* volumeCollider = nullptr;
  engine::GameObject* ball = nullptr;
  engine::SphereCollider* ballCollider = nullptr;

  explicit RelayScene(bool trigger) {
    testing_support::InstallWholeGame(t);
    volume = t.Scene().CreateObject("Volume");
    volumeCollider = volume->AddComponent<engine::BoxCollider>();
    // Centred on the origin the box reaches from -1 to 1, so the ball of radius 0.5 lies well
    // clear at x 10 and wholly inside at the origin.
    volumeCollider->SetSize(engine::Vec3(2.0f));
    volumeCollider->SetIsTrigger(trigger);
    relay = volume->AddComponent<TriggerHandler>();

    ball = t.Scene().CreateObject("Ball");
    ball->SetPosition(engine::Vec3(10.0f, 0.0f, 0.0f));
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(false);
    ballCollider = ball->AddComponent<engine::SphereCollider>();
    ballCollider->SetRadius(0.5f);
  }
  void Frames(int count) { t.Frames(count, kExactFrame); }
};

TEST(TriggerHandler, RelaysEnterStayAndExitWithTheOtherCollider) {
  RelayScene s(true);
  std::vector<std::string> seen;
  const auto note = [&](const char* what) {
    return [&seen, what, &s](engine::Collider& other) {
      // A wrong collider changes the recorded text, so the comparisons below also check who was
      // touched.
      seen.push_back(std::string(what) + (&other == s.ballCollider ? "" : " of a stranger"));
    };
  };
  s.relay->OnTriggerEnterObservers.Add(note("enter"));
  s.relay->OnTriggerStayObservers.Add(note("stay"));
  s.relay->OnTriggerExitObservers.Add(note("exit"));

  s.Frames(4);
  EXPECT_TRUE(seen.empty());
  s.ball->SetPosition(engine::Vec3(0.0f));
  s.Frames(4);
  // Four frames must give the enter and at least one stay; the exact number of stays is left open.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), "enter");
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], "stay") << i;

  seen.clear();
  s.ball->SetPosition(engine::Vec3(10.0f, 0.0f, 0.0f));
  s.Frames(4);
  // The exact comparison also rules out a further stay or a second exit after the ball has left.
  EXPECT_EQ(seen, std::vector<std::string>{"exit"});
}

TEST(TriggerHandler, CallsTheListenersOfAnEventInTheOrderTheySubscribed) {
  RelayScene s(true);
  std::vector<int> order;
  s.relay->OnTriggerEnterObservers.Add([&](engine::Collider&) { order.push_back(1); });
  s.relay->OnTriggerEnterObservers.Add([&](engine::Collider&) { order.push_back(2); });
  s.relay->OnTriggerEnterObservers.Add([&](engine::Collider&) { order.push_back(3); });
  s.ball->SetPosition(engine::Vec3(0.0f));
  s.Frames(3);
  // Several frames have run with the ball inside, so this also shows that enter is raised once and
  // not per frame.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(TriggerHandler, RelaysEveryStepOfASolidContactWithTheOtherCollider) {
  RelayScene s(false);
  int stays = 0;
  int strangers = 0;
  s.relay->OnCollissionStayObservers.Add([&](const engine::Collision& contact) {
    ++stays;
    if (contact.collider != s.ballCollider || contact.gameObject != s.ball) ++strangers;
  });
  // The ball rests on the volume's top and gravity keeps it pressed there.
  s.ball->SetPosition(engine::Vec3(0.0f, 1.45f, 0.0f));
  // The ball starts pressed 0.05 into the box: its lowest point is 1.45 - 0.5 = 0.95 and the top
  // is at 1.0. At least half as many contacts as frames must be reported.
  s.Frames(16);
  EXPECT_GE(stays, 8);
  EXPECT_EQ(strangers, 0);
}

TEST(TriggerHandler, AContactNobodyListensToChangesNothing) {
  RelayScene s(true);
  s.ball->SetPosition(engine::Vec3(0.0f));
  s.Frames(4);
  s.ball->SetPosition(engine::Vec3(10.0f, 0.0f, 0.0f));
  s.Frames(4);
  EXPECT_FALSE(s.relay->OnTriggerEnterObservers.HasListeners());
  EXPECT_TRUE(s.volume->ActiveSelf());
  EXPECT_TRUE(s.ball->ActiveSelf());
}

}  // namespace
