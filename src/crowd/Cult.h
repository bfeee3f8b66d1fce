#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/PlayerType.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "platform/math/Math.h"
#include "platform/navigation/NavPath.h"
#include "platform/navigation/NavStartHint.h"

namespace engine {
class AnimatorComponent;
class Collider;
class NavMeshSurface;
class Rigidbody;
class VirtualCamera;
}  // namespace engine

namespace zurlings {

class Ball;
class Player;
class TriggerHandler;
class Zurling;

// A crowd: one trainer and the Zurlings that follow it across the battle field. Its
// side is its trainer's player type: the player's own crowd (CLIENT) is steered by
// touch and stepped at the physics rate; computer crowds (AI) step themselves every
// frame. A crowd keeps its members on the trainer's follow points over the
// navigation mesh, picks up balls, opens chests and catches strays through its
// trigger volume and its trainer's throw, and fights crowds of another side.
// The root carries the crowd's body (a rigid body and a collider).
class Cult final : public engine::Component {
 public:
  // Distance beyond which a member walks to its slot, and within which it stands.
  static constexpr float kArriveDistance = 1.0f;
  // The root must have moved this far since the last formation pass to turn the trainer.
  static constexpr float kFacingThreshold = 0.05f;
  // Seconds after the first frame at which the crowd shows its world indicator.
  static constexpr float kIndicatorDelay = 0.1f;
  // Seconds a picked-up ball flies to the crowd.
  static constexpr float kBallPickupFlight = 0.3f;
  // Fight timings, in seconds: the march onto the fight slots, the pause after
  // member 0 arrives, the trigger volume's life after death, the camera's return
  // after a fight and the indicators' return after that, the trainer's vanishing.
  static constexpr float kFightMarch = 0.5f;
  static constexpr float kFightSettle = 0.5f;
  static constexpr float kTriggerAfterDeath = 3.0f;
  static constexpr float kCameraReturn = 0.5f;
  static constexpr float kIndicatorsReturn = 1.0f;
  static constexpr float kTrainerVanish = 0.5f;

  static void Describe(engine::Fields<Cult>& f);

  Cult();
  ~Cult() override;

  void Start() override;
  // Computer crowds step here; the player's crowd looks for rivals here.
  void Update() override;

  // ---- roster (called by the board handover before the first frame, and by adoption)
  // The trainer, or nullptr.
  zurlings::Player* Player() const;
  // The trainer's side; none without a trainer or without its catalogue entry.
  std::optional<PlayerType> Side() const;
  // Appends a member under the member holder, keeping its world position and then,
  // unless _ignorePos, putting it at the holder's origin; scale one, no turn, a
  // dynamic body, its collider on, its joining animation played. Its side is not set.
  void AddZurling(Zurling& zurling, bool _ignorePos);
  // Replaces the trainer: the old one is destroyed at once and the new one sits at
  // local zero under the old one's parent (or under the root when there was none).
  void AddPlayer(zurlings::Player& player);
  // Destroys every member at once, last first, and empties the roster.
  void ClearPreviousZurlings();
  // Members in join order; destroyed members read as none.
  const std::vector<engine::Ref<Zurling>>& Zurlings() const { return m_AllZurlings; }

  // ---- sums
  // Card health summed over the members, less one (an empty crowd gives -1).
  int GetHealthValue() const;
  // Card attack damage summed over the members, less one.
  int GetDamageValue() const;
  // Registers the crowd with the world indicators and listens to its present
  // members' damage; runs once, 0.1 s after the first frame.
  void SubsCribeCultIndicator();
  // Raises OnCultHealthChangeObserver with the live sums (current health and card
  // damage of the members whose health is not 0); the argument is ignored.
  void OnZurlingHealthIncreased(int ignored);
  // (health sum, damage sum).
  engine::Event<int, int> OnCultHealthChangeObserver;

