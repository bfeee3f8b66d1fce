#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "data/PlayerType.h"
#include "data/ZurlingData.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "platform/math/Math.h"

namespace engine {
class AnimatorComponent;
class WorldText;
}  // namespace engine

namespace zurlings {

class Ball;
class ZurlingEventTrigger;

// A monster: a piece on the merge board, a stray waiting in a level to be caught
// with balls, a member of a crowd that follows its trainer and fights, or one of the
// boss duel's two Zurlings. It owns its health, its catch cost and the timers that
// pace catching and attacking, drives its model's animator, and reacts to the
// model's appearance, spell-cast and death events. Crowds and the boss fight decide
// when to call it.
class Zurling final : public engine::Component {
 public:
  static constexpr int kMaxHealth = 1000;
  // Seconds between two attacks, and the busy time after each ball received.
  static constexpr float kAttackCoolDown = 2.0f;
  static constexpr float kSummonCoolDown = 0.5f;
  // Seconds a thrown ball flies to the Zurling, and before it is attached to it.
  static constexpr float kBallFlight = 0.3f;
  static constexpr float kBallAttachDelay = 0.001f;
  // Seconds a spell projectile flies; scale of the projectile and impact effects.
  static constexpr float kSpellFlight = 0.5f;
  static constexpr float kSpellEffectScale = 3.0f;
  // Seconds after the impact at which the projectile and the impact effect go.
  static constexpr float kProjectileLinger = 0.4f;
  static constexpr float kImpactLinger = 1.5f;

  static void Describe(engine::Fields<Zurling>& f);

  // The catalogue entry; empty when the content gives none.
  const engine::AssetRef<ZurlingData>& ZurlingDataInfo() const { return m_Data; }

  // A catch of this stray is under way (set by the crowd, cleared by the summon timer).
  bool IsStraySummoning() const { return _IsStraySummoning; }
  void SetIsStraySummoning(bool summoning) { _IsStraySummoning = summoning; }
  // Whether the Zurling waits to be caught. Clearing it raises OnStrayCollected and
  // then drops its stray indicator; setting it only stores it.
  bool IsStray() const { return m_IsStray; }
  void SetIsStray(bool stray);
  // Balls still needed to catch it. Every assignment raises OnStrayBallUpdateCollected.
  int StrayBallCost() const { return m_StrayBallCost; }
  void SetStrayBallCost(int cost);
  // The model's event relay, and through it the model's animator; nullptr when the
  // content gives none.
  ZurlingEventTrigger* AnimEventTrigger() const;
  engine::AnimatorComponent* Animator() const;
  // False for 0.5 s after each ball received.
  bool IsSummoningNotBusy() const { return !m_StartSummonCoolDown; }
  // The Zurling last given to Attack (never cleared), or nullptr.
  Zurling* AttackTarget() const { return m_AttackTarget.Get(); }
  // Current health, 0 to kMaxHealth; alive means above 0.
  int Health() const { return m_health; }
  // Stores value clamped to 0..kMaxHealth; raises nothing.
  void SetHealth(int value);

  // Takes a thrown ball: the ball stops colliding, leaves its parent and flies to
  // where the Zurling stands now, then shows the enchant effect and sits on the
  // Zurling. The catch cost drops by one at once and the Zurling is busy for 0.5 s.
  void GiveBall(Ball& _ball);
  // Hides every ball received so far, in order; the list keeps them.
  void HideBalls();
  // Starts an attack on _zurling unless one started less than 2 s ago (then nothing
  // changes). The hit lands when the attack clip casts. _OpponentPlayerType is not
  // used: the damage factor is the attacker's own side's.
  void Attack(Zurling* _zurling, PlayerType _OpponentPlayerType);
  // Loses _damageValue health (a negative value heals), clamped to 0..kMaxHealth,
  // then raises OnZurlingGetDamage with the new health. Dying is the animator's work.
  void Damage(int _damageValue);
  // Plays the joining animation and stops the body.
  void InitAnimationForGame();
  // Walks or stands.
  void SetMoving(bool _isMoving);
  // Calls _CallBack (when set) after _delay seconds of game time, unless the
  // Zurling is deactivated or destroyed first.
  engine::TimerHandle DelayCall(std::function<void()> _CallBack, float _delay);

  void Awake() override;
  void Start() override;
  void Update() override;

  // The side the Zurling fights for; written by its crowd.
  PlayerType playerType = PlayerType::CLIENT;
  // Balls thrown at this Zurling, in order of arrival; never cleared.
  std::vector<engine::Ref<Ball>> m_AllCastedBalls;
  int m_health = 0;
  // Set by the boss fight for the duel Zurlings: no per-frame work, no appearance
  // effect and no hits; deaths still play out.
  bool IsBossMode = false;

  engine::Event<Zurling&> OnStrayCollected;
  engine::Event<Zurling&> OnStrayBallUpdateCollected;
  // Raised after damage with the new health.
  engine::Event<int> OnZurlingGetDamage;

 private:
  // Lets trigger volumes see the collider only while the Zurling is a stray.
  void SeenByTriggersWhileStray();
  void OnSpawned();
  void OnSpellCast();
  void OnDied();
  void Impact(engine::Ref<engine::GameObject> projectile);
  // The card's AttackDamage times 2 for the player's side, times 1 for the others.
  int HitDamage() const;
  // A copy of an effect template at a world position, at the scene root; nullptr
  // when the template is empty. Spell effects are scaled by kSpellEffectScale.
  engine::GameObject* SpawnEffect(const engine::TemplateRef& effect, engine::Vec3 position);
  engine::GameObject* SpawnSpellEffect(const engine::TemplateRef& effect, engine::Vec3 position);
  void WriteLabel();

  engine::Ref<engine::WorldText> m_InfoTxt;
  engine::AssetRef<ZurlingData> m_Data;
  bool m_IsStray = false;
  int m_StrayBallCost = 0;
  engine::Ref<ZurlingEventTrigger> m_AnimEventTrigger;
  engine::TemplateRef m_SpellParticlePrefabs;
  engine::TemplateRef m_SpellParticleExplosionPrefabs;
  engine::TemplateRef m_SpawnParticlePrefabs;
  bool _IsStraySummoning = false;
  bool m_StartSummonCoolDown = false;
  float m_SummonCoolDownCounter = 0.0f;
  bool m_StartAttackCoolDown = false;
  float m_AttackCoolDownCounter = 0.0f;
  engine::Ref<Zurling> m_AttackTarget;
  // The model's animator with the indexes of the parameters the Zurling sets, found
  // by name once per animator: again when the model's animator changes, or while it
  // has no controller yet. An index the controller lacks is out of range, so setting
  // it does nothing, as setting an unknown name does.
  struct AnimatorParameters {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    engine::Ref<engine::AnimatorComponent> animator;
    bool found = false;  // the animator had its controller when they were looked up
    std::size_t health = kNone;
    std::size_t attack = kNone;
    std::size_t startGame = kNone;
    std::size_t moving = kNone;
  };
  // Animator() with m_Parameters found for it; nullptr when there is none. Asked
  // several times a frame by every Zurling: the usual answer (the animator found last)
  // is inlined, and only a new look-up (FindAnimatorParameters) is a call.
  engine::AnimatorComponent* AnimatorWithParameters();
  engine::AnimatorComponent* FindAnimatorParameters();

  AnimatorParameters m_Parameters;
  // The health last handed to m_Parameters.animator: it hears the health again only
  // when it changes or the animator does, not every frame.
  std::optional<int> m_HealthHeard;
};

}  // namespace zurlings
