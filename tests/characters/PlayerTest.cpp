/*
 * Tests how a trainer sets itself up on its first frame, how its throw clip shows and hides the
 * ball in its hand, and how the animation relay passes clip events on. TrainerScene writes a
 * trainer as test content and places it without running a frame, so a test can act before setup
 * and then step frames itself. Clip events travel from the animator through PlayerAnimEvent to its
 * observers, the trainer's own among them. The last suite repeats the setup checks on the trainers
 * shipped with the game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "characters/CharacterContent.h"
#include "characters/GameContentApp.h"
#include "characters/Player.h"
#include "characters/PlayerAnimEvent.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/AssetLoader.h"

namespace {

using testing_support::kExactFrame;
using testing_support::TestApp;
using testing_support::TestTrainer;
using zurlings::Player;

// A trainer written as test content, placed in a fresh scene (not yet set up).
class TrainerScene {
 public:
  // The seed goes to the application, which lets a test repeat or vary the draw of a rival's
  // model.
  explicit TrainerScene(const TestTrainer& trainer, uint64_t seed = 1) : m_T(seed) {
    testing_support::InstallWholeGame(m_T);
    const std::string path = testing_support::WriteTrainer(m_T, trainer);
    // No frame runs here. Observers added straight after construction are therefore in place
    // before the trainer announces that it is ready.
    m_Player = m_T.Scene().Instantiate(m_T.App().Assets().LoadTemplate(path))->GetComponent<Player>();
  }
  Player& Trainer() { return *m_Player; }
  engine::GameObject* Find(const std::string& name) { return m_T.Scene().FindObject(name); }
  void Frames(int count) { m_T.Frames(count, kExactFrame); }
  engine::Application& App() { return m_T.App(); }

 private:
  TestApp m_T;
  Player* m_Player = nullptr;
};

// Whether the trainer's hand-held ball is there and shown.
bool BallShown(const Player& p) {
  // A missing ball counts as not shown, so a false result alone does not prove that there is a
  // ball. Tests that need one assert BallTrans() separately.
  const engine::GameObject* ball = p.BallTrans();
  return ball && ball->ActiveSelf();
}

// ---- the actor choice

struct ActorCase {
  // side is the text written into the trainer's content, computerModels the number of Computer0,
  // Computer1 and so on to choose from, and usesPlayersModel the expected outcome.
  const char* side;
  int computerModels;
  bool usesPlayersModel;
};

// The instantiated cases run under the suite name Sides/TrainerActorChoice, which is why the plain
// tests below can use TrainerActorChoice without a clash. A filter on the bare name misses the
// parameterized ones.
class TrainerActorChoice : public testing::TestWithParam<ActorCase> {};

TEST_P(TrainerActorChoice, KeepsOneModelWithItsHiddenBallAndEmptiesTheLists) {
  const ActorCase& c = GetParam();
  TrainerScene s(TestTrainer().Side(c.side).ComputerModels(c.computerModels));
  s.Frames(1);
  Player& p = s.Trainer();

  EXPECT_TRUE(p.AIActors().empty());
  EXPECT_TRUE(p.HoldingCaptorbs().empty());
  engine::GameObject* actor = p.GetPlayerActor();
  ASSERT_NE(actor, nullptr);
  EXPECT_TRUE(actor->ActiveSelf());
  if (c.usesPlayersModel) {
    // An index of -1 means that no computer model was drawn. All of them must then be gone from
    // the scene, not just from the list.
    EXPECT_EQ(p.AiActorIdx(), -1);
    EXPECT_EQ(actor->Name(), "PlayerActor");
    EXPECT_EQ(p.PlayerActor(), actor);
    for (int i = 0; i < c.computerModels; ++i) EXPECT_EQ(s.Find("Computer" + std::to_string(i)), nullptr) << i;
  } else {
    ASSERT_GE(p.AiActorIdx(), 0);
    ASSERT_LT(p.AiActorIdx(), c.computerModels);
    EXPECT_EQ(actor->Name(), "Computer" + std::to_string(p.AiActorIdx()));
    EXPECT_EQ(p.PlayerActor(), nullptr);
    EXPECT_EQ(s.Find("PlayerActor"), nullptr);
    for (int i = 0; i < c.computerModels; ++i) {
      // With three models and index 1, Computer1 is the actor, and Computer0 and Computer2 must
      // have been removed.
      if (i == p.AiActorIdx()) continue;
      EXPECT_EQ(s.Find("Computer" + std::to_string(i)), nullptr) << i;
    }
  }
  ASSERT_NE(p.BallTrans(), nullptr);
  EXPECT_FALSE(BallShown(p));
  // Ball, hand, animator and relay must all belong to the model that was kept. A reference into a
  // removed model would leave the trainer throwing with nothing to show.
  EXPECT_EQ(p.BallTrans()->Parent(), actor->FindChild("Hand"));
  EXPECT_EQ(p.HandTrans(), actor->FindChild("Hand"));
  EXPECT_EQ(p.Animator(), actor->GetComponent<engine::AnimatorComponent>());
  EXPECT_EQ(p.PlayerAnimEvent(), actor->GetComponent<zurlings::PlayerAnimEvent>());
}

INSTANTIATE_TEST_SUITE_P(Sides, TrainerActorChoice,
                         testing::Values(ActorCase{"CLIENT", 3, true}, ActorCase{"CLIENT", 0, true},
                                         ActorCase{"AI_BOSS", 2, true}, ActorCase{"AI", 1, false},
                                         ActorCase{"AI", 3, false}));

TEST(TrainerActorChoice, ARivalDrawsEachOfItsModelsOverManyStarts) {
  // Counts how often each of the three models is drawn. With a uniform draw, the chance that 24
  // starts miss one of them is about 3 * (2/3)^24, or 0.0002, and the fixed seeds give the same
  // draws on each run.
  std::vector<int> drawn(3, 0);
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    TrainerScene s(TestTrainer().Side("AI").ComputerModels(3), seed);
    s.Frames(1);
    ++drawn[static_cast<size_t>(s.Trainer().AiActorIdx())];
  }
  for (int count : drawn) EXPECT_GT(count, 0);
}

TEST(TrainerActorChoice, ARivalAskedForItsActorBeforeItsFirstFrameKeepsThatActor) {
  TrainerScene s(TestTrainer().Side("AI").ComputerModels(3));
  // Asking this early settles the choice on the first model and empties the list at once. The
  // first frame must then keep that actor instead of drawing again, or callers would hold a
  // pointer to a removed model.
  engine::GameObject* early = s.Trainer().GetPlayerActor();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->Name(), "Computer0");
  EXPECT_TRUE(s.Trainer().AIActors().empty());
  s.Frames(1);
  EXPECT_EQ(s.Trainer().GetPlayerActor(), early);
  EXPECT_TRUE(early->ActiveSelf());
  EXPECT_EQ(s.Trainer().Animator(), early->GetComponent<engine::AnimatorComponent>());
  EXPECT_EQ(s.Find("Computer1"), nullptr);
  EXPECT_EQ(s.Find("Computer2"), nullptr);
}

TEST(TrainerActorChoice, ARivalWithNoModelLeftHasNoActor) {
  TrainerScene s(TestTrainer().Side("AI").ComputerModels(0));
  // An empty list must give null both before and after setup, without an index into it.
  EXPECT_EQ(s.Trainer().GetPlayerActor(), nullptr);
  s.Frames(1);
  EXPECT_EQ(s.Trainer().GetPlayerActor(), nullptr);
  EXPECT_EQ(s.Trainer().BallTrans(), nullptr);
}

// ---- the rest of the first frame

TEST(TrainerSetup, SwitchesOffFourDuelCamerasAndLeavesTheFinalShotAsAuthored) {
  TrainerScene s{TestTrainer{}};
  s.Frames(1);
  Player& p = s.Trainer();
  EXPECT_FALSE(p.BossIntroCamera()->Owner().ActiveSelf());
  EXPECT_FALSE(p.BossThreatCam()->Owner().ActiveSelf());
  EXPECT_FALSE(p.ZurlingThrowCam()->Owner().ActiveSelf());
  EXPECT_FALSE(p.PlayerOnSolderGameplayCam()->Owner().ActiveSelf());
  // Unlike the four cameras above, this one must keep the active state it has in its content.
  EXPECT_TRUE(p.FinalBossFightCamera()->Owner().ActiveSelf());
  EXPECT_EQ(p.OpponentAnchorPoint(), s.Find("OpponentAnchorPoint"));
  EXPECT_EQ(p.ZurlingAnchorPoint(), s.Find("ZurlingAnchorPoint"));
  ASSERT_EQ(p.FollowPoints().size(), 4u);
  EXPECT_EQ(p.FollowPoints()[2].Get(), s.Find("FollowPoint2"));
}

TEST(TrainerSetup, CleansUpItsScaffoldingAnnouncesOnceAndLogsThatItIsReady) {
  TrainerScene s{TestTrainer{}};
  int ready = 0;
  bool relayUsable = false;
  // Recorded inside the observer, because the point is what is usable at the moment of the
  // announcement. Checking after the frames would also pass if the announcement came too early.
  s.Trainer().OnPlayerReadyObserver.Add([&] {
    ++ready;
    relayUsable = s.Trainer().PlayerAnimEvent() && s.Trainer().Animator() && s.Trainer().BallTrans();
  });
  // Two frames more than setup needs, so that an announcement or log line repeated per frame would
  // show in the counts.
  s.Frames(3);
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(relayUsable);
  EXPECT_EQ(s.Find("Scaffold"), nullptr);
  const auto& log = s.App().Log().Captured();
  EXPECT_EQ(std::count(log.begin(), log.end(), "MainPlayerIsReady!"), 1);
}

// ---- the throw cycle, driven by the trainer's real throw clip

struct BallSeen {
  // One relay event together with the state of the ball when the observer ran. The order of the
  // list and the flags are compared in one go.
  std::string event;
  bool ballShown;
  friend bool operator==(const BallSeen&, const BallSeen&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints, for example, ThrowStart shown in
// a failure message instead of raw bytes.
void PrintTo(const BallSeen& seen, std::ostream* out) { *out << seen.event << (seen.ballShown ? " shown" : " hidden"); }

class TrainerThrow : public testing::TestWithParam<const char*> {};

TEST_P(TrainerThrow, ShowsTheBallOnThrowStartAndHidesItOnThrowBall) {
  TrainerScene s(TestTrainer().Side(GetParam()).ComputerModels(2));
  s.Frames(1);
  Player& p = s.Trainer();
  zurlings::PlayerAnimEvent* relay = p.PlayerAnimEvent();
  ASSERT_NE(relay, nullptr);
  // Observers after the trainer's own, as the crowd's are.
  std::vector<BallSeen> seen;
  // The returned observer copies the event pointer, since the parameter is gone once note returns.
  // seen and p are taken by reference and must outlive the frames run below.
  const auto note = [&](const char* event) {
    return [&seen, &p, event] { seen.push_back({event, BallShown(p)}); };
  };
  relay->OnThrownBallStartAnimEventObserver.Add(note("ThrowStart"));
  relay->OnThrowingBallAnimEventObserver.Add(note("ThrowBall"));
  relay->OnThrownBallAnimEventObserver.Add(note("EndThrow"));

  // Lets the animator run a little before the trigger and confirms that the ball stays hidden
  // without a throw.
  s.Frames(4);
  EXPECT_FALSE(BallShown(p));
  p.Animator()->SetTrigger("throw");
  int shownFrames = 0;
  // 80 frames are 1.25 s, long enough for the whole clip and the return to Idle. Looking at the
  // ball after each frame measures how long it was visible.
  for (int i = 0; i < 80; ++i) {
    s.Frames(1);
    if (BallShown(p)) ++shownFrames;
  }
  EXPECT_EQ(seen, (std::vector<BallSeen>{{"ThrowStart", true}, {"ThrowBall", false}, {"EndThrow", false}}));
  // Shown from 0.125 s to 0.4375 s into the clip: 20 frames of 1/64 s.
  EXPECT_EQ(shownFrames, 20);
  EXPECT_EQ(p.Animator()->CurrentStateName(), "Idle");
}

INSTANTIATE_TEST_SUITE_P(Sides, TrainerThrow, testing::Values("CLIENT", "AI", "AI_BOSS"));

TEST(TrainerThrow, AReleaseWithoutAStartLeavesTheHiddenBallHidden) {
  TrainerScene s{TestTrainer{}};
  s.Frames(1);
  Player& p = s.Trainer();
  ASSERT_NE(p.PlayerAnimEvent(), nullptr);
  ASSERT_NE(p.BallTrans(), nullptr);
  // Calls the receiver directly, so the release arrives with no ThrowStart before it. The ball
  // must stay hidden and stay attached to the hand.
  p.PlayerAnimEvent()->ThrowBall();
  EXPECT_FALSE(BallShown(p));
  EXPECT_EQ(p.HandTrans(), p.BallTrans()->Parent());
  EXPECT_EQ(p.AiActorIdx(), -1);
}

TEST(TrainerBall, EnableAndDisableDoNothingWithoutAHandHeldBall) {
  TrainerScene s(TestTrainer().Side("AI").ComputerModels(0));
  s.Frames(1);
  // This trainer has no model, hence no ball. Both calls must return without touching the null
  // pointer.
  s.Trainer().EnableBall();
  s.Trainer().DisableBall();
  EXPECT_EQ(s.Trainer().BallTrans(), nullptr);
  EXPECT_EQ(s.Trainer().HandTrans(), nullptr);
}

// ---- the relay

TEST(PlayerAnimEvent, EachReceiverRaisesOnlyItsOwnEvent) {
  TrainerScene s{TestTrainer{}};
  s.Frames(1);
  zurlings::PlayerAnimEvent& relay = *s.Trainer().PlayerAnimEvent();
  std::vector<std::string> raised;
  relay.OnThrownBallStartAnimEventObserver.Add([&] { raised.push_back("start"); });
  relay.OnThrowingBallAnimEventObserver.Add([&] { raised.push_back("throwing"); });
  relay.OnThrownBallAnimEventObserver.Add([&] { raised.push_back("thrown"); });
  relay.OnSpawnBlastAnimEventObserver.Add([&] { raised.push_back("blast"); });
  relay.OnDiedCompletelyAnimEventObserver.Add([&] { raised.push_back("died"); });
  // The receivers are called in the reverse of the order in which the observers were added. A
  // receiver wired to the wrong event, or raising a second one, changes the recorded list.
  relay.Died();
  relay.SpawnBlast();
  relay.EndThrow();
  relay.ThrowBall();
  relay.ThrowStart();
  EXPECT_EQ(raised, (std::vector<std::string>{"died", "blast", "thrown", "throwing", "start"}));
}

TEST(PlayerAnimEvent, TheTrainersClipsRaiseTheBlastAndTheEndOfDying) {
  TrainerScene s{TestTrainer{}};
  s.Frames(1);
  Player& p = s.Trainer();
  int blasts = 0;
  int deaths = 0;
  p.PlayerAnimEvent()->OnSpawnBlastAnimEventObserver.Add([&] { ++blasts; });
  p.PlayerAnimEvent()->OnDiedCompletelyAnimEventObserver.Add([&] { ++deaths; });
  p.Animator()->SetTrigger("laser_blast");
  // Each clip gets 128 frames, or 2 s. Counting events instead of setting flags also catches a
  // clip that raises its event twice.
  s.Frames(128);
  // Writes the animator's health directly, so the dying clip plays without the trainer itself
  // losing health.
  p.Animator()->SetInteger("health", 0);
  s.Frames(128);
  EXPECT_EQ(blasts, 1);
  EXPECT_EQ(deaths, 1);
}

// ---- the game's own trainers

class GameTrainer : public testing::TestWithParam<const char*> {};

TEST_P(GameTrainer, GetsReadyWithAnActorItsBallAndEveryParameterTheGameSets) {
  testing_support::GameContentApp game;
  Player* p = game.Spawn(GetParam()).GetComponent<Player>();
  ASSERT_NE(p, nullptr);
  game.Frames(2);
  ASSERT_NE(p->GetPlayerActor(), nullptr);
  ASSERT_NE(p->Animator(), nullptr);
  ASSERT_NE(p->PlayerAnimEvent(), nullptr);
  ASSERT_NE(p->BallTrans(), nullptr);
  EXPECT_FALSE(BallShown(*p));
  EXPECT_GE(p->FollowPoints().size(), 8u);
  EXPECT_NE(p->OpponentAnchorPoint(), nullptr);
  EXPECT_NE(p->ZurlingAnchorPoint(), nullptr);
  EXPECT_NE(p->FinalBossFightCamera(), nullptr);
  // Guards the names shared by code and controller: a parameter renamed in the content would
  // otherwise show up only as an animation that does not play.
  for (const char* parameter : {"throw", "moving", "fighting", "health", "yes", "cry", "laser_blast", "threat1",
                                "threat2", "threat3", "threat4"})
    EXPECT_TRUE(p->Animator()->HasParameter(parameter)) << parameter;
  const auto& log = game.App().Log().Captured();
  EXPECT_EQ(std::count(log.begin(), log.end(), "MainPlayerIsReady!"), 1);
}

INSTANTIATE_TEST_SUITE_P(Templates, GameTrainer,
                         testing::Values("characters/trainers/Rookie", "characters/trainers/Ranger",
                                         "characters/trainers/Sage", "characters/trainers/Champion",
                                         "characters/trainers/Rival", "characters/trainers/Boss"));

}  // namespace