  // ---- hold and modes
  // Holds the crowd: it neither walks, keeps formation nor throws.
  void Engage() { m_Engage = true; }
  // Releases the crowd and stops its body.
  void DisEngage();
  bool IsEngaged() const { return m_Engage; }
  // Set by the boss fight; freezes the crowd step, moves, pick-ups and throws for good.
  bool IsBossFightMode() const { return _isBossFightMode; }
  void SetIsBossFightMode(bool on) { _isBossFightMode = on; }
  bool IsAttackMode() const { return m_AttackMode; }
  bool IsEngageAttacking() const { return m_EngageAttacking; }
  bool IsCultDead() const { return isCultDead; }
  Cult* AttackCult() const { return m_AttackCult.Get(); }

  // ---- the crowd step
  // Public: the touch controller steps the player's crowd once per physics step;
  // the others step themselves once per frame. Uses the calling loop's time step.
  void LateLateUpdate();
  // Moves the root by the drag vector (screen pixels) turned through the main
  // camera, at CultMoveSpeed whatever the drag's length; the height is kept.
  // Ignored while fighting, held or in boss-fight mode.
  void OnControllerMove(engine::Vec2 drag);

  // ---- recruiting (attached to the trigger volume and the trainer's throw)
  void OnCollisionEnterStrayAndBallOrOpponent(engine::Collider& other);
  void OnCollisionStayStrayAndBallOrOpponent(engine::Collider& other);
  void OnThrow();
  void OnThrowEnd();
  // Carried balls in pick-up order (the last is thrown first).
  const std::vector<engine::Ref<Ball>>& CollectedBalls() const { return m_AllCollectedBallList; }
  Zurling* ZurlingToSummon() const;
  Ball* BallToUse() const;

  // ---- fights
  // The first member, in roster order, with health above 0 whose object is active;
  // nullptr when there is none (the crowd is beaten).
  Zurling* GetAlieveZurling() const;
  // The player's crowd's proximity test: starts a fight with the first rival crowd
  // within twice m_FightcheckRadious.
  void CheckForCultFight();
  // Puts this crowd into a fight against enemy: it turns to it and marches its
  // members onto the fight slots; attacks start 0.5 s after member 0 arrives.
  void SetCultFightTarget(Cult& enemy);
  // For a computer crowd, takes the trainer out of view after its dying clip.
  void OnPlayerCompletetyDied();

  // ---- presentation
  // Shows one random pair of confetti effects, turned like the trainer's body.
  void CelebrateConfetti();
  // Switches both crowd cameras off (the boss fight takes over the view).
  void DisAbleCameras();
  // Calls action once after seconds of game time, on this crowd's object.
  engine::TimerHandle DelayCall(std::function<void()> action, float seconds);

  engine::VirtualCamera* FollowCamera() const;
  engine::VirtualCamera* AttackCamera() const;
  engine::GameObject* CultCircle() const { return m_CultCircle.Get(); }
  // Fight slots, one per member (member j takes slot j).
  const std::vector<engine::Ref<engine::GameObject>>& AttackAssemblyPoints() const { return m_AllAttackAssemblyPoints; }
  // Root of the confetti: child 0 holds the bursts, child 1 their partners.
  engine::GameObject* ConfettiTrans() const { return m_ConfettiTrans.Get(); }
  TriggerHandler* StrayTriggerHandler() const;
  float FightcheckRadious() const { return m_FightcheckRadious; }
  float CultMoveSpeed() const { return m_CultMoveSpeed; }

