/*
 * Plays the boss fight from the arena's opening through the tap duel to its result, for both the
 * Zurlings' and the trainers' duel. Inherited helpers bring a level to a chosen stage and collect
 * the results; the tests then feed pointer presses, step frames and read the controller, beam,
 * cameras and animators. ReachBossFight stops before the arena phase and ReachTapDuel once the
 * duel is running, so the choice of helper decides what a test can still watch.
 */
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "characters/PlayerAnimEvent.h"
#include "characters/ZurlingEventTrigger.h"
#include "level/BossFightInitiator.h"
#include "level/LazerAttackController.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/physics/Rigidbody.h"
#include "support/BossLevelTest.h"

namespace {

using engine::Vec3;
using testing_support::BossLevel;
using testing_support::BossLevelTest;
using testing_support::kTrainerDuel;
using testing_support::kZurlingDuel;
using zurlings::BossFightModes;
using zurlings::GameController;
using zurlings::Player;
using zurlings::PlayerType;
using zurlings::Zurling;

constexpr float kStep = 0.02f;  // the scene's physics step
// Seconds from where ReachBossFight stops to the moment IsInBossFight() turns true; one test
// samples 0.1 s on either side of it.
constexpr float kArenaDelay = 2.5f;

class BossFightTest : public BossLevelTest {
 protected:
  Player& Boss() { return Must(Controller().BossPlayer()); }
  Player& Trainer() { return Must(Controller().PlayerOnBossFight()); }
  zurlings::LazerAttackController& Beam() { return Must(Controller().BossLazerAtk()); }
  engine::GameObject& MainCamera() { return Must(engine::Camera::Main(Scene())).Owner(); }
  engine::CameraBrain& Brain() { return Must(MainCamera().GetComponent<engine::CameraBrain>()); }
  engine::GameObject& Block() { return Must(Must(zurlings::BossFightInitiator::Instance()).BlockCollider()); }

