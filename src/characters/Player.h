#pragma once

#include <vector>

#include "data/PlayerData.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {
class AnimatorComponent;
class VirtualCamera;
}  // namespace engine

namespace zurlings {

class PlayerAnimEvent;

// A trainer, the leader of a crowd: the player's own, a rival's or the boss. It holds
// what the rest of the game uses of it: its visible model (the actor) with the ball
// in its hand, the formation slots of its crowd, the anchor points and cameras of
// the boss duel, and its animator. On its first frame it picks its actor (the
// player's and the boss's fixed model, a rival's drawn at random from several),
// hides the hand-held ball until a throw shows it, and announces that it is ready.
class Player final : public engine::Component {
 public:
  static void Describe(engine::Fields<Player>& f);

  // The first-frame setup.
  void Start() override;

  engine::GameObject* OpponentAnchorPoint() const { return m_OpponentAnchorPoint.Get(); }
  engine::GameObject* ZurlingAnchorPoint() const { return m_ZurlingAnchorPoint.Get(); }
  engine::VirtualCamera* BossIntroCamera() const;
  engine::VirtualCamera* FinalBossFightCamera() const;
  engine::VirtualCamera* BossThreatCam() const;
  engine::VirtualCamera* ZurlingThrowCam() const;
  engine::VirtualCamera* PlayerOnSolderGameplayCam() const;
  // The hand-held ball of the chosen actor, shown only during a throw; may be none.
  engine::GameObject* BallTrans() const { return m_CurrentCaptorb.Get(); }
  // The hand holding that ball (its parent), even while the ball is hidden.
  engine::GameObject* HandTrans() const;
  // The chosen actor's event relay; nullptr until the first frame.
  zurlings::PlayerAnimEvent* PlayerAnimEvent() const;
  // The trainer's catalogue entry; empty when the content gives none.
  const engine::AssetRef<PlayerData>& PlayerDataInfo() const { return m_Data; }
  // The formation slots, in the order the crowd fills them.
  const std::vector<engine::Ref<engine::GameObject>>& FollowPoints() const { return m_AllFollowPoints; }
  // The chosen actor's animator; nullptr until the first frame.
  engine::AnimatorComponent* Animator() const;
  // The chosen actor. Asked before the first frame (or once the actor is gone) it
  // resolves one: a rival's model drawn so far (the first before the draw), keeping
  // that model and dropping the others; else the player's model. nullptr when a
  // rival has no model left.
  engine::GameObject* GetPlayerActor();

  // Shows the hand-held ball, if there is one.
  void EnableBall();
  // Hides the hand-held ball, if there is one.
  void DisableBall();

  // Raised once, at the end of the first-frame setup: the relay, the animator,
  // the actor and the ball are usable from then on.
  engine::Event<> OnPlayerReadyObserver;

  // The models a rival draws from and their hand-held balls, until the first frame
  // empties both lists.
  const std::vector<engine::Ref<engine::GameObject>>& AIActors() const { return m_AIActor; }
  const std::vector<engine::Ref<engine::GameObject>>& HoldingCaptorbs() const { return m_AllHoldingCaptorbs; }
  // The player's model; none once a rival has dropped it.
  engine::GameObject* PlayerActor() const { return m_PlayerActor.Get(); }
  // Index of the chosen rival model, -1 when the player's model is used.
  int AiActorIdx() const { return m_AiActorIdx; }

 private:
  bool IsComputerRival() const;
  // Takes the actor's animator and the relay beside it.
  void UseActor(engine::GameObject& actor);
  // Destroys every rival model but the one at keep, then empties both lists.
  void DropOtherModels(int keep);

  std::vector<engine::Ref<engine::GameObject>> m_AllFollowPoints;
  engine::AssetRef<PlayerData> m_Data;
  engine::Ref<engine::GameObject> m_PlayerActor;
  engine::Ref<engine::GameObject> m_HoldingClientCaptorb;
  std::vector<engine::Ref<engine::GameObject>> m_AIActor;
  std::vector<engine::Ref<engine::GameObject>> m_AllHoldingCaptorbs;
  std::vector<engine::Ref<engine::GameObject>> m_AutoClean;
  engine::Ref<engine::GameObject> m_OpponentAnchorPoint;
  engine::Ref<engine::GameObject> m_ZurlingAnchorPoint;
  engine::Ref<engine::VirtualCamera> m_BossIntroCam;
  engine::Ref<engine::VirtualCamera> m_FinalBossFightCam;
  engine::Ref<engine::VirtualCamera> m_BossThreatCam;
  engine::Ref<engine::VirtualCamera> m_ZurlingThrowCam;
  engine::Ref<engine::VirtualCamera> m_PlayerOnSolderGameplayCam;
  engine::Ref<engine::GameObject> m_CurrentCaptorb;
  int m_AiActorIdx = 0;
  engine::Ref<zurlings::PlayerAnimEvent> m_PlayerAnimEvent;
  engine::Ref<engine::AnimatorComponent> m_Animator;
  engine::Ref<engine::GameObject> _pActor;
};

}  // namespace zurlings