 private:
  void OnPlayerReady();
  void SetUpCameras();
  void SetUpAttackCamera();
  engine::Rigidbody* Body() const;
  engine::Collider* BodyCollider() const;
  // The scene's navigation surface, looked up once and again only when it is gone.
  const engine::NavMeshSurface* Surface();
  // Walks each member towards its follow point snapped onto the mesh, turned to face it.
  void KeepFormation(float dt);
  struct SnappedSlot;
  // Snaps follow point `slot` onto the surface's mesh (where a path from the slot
  // to itself starts) and keeps the answer in `kept`, given the mesh's hint of its last
  // answer as a guess; kept.found is false when the point is off the mesh.
  static void SnapSlot(const engine::NavMeshSurface& surface, SnappedSlot& kept, engine::Vec3 slot);
  // Keeps in `kept` the turn that faces a member at `from` towards `to`.
  static void FaceSlot(SnappedSlot& kept, engine::Vec3 from, engine::Vec3 to);
  void FaceTrainer();
  // The trainer's animator flags the crowd sets, by index (found by name once per animator).
  enum class TrainerBool { Moving, Fighting };
  void SetTrainerBool(TrainerBool flag, bool value);
  // Recruiting.
  void PickUpBall(Ball& ball);
  void TryCatch(Zurling& stray);
  void TryAdopt(Zurling& stray);
  void UpdateBallCounter() const;
  // A catch left half-done (throw not finished when the crowd became held, started
  // fighting or entered boss-fight mode): the ball goes back, the stray is free.
  void RollBackCatch();
  // Fights.
  bool CanFight(const Cult& other) const;
  void StartFightWith(Cult& other);
  void CheckDeath();
  void FightStep();
  void EndFight();
  void FrameAttackCamera(const Cult& enemy);
  void VanishTrainer();

  engine::Ref<zurlings::Player> m_Player;
  std::vector<engine::Ref<Zurling>> m_AllZurlings;
  std::vector<engine::Ref<engine::GameObject>> m_AllAttackAssemblyPoints;
  float m_ZurlingGoSpeed = 1.0f;
  engine::Ref<engine::GameObject> m_AllZurlingHolder;
  engine::Ref<engine::GameObject> m_CollectedBallParent;
  engine::Ref<TriggerHandler> m_StrayTriggerHandler;
  engine::Ref<engine::VirtualCamera> m_FollowCamera;
  engine::Ref<engine::VirtualCamera> m_AttackCamera;
  engine::Ref<engine::GameObject> m_AttackCamLocator;
  engine::Ref<engine::GameObject> m_AttackCamPivot;
  float m_CultMoveSpeed = 1.0f;
  float m_FightcheckRadious = 1.0f;
  engine::Ref<engine::GameObject> m_ConfettiTrans;
  engine::Ref<engine::GameObject> m_CultCircle;
  engine::TemplateRef m_SpawnParticle;

  std::unique_ptr<engine::NavPath> m_Path;
  engine::Ref<engine::NavMeshSurface> m_Surface;
  // The last answer of the mesh for each follow point, by index, and the facing
  // last worked out for the member heading there; kept while the same question
  // (bit for bit) comes again.
  struct SnappedSlot {
    engine::Vec3 slot{0.0f};
    engine::Vec3 onMesh{0.0f};  // valid when found
    engine::NavStartHint hint;  // the mesh's own record of its answer (its polygon: 0 when not found)
    uint64_t meshVersion = 0;
    bool asked = false;  // slot, meshVersion and found hold an answer
    bool found = false;
    // The member's facing from facedFrom towards facedTo, when faced.
    engine::Vec3 facedFrom{0.0f};
    engine::Vec3 facedTo{0.0f};
    engine::Quat facing{1.0f, 0.0f, 0.0f, 0.0f};
    bool faced = false;
    // The body of the member last moved from here, while it lives.
    engine::Ref<engine::Rigidbody> body;
  };
  std::vector<SnappedSlot> m_SnappedSlots;
  // The indexes of the trainer's animator's flags; looked up again for another
  // animator, or while its controller has not been loaded.
  struct TrainerParameters {
    engine::Ref<engine::AnimatorComponent> animator;
    bool found = false;  // looked up with the controller loaded
    std::optional<size_t> moving;
    std::optional<size_t> fighting;
  };
  TrainerParameters m_TrainerParameters;
  bool m_Engage = true;
  bool m_AttackMode = false;
  bool m_EngageAttacking = false;
  engine::Ref<Cult> m_AttackCult;
  engine::Vec3 m_lastPosition{0.0f};
  bool isCultDead = false;
  std::vector<engine::Ref<Ball>> m_AllCollectedBallList;
  engine::Ref<Zurling> m_ZurlingToSummon;
  engine::Ref<Ball> m_BallToUse;
  bool _isBossFightMode = false;
  engine::Vec3 _previousFramePos{0.0f};
};

}  // namespace zurlings