  // One press and release of the finger, a frame each.
  void Tap() {
    Press(true);
    Frame();
    Press(false);
    Frame();
  }
  void Press(bool held) {
    App().GetInput().BeginFrame();
    App().GetInput().FeedPointer({540, 700}, held);
  }
  Vec3 BlastPosition() { return ObjectNamed("BossBlast").Position(); }
  static engine::GameObject& CastPoint(const Zurling& zurling) {
    return Must(Must(zurling.AnimEventTrigger()).CastPoint());
  }
  static Vec3 CastPointOf(const Zurling& zurling) { return CastPoint(zurling).Position(); }
  static int HealthParameter(Player& trainer) { return Must(trainer.Animator()).GetInteger("health"); }
  static std::string StateOf(Player& trainer) { return std::string(Must(trainer.Animator()).CurrentStateName()); }
};

// The TEST_P cases run once per duel kind; they branch on the parameter's mode where the two duels
// differ.
class EachDuelTest : public BossFightTest, public ::testing::WithParamInterface<BossLevel> {};
INSTANTIATE_TEST_SUITE_P(BothDuels, EachDuelTest, ::testing::Values(kZurlingDuel, kTrainerDuel));

TEST_P(EachDuelTest, WithoutTapsTheSliderFallsToADefeatAtTheDecaysPace) {
  ReachTapDuel(GetParam());
  const float decay = Controller().PlayerTappDecriment();
  EXPECT_GE(decay, 20.0f);
  EXPECT_LE(decay, 29.0f);
  EXPECT_EQ(Controller().PlayerTappSlider(), 50.0f);

  // No taps are fed, so only the decay moves the slider. At 20 points a second the 50 points take
  // 2.5 s, or 125 steps; at 29 they take 1.724 s, rounded up to 87 steps or 1.74 s. Both end well
  // inside the 10 s limit.
  const float elapsed = TimeToResult(10.0f);
  ASSERT_EQ(Results(), std::vector<bool>{false});
  // 50 points at the decay's pace, counted in whole physics steps.
  EXPECT_NEAR(elapsed, std::ceil(50.0f / decay / kStep) * kStep, 2 * kFrame);
  EXPECT_EQ(Controller().PlayerTappSlider(), 0.0f);
  EXPECT_FALSE(Controller().IsInBossFight());
  EXPECT_TRUE(Controller().IsBossFightInputHeld());
  EXPECT_EQ(Beam().PositionSlider(), 0.0f);
  EXPECT_TRUE(Logged("Boss duel lost"));
}

TEST_P(EachDuelTest, TheTapPromptShowsWhenTheDuelOpensAndGoesOnTheFirstTap) {
  ReachBossFight(GetParam());
  engine::GameObject& prompt = ObjectNamed("TapTap");
  EXPECT_FALSE(prompt.ActiveSelf());
  ASSERT_TRUE(RunUntil([this] { return !Controller().IsBossFightInputHeld(); }, 30.0f));
  EXPECT_TRUE(prompt.ActiveInHierarchy());
  Tap();
  EXPECT_FALSE(prompt.ActiveSelf());
}

TEST_P(EachDuelTest, TappingPushesTheBeamToTheBossAndWinsInTheStepThatPassesTheTop) {
  ReachTapDuel(GetParam());
  bool held = false;
  float lastSlider = Controller().PlayerTappSlider();
  bool rose = false;
  // Flipping held on each call gives one press per two calls, since a finger kept down counts as a
  // single tap. The slider is compared with its last value because the final 100 alone would not
  // show a climb during the duel.
  const float elapsed = TimeToResult(20.0f, [&] {
    held = !held;
    Press(held);
    rose = rose || Controller().PlayerTappSlider() > lastSlider;
    lastSlider = Controller().PlayerTappSlider();
  });
  ASSERT_GT(elapsed, 0.0f);
  EXPECT_TRUE(rose);
  EXPECT_EQ(Results(), std::vector<bool>{true});
  // The last tap carried the slider past 100 in one step; it is held at the top.
  EXPECT_EQ(Controller().PlayerTappSlider(), 100.0f);
  EXPECT_EQ(Beam().PositionSlider(), 1.0f);
  EXPECT_EQ(StateOf(Trainer()), "Yes");
  EXPECT_EQ(HealthParameter(Boss()), 0);
  EXPECT_TRUE(Logged("Boss duel won"));
  EXPECT_TRUE(Logged(GetParam().mode == BossFightModes::TRAINER_BOSS_FIGHT ? "Boss fight: the trainers' duel"
                                                                           : "Boss fight: the Zurlings' duel"));

  // Later taps change nothing.
  for (int i = 0; i < 10; ++i) Tap();
  EXPECT_EQ(Results(), std::vector<bool>{true});
}

TEST_P(EachDuelTest, TheBlastStandsAtTheLosersSide) {
  const bool trainerDuel = GetParam().mode == BossFightModes::TRAINER_BOSS_FIGHT;
  for (const bool playerWins : {false, true}) {
    SCOPED_TRACE(playerWins ? "won" : "lost");
    ReachTapDuel(GetParam());
    bool held = false;
    TimeToResult(20.0f, [&] {
      // A losing run keeps held false throughout, because playerWins is false; a winning run
      // alternates true and false and so taps.
      held = playerWins && !held;
      Press(held);
    });
    // Reads the newest entry, because this loop plays two duels and an earlier result may precede
    // it.
    ASSERT_EQ(Results().back(), playerWins);
    Player& loserTrainer = playerWins ? Boss() : Trainer();
    // The beam ends at the trainers' hands in one duel and at the Zurlings' cast points in the
    // other, so the blast is compared with the matching point of the loser. The losing trainer's
    // health parameter is 0 either way.
    if (trainerDuel) {
      EXPECT_NEAR(glm::distance(BlastPosition(), Must(loserTrainer.HandTrans()).Position()), 0.0f, 1e-4f);
      EXPECT_FALSE(Must(Boss().BallTrans()).ActiveSelf());
      EXPECT_FALSE(Must(Trainer().BallTrans()).ActiveSelf());
    } else {
      Zurling& loser = Must(playerWins ? Controller().BossZurling() : Controller().PlayerZurling());
      EXPECT_NEAR(glm::distance(BlastPosition(), CastPointOf(loser)), 0.0f, 1e-4f);
      EXPECT_EQ(loser.Health(), 0);
      const Zurling& winner = Must(playerWins ? Controller().PlayerZurling() : Controller().BossZurling());
      EXPECT_GT(winner.Health(), 0);
    }
    EXPECT_EQ(HealthParameter(loserTrainer), 0);
  }
}

TEST_P(EachDuelTest, TheBeamLetsGoOfItsEndsAndShrinksAwayAfterTheDuel) {
  ReachTapDuel(GetParam());
  zurlings::LazerAttackController& beam = Beam();
  // Both ends must be tied now, or finding them empty after the duel would prove nothing.
  ASSERT_NE(beam.StarFlowUpTrans.Get(), nullptr);
  ASSERT_NE(beam.EndFlowUpTrans.Get(), nullptr);
  TimeToResult(10.0f);
  EXPECT_EQ(beam.StarFlowUpTrans.Get(), nullptr);
  EXPECT_EQ(beam.EndFlowUpTrans.Get(), nullptr);
  EXPECT_TRUE(beam.Owner().ActiveSelf());
  // Samples the shrinking part way, at 0.1 s, then after 0.25 s in all, when the diameter has
  // reached 0 and the beam object is off.
  RunFor(0.1f);
  EXPECT_GT(beam.LazerDiameter(), 0.0f);
  EXPECT_LT(beam.LazerDiameter(), 1.0f);
  RunFor(0.15f);
  EXPECT_EQ(beam.LazerDiameter(), 0.0f);
  EXPECT_FALSE(beam.Owner().ActiveSelf());

  RunFor(2.1f);
  EXPECT_TRUE(ObjectNamed("LoseObj").ActiveInHierarchy()) << "the result screen follows as on any level";
}

TEST_P(EachDuelTest, CamerasComeInTheirOrderWithTheirBlends) {
  ReachBossFight(GetParam());
  std::vector<std::pair<std::string, bool>> shots;  // rig and whether it came in blending
  // Starting from the rig already live keeps it out of the list. A shot is added only when the
  // live rig changes, and IsBlending() is read in that same call, before the blend can finish.
  const engine::VirtualCamera* last = Brain().LiveRig();
  RunUntil(
      [&] {
        const engine::VirtualCamera* live = Brain().LiveRig();
        if (live && live != last) shots.emplace_back(live->Owner().Name(), Brain().IsBlending());
        last = live;
        return !Controller().IsBossFightInputHeld();
      },
      30.0f);
  using Shots = std::vector<std::pair<std::string, bool>>;
  if (GetParam().mode == BossFightModes::TRAINER_BOSS_FIGHT) {
    EXPECT_EQ(shots, (Shots{{"AreaOpenCam", false}, {"BossIntroCam", false}, {"FinalBossFightCam", true}}));
  } else {
    EXPECT_EQ(shots, (Shots{{"AreaOpenCam", false},
                            {"BossThreatCam", false},
                            {"ZurlingThrowCam", true},
                            {"PlayerOnSolderGameplayCam", false}}));
  }
}

TEST_P(EachDuelTest, TheCrowdFallingDuringTheWaitRaisesNothing) {
  ReachBossFight(GetParam());
  DefeatCrowdsOf(PlayerType::CLIENT);
  // Stops at 2.4 s, just before the arena phase, to show that the fallen crowd gave no result; the
  // next 0.2 s crosses 2.5 s, where the boss fight starts regardless.
  RunFor(kArenaDelay - 0.1f);
  EXPECT_TRUE(Results().empty());
  EXPECT_FALSE(Controller().IsInBossFight());
  RunFor(0.2f);
  EXPECT_TRUE(Controller().IsInBossFight()) << "the boss fight goes on";
  EXPECT_TRUE(Results().empty());
}

TEST_P(EachDuelTest, TheArenaPhaseHidesTheCrowdAndOpensTheGate) {
  ReachBossFight(GetParam());
  zurlings::Cult& crowd = Must(Controller().PlayerCult());
  EXPECT_TRUE(crowd.IsEngaged());
  RunFor(kArenaDelay + kFrame);
  EXPECT_TRUE(Controller().IsInBossFight());
  EXPECT_FALSE(crowd.Owner().ActiveInHierarchy());
  EXPECT_TRUE(crowd.IsBossFightMode());
  EXPECT_TRUE(Must(crowd.Owner().GetComponent<engine::Rigidbody>()).IsKinematic());
  EXPECT_EQ(Brain().DefaultBlend(), engine::CameraBlendStyle::Cut);
  EXPECT_EQ(Must(MainCamera().GetChild(0)).ActiveSelf(),
            GetParam().mode == BossFightModes::ZURLING_BOSS_FIGHT);
  // Covers the gate's one-second wait and two-second sinking, with 0.1 s to spare.
  RunFor(3.1f);
  EXPECT_EQ(Block().Position().y, zurlings::BossFightInitiator::kSunkHeight);
  EXPECT_TRUE(Trainer().Owner().ActiveInHierarchy()) << "the trainer stands outside the crowd";
  EXPECT_EQ(Trainer().Owner().Parent(), nullptr);
  const engine::GameObject& anchor = Must(Boss().OpponentAnchorPoint());
  EXPECT_NEAR(glm::distance(Trainer().Owner().Position(), anchor.Position()), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(Trainer().Owner().Forward(), anchor.Forward()), 1.0f, 1e-4f);
}

TEST_F(BossFightTest, TrainerDuelTiesTheBeamToBothHands) {
  ReachTapDuel(kTrainerDuel);
  EXPECT_EQ(Beam().StarFlowUpTrans.Get(), Trainer().HandTrans());
  EXPECT_EQ(Beam().EndFlowUpTrans.Get(), Boss().HandTrans());
  EXPECT_EQ(Controller().BossZurling(), nullptr);
}

TEST_F(BossFightTest, ZurlingDuelBringsOutTwoZurlingsAtTheAnchorsAndTiesTheBeamToThem) {
  ReachBossFight(kZurlingDuel);
  ASSERT_TRUE(RunUntil([this] { return Scene().FindObject("BossZurlingBall") != nullptr; }, 15.0f))
      << "the boss throws its ball";
  const engine::GameObject& ball = ObjectNamed("BossZurlingBall");
  EXPECT_EQ(Controller().BossZurling(), nullptr) << "not before the ball lands";
  // The ball lands half a second after the throw; the extra frame gives the landing time to
  // register before the Zurlings are looked up.
  RunFor(0.5f + kFrame);
  ASSERT_NE(Controller().BossZurling(), nullptr);
  ASSERT_NE(Controller().PlayerZurling(), nullptr);
  EXPECT_NEAR(glm::distance(ball.Position(), Must(Boss().ZurlingAnchorPoint()).Position()), 0.0f, 1e-4f);
  RunFor(0.25f);
  EXPECT_FALSE(ball.ActiveSelf()) << "the ball rests 0.2 s, then goes";

  const std::set<std::string> duelKinds{"Elderwood", "Infernox", "Leviawave"};
  for (const auto& [duelist, trainer] : {std::pair{Controller().BossZurling(), &Boss()},
                                         std::pair{Controller().PlayerZurling(), &Trainer()}}) {
    const Zurling& zurling = Must(duelist);
    EXPECT_TRUE(duelKinds.contains(zurling.Owner().Name())) << zurling.Owner().Name();
    EXPECT_TRUE(zurling.IsBossMode);
    EXPECT_TRUE(Must(zurling.Owner().GetComponent<engine::Rigidbody>()).IsKinematic());
    EXPECT_NEAR(glm::distance(zurling.Owner().Position(), Must(trainer->ZurlingAnchorPoint()).Position()), 0.0f, 1e-4f);
    EXPECT_GT(zurling.Health(), 0);
  }
  ASSERT_TRUE(RunUntil([this] { return !Controller().IsBossFightInputHeld(); }, 10.0f));
  EXPECT_EQ(Beam().StarFlowUpTrans.Get(), &CastPoint(Must(Controller().PlayerZurling())));
  EXPECT_EQ(Beam().EndFlowUpTrans.Get(), &CastPoint(Must(Controller().BossZurling())));
  EXPECT_FALSE(Must(MainCamera().GetChild(0)).ActiveSelf());
}

TEST_F(BossFightTest, EachZurlingDuelTapFiresTwoIndependentlyDrawnThreats) {
  ReachTapDuel(kZurlingDuel);
  std::set<std::pair<std::string, std::string>> pairs;
  // A tap is worth 30 steps of decay, and the 0.56 s pause runs 28 of them, with most of another
  // in the press frame. The slider thus gains a little over one step per round: at the fastest
  // decay, 29 x 0.02 = 0.58 points a step, 40 rounds add about 27 points to the starting 50, short
  // of the 100 that would end the duel.
  for (int tap = 0; tap < 40 && Results().empty(); ++tap) {
    Press(true);
    Frame();
    // Read before the release, right after the frame that handled the press; the set keeps one
    // copy of each distinct pair.
    pairs.emplace(StateOf(Boss()), StateOf(Trainer()));
    Press(false);
    // Nearly a tap's worth of decay between taps, so the duel lasts for many taps.
    RunFor(0.56f);
  }
  ASSERT_TRUE(Results().empty());
  std::set<std::string> bossThreats;
  bool differed = false;
  for (const auto& [boss, trainer] : pairs) {
    EXPECT_EQ(boss.substr(0, 6), "Threat") << boss;
    EXPECT_EQ(trainer.substr(0, 6), "Threat") << trainer;
    bossThreats.insert(boss);
    differed = differed || boss != trainer;
  }
  EXPECT_EQ(bossThreats.size(), 4u) << "every digit from 1 to 4 comes up";
  EXPECT_TRUE(differed) << "the two digits are drawn one after the other";
}

TEST_F(BossFightTest, APressIsCountedOnceWhateverTheFrameRate) {
  ReachTapDuel(kTrainerDuel);
  const float stepDecay = Controller().PlayerTappDecriment() * kStep;
  // Frames shorter than a physics step often run none, longer ones several; the press
  // counts once either way. The change is the tap's 30 steps less the steps run.
  for (const float frame : {0.005f, 0.05f}) {
    SCOPED_TRACE(frame);
    // The second pass builds on the first. A tap adds at most 30 x 0.58 = 17.4 points, so two taps
    // from 50 stay below 100 and the cap cannot distort the measured gain.
    const float before = Controller().PlayerTappSlider();
    Press(true);
    App().Frame(frame);
    Press(false);
    App().Frame(frame);
    const float stepsGained = (Controller().PlayerTappSlider() - before) / stepDecay;
    // Two 0.005 s frames make 0.5 steps, so the gain must lie between 30 - 1 - 1 = 28 and 30 - 0 +
    // 1 = 31. Two 0.05 s frames make 5 steps, giving 24 to 26. A press counted twice would gain
    // about 30 steps more and a missed one none, so both fall outside. The spare step on either
    // side allows for where the step boundaries fall.
    const float stepsRun = 2.0f * frame / kStep;
    EXPECT_GE(stepsGained, 30.0f - std::ceil(stepsRun) - 1.0f);
    EXPECT_LE(stepsGained, 30.0f - std::floor(stepsRun) + 1.0f);
  }
}

}  // namespace
