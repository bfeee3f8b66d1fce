// Recruiting: what the crowd's trigger volume reports (chests, balls, rival crowds,
// strays) and the catch of a stray through the trainer's throw.
#include <algorithm>

#include "characters/Player.h"
#include "characters/Zurling.h"
#include "crowd/Ball.h"
#include "crowd/ChestBox.h"
#include "crowd/Cult.h"
#include "hud/BallCountUISync.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace zurlings {

void Cult::OnCollisionEnterStrayAndBallOrOpponent(engine::Collider& other) {
  // A beaten crowd takes nothing: a stray it adopted would stand it up again, and a
  // level whose last rival was beaten could then never be won.
  if (isCultDead || m_AttackMode || _isBossFightMode) return;
  engine::GameObject& object = other.Owner();
  if (ChestBox* chest = object.GetComponent<ChestBox>(); chest && !chest->IsOpen()) {
    chest->Open(*this);
    return;
  }
  if (Ball* ball = object.GetComponent<Ball>(); ball && !ball->IsCollected()) {
    PickUpBall(*ball);
    return;
  }
  if (Cult* rival = object.GetComponent<Cult>(); rival && rival != this && CanFight(*rival)) StartFightWith(*rival);
}

void Cult::PickUpBall(Ball& ball) {
  ball.Animate = false;
  ball.ResetBallVis();
  if (engine::Collider* collider = ball.Owner().GetComponent<engine::Collider>()) collider->SetEnabled(false);
  ball.SetIsCollected(true);
  m_AllCollectedBallList.emplace_back(&ball);
  engine::Ref<Ball> carried(&ball);
  GetScene()
      .Tweens()
      .Move(ball.Owner(), Owner().Position(), kBallPickupFlight)
      .OnComplete([this, carried] {
        Ball* b = carried.Get();
        if (!b) return;
        b->Owner().SetParent(m_CollectedBallParent.Get(), true);
        b->Owner().SetLocalPosition(engine::Vec3(0.0f));
        UpdateBallCounter();
      });

}

void Cult::OnCollisionStayStrayAndBallOrOpponent(engine::Collider& other) {
  if (isCultDead || m_AttackMode || _isBossFightMode) return;
  Zurling* stray = other.Owner().GetComponent<Zurling>();
  if (!stray) return;
  TryCatch(*stray);
  TryAdopt(*stray);
}

void Cult::TryCatch(Zurling& stray) {
  if (!stray.IsStray() || stray.IsStraySummoning() || !stray.IsSummoningNotBusy() || stray.StrayBallCost() < 1) return;
  if (m_ZurlingToSummon || m_AllCollectedBallList.empty()) return;
  stray.SetIsStraySummoning(true);
  m_BallToUse = m_AllCollectedBallList.back();
  m_AllCollectedBallList.pop_back();
  m_ZurlingToSummon = &stray;
  if (zurlings::Player* trainer = m_Player.Get())
    if (engine::AnimatorComponent* animator = trainer->Animator()) animator->SetTrigger("throw");
}

void Cult::TryAdopt(Zurling& stray) {
  if (!stray.IsStray() || stray.StrayBallCost() != 0 || !stray.IsSummoningNotBusy()) return;
  const bool member = std::any_of(m_AllZurlings.begin(), m_AllZurlings.end(),
                                  [&](const engine::Ref<Zurling>& z) { return z.Get() == &stray; });
  if (member) return;
  stray.SetIsStray(false);
  stray.HideBalls();
  Engage();
  AddZurling(stray, true);
  OnZurlingHealthIncreased(0);
  DisEngage();
  UpdateBallCounter();
  engine::DebugLog("new Stray Found!");
}

void Cult::OnThrow() {
  if (m_Engage || m_AttackMode || _isBossFightMode) return;
  Zurling* stray = m_ZurlingToSummon.Get();
  Ball* ball = m_BallToUse.Get();
  if (!stray || !ball) return;
  if (const zurlings::Player* trainer = m_Player.Get())
    if (const engine::GameObject* hand = trainer->HandTrans()) ball->Owner().SetPosition(hand->Position());
  stray->GiveBall(*ball);
  UpdateBallCounter();
  engine::DebugLog("OnThrow");
}

void Cult::OnThrowEnd() {
  if (m_Engage || m_AttackMode || _isBossFightMode) {
    // The throw ended while the crowd could not finish it: undo the catch, so the
    // crowd can catch again and the stray is free for anyone.
    RollBackCatch();
    return;
  }
  engine::DebugLog("ThrowEnd");
  m_ZurlingToSummon = nullptr;
  m_BallToUse = nullptr;
}

void Cult::RollBackCatch() {
  Zurling* stray = m_ZurlingToSummon.Get();
  Ball* ball = m_BallToUse.Get();
  const bool given = stray && ball &&
                     std::any_of(stray->m_AllCastedBalls.begin(), stray->m_AllCastedBalls.end(),
                                 [&](const engine::Ref<Ball>& b) { return b.Get() == ball; });
  if (ball && !given) m_AllCollectedBallList.emplace_back(ball);
  // A ball already given keeps the stray busy until its own cool-down frees it.
  if (stray && !given) stray->SetIsStraySummoning(false);
  m_ZurlingToSummon = nullptr;
  m_BallToUse = nullptr;
  UpdateBallCounter();
}

void Cult::UpdateBallCounter() const {
  if (Side() != PlayerType::CLIENT) return;
  if (BallCountUISync* counter = BallCountUISync::Instance())
    counter->SetBallCount(static_cast<int>(m_AllCollectedBallList.size()));
}

}  // namespace zurlings
