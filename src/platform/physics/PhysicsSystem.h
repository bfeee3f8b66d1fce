#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/math/Math.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ContactEvent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Collider;
class Component;
class GameObject;
class Rigidbody;
class Scene;

// The physics world of one scene and the bridge between it and the scene's
// colliders and rigid bodies. Each physics step (after every FixedUpdate) it
//   1. moves colliders whose objects were moved since the last step (teleport;
//      a trigger on a child of a body's object goes with the world's kinematic
//      move instead, which finds the same contacts and wakes nothing on its way),
//      resizes those whose objects' world scale changed, and applies pending
//      MovePosition / MoveRotation,
//   2. steps the world,
//   3. puts dynamic bodies' objects where the simulation left them (those
//      asleep it did not move, so they are not read; a body under another
//      body's object is read after it, so the move above does not carry it on),
//   4. calls the contact hooks (OnTriggerEnter/Stay/Exit, OnCollisionEnter/
//      Stay/Exit) on every active and enabled component of the collider's
//      object and, when its body is on a parent, of the body's object too.
// A collider that leaves the world (disabled, deactivated or destroyed) ends
// its contacts at once: the other side of each gets its Exit right then, while
// the leaving collider is still alive to be named; the leaving side gets none.
// No hook is ever called on a destroyed component, nor while the scene unloads.
class PhysicsSystem final : public SceneSystem {
 public:
  // The scene's world takes its pools from `pools` (null: pools of its own).
  explicit PhysicsSystem(Scene& scene, std::shared_ptr<PhysicsPools> pools = nullptr);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  void FixedStep(float fixedDt) override;

  // The nearest collider the ray meets within maxDistance metres (direction
  // need not be unit length); empty for a zero direction or a distance not above
  // zero. A ray starting inside a collider does not hit that collider.
  // Colliders whose objects moved since the last step are moved first.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers = true);
  // Raycast from the main camera through a screen point (pixels, origin bottom
  // left) up to the camera's far plane; empty when the scene has no main camera.
  std::optional<RaycastHit> ScreenRaycast(Vec2 screenPixels, bool hitTriggers = true);

  // The world underneath, for gravity and for tools. Colliders are added and
  // removed only through the components.
  PhysicsWorld& World() { return m_World; }
  const PhysicsWorld& World() const { return m_World; }
  // Colliders now in the world.
  size_t ColliderCount() const { return m_Slots.size() - m_FreeSlots.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;

  static constexpr uint32_t kNoSlot = UINT32_MAX;
  // The components of one object that have contact hooks, as gathered when the
  // scene's count of component changes was `changes`; stale once it moves on.
  // The first is kept here, any further ones in `more`.
  struct Hearers {
    static constexpr uint64_t kStale = UINT64_MAX;
    uint64_t changes = kStale;
    Component* first = nullptr;
    uint32_t count = 0;
  };
  // The record of one collider in the world: what every contact reads, one cache
  // line each, side by side (the rest is in the SlotRest of the same index).
  struct alignas(64) Slot {
    Collider* collider = nullptr;  // null while free
    GameObject* object = nullptr;  // the collider's object
    uint32_t generation = 1;
    uint32_t nextOnObject = kNoSlot;  // the next slot of a collider on the same object
    // The scene's count of component changes when a stay needs nothing more than
    // the hearers gathered at that count: at most one on the collider's object
    // (quickChanges, when no body sits on a parent: one compare per stay) and, for
    // a body on a parent, at most one on the body's object too (quickBodyChanges);
    // else Hearers::kStale. The count also moves when a component is enabled or
    // disabled, so while it stands, whether those hearers hear stands too:
    // quickHearer and quickBodyHearer are they when active and enabled, else null
    // (nothing to call).
    uint64_t quickChanges = Hearers::kStale;
    Component* quickHearer = nullptr;
    uint64_t quickBodyChanges = Hearers::kStale;
    Component* quickBodyHearer = nullptr;
  };
  static_assert(sizeof(Slot) == 64, "a slot is one cache line");
  // The rest of a slot's record: for the transform sync, the sweeps and the
  // contacts told in full.
  struct SlotRest {
    Rigidbody* body = nullptr;  // null: static
    ColliderId id;
    bool lead = false;      // the collider simulated for its body
    bool sweeping = false;  // a MovePosition / MoveRotation of the body is under way this step
    bool placedBySweep = false;  // its object moved, and the body's MovePosition this step places it
    Vec3 position{0.0f};    // the object's transform as last given to or taken from the world
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};       // the object's world scale the world's shape was built for
    bool alone = false;     // the only collider of its object
    // How many parents its object has, as counted when the scene's count of component
    // changes was `depthChanges` (else Hearers::kStale). Reparenting an object refreshes
    // the activation of everything below it, which moves that count (see PullBodies).
    uint32_t depth = 0;
    uint64_t depthChanges = Hearers::kStale;
    Ref<GameObject> bodyObject;  // set when the body sits on a parent of the collider's object
    Hearers hearers;        // of the collider's object
    Hearers bodyHearers;    // of bodyObject
    std::vector<Component*> moreHearers;
    std::vector<Component*> moreBodyHearers;
  };
  // A slot together with the generation it had; stale once the slot is freed.
  struct SlotKey {
    uint32_t index = 0;
    uint32_t generation = 0;
  };
  // A pair touching after the last step, named as the world's events name it
  // (so that a list of them keeps the events' order) and by its two slots.
  struct Contact {
    ColliderId a;
    ColliderId b;
    SlotKey slotA;
    SlotKey slotB;
    bool trigger = false;
    // What each side is told of the other, kept with the pair so that a contact
    // at rest hands its hooks the same one each step instead of building it anew
    // (a slot's collider and object stay the same while its key is current).
    // toA has the point and the normal as in ContactEvent (on b's surface
    // towards a); toB the same point and the normal turned round.
    Collision toA;
    Collision toB;
  };
  // One party of a contact as hooks are called on it. While it is in the world
  // its slot key vouches for the raw pointers; once it has left, `left` does.
  struct Side {
    Collider* collider = nullptr;
    GameObject* object = nullptr;  // the collider's object
    Ref<GameObject> bodyObject;       // the body's object when it also hears about the contact
    std::optional<SlotKey> key;
    Ref<Collider> left;
  };

  // Called by the components.
  void Join(Collider& collider);
  void Leave(Collider& collider);
  void Rejoin(Collider& collider);
  void TriggerChanged(Collider& collider);
  void SeenByTriggersChanged(Collider& collider);
  // A Rigidbody under root came or went: its colliders join again with their new body.
  void BodiesChangedUnder(GameObject& root);
  Rigidbody* BodyOf(const Collider& collider) const;
  ColliderId LeadId(const Rigidbody& body) const;

  // Removes the collider and ends its contacts; exits go to the other sides and,
  // with notifySelf, to the leaving side as well.
  void Remove(Collider& collider, bool notifySelf);
  static Rigidbody* FindBody(const GameObject& object);
  // The slot named by a world userData, or nullptr when it has been freed since.
  const Slot* Resolve(uint64_t userData) const;
  bool IsCurrent(SlotKey key) const { return key.index < m_Slots.size() && m_Slots[key.index].generation == key.generation; }
  bool IsLive(const Side& side) const {
    // A slot is freed before its collider can be destroyed, so a current key vouches for it.
    return side.key ? IsCurrent(*side.key) : HasNotGone(side);
  }
  static bool HasNotGone(const Side& side);
  // The party the key names, as it is now (a stale key names one that has left).
  Side SideOf(SlotKey key) const;
  // The slot key a world userData carries.
  static SlotKey KeyOf(uint64_t userData);
  // A body asked for a MovePosition / MoveRotation in the next step.
  void SweepRequested(Rigidbody& body);
  // Links the slot to its object, which the scene then reports when it moves.
  void Watch(uint32_t index);
  void Unwatch(uint32_t index);
  // Teleports colliders whose objects moved (those the scene reported); with
  // bodyMoves first hands pending MovePosition / MoveRotation to the world.
  void SyncMovedTransforms(bool bodyMoves);
  void ApplySweeps();
  // Gives the world the collider's shape at the object's new world scale, with
  // place also its new pose (one update for both); false when that scale leaves
  // no volume (the collider must then leave the world).
  bool Resize(uint32_t index, Vec3 scale, bool place, Vec3 position, Quat rotation);
  // Whether the world teleports the slot's body at the start of the step anyway
  // (a dynamic body with a MovePosition pending), so its object's move need not be placed first.
  static bool TeleportedBySweep(const SlotRest& slot);
  // Whether the slot is a trigger on a body's child, which the step moves as a
  // kinematic collider (no teleport, no wake query) when its object moved.
  bool CarriedTrigger(uint32_t index) const;
  void PullBodies();
  // Puts the slot's body's object where the step left the body, if the slot leads a body the step moved.
  void ReadBack(uint32_t index);
  void DeliverEvents();
  // Moves the still-current contacts that come before the event into the new list.
  void CarryContactsBefore(const ContactEvent& event);
  // The stay of a pair kept in place, told to one side (b with towardsB, else a)
  // with the entry's kept Collision when it needs nothing more than its object's
  // one hearer as gathered (the common case); false when it needs the full
  // Deliver. Both keys were current when the event came up; b is told after
  // a's hooks, so either may have left by then (only if m_Departures moved on
  // from `departures`). `changes` is the scene's count of component changes as
  // it is now; kept up to date after the hook.
  bool StayQuickly(const Contact& contact, const ContactEvent& event, bool towardsB, uint64_t departures,
                   uint64_t& changes);
  // The same for a slot whose quickBodyChanges is current: its object's hearer, then its body's object's.
  bool StayWithBodyQuickly(const Contact& contact, const ContactEvent& event, bool towardsB, uint64_t departures,
                           uint64_t& changes);
  // Gives the pair's kept Collisions a new point and normal (the event's, towards a).
  static void PlaceContact(Contact& contact, Vec3 point, Vec3 normal);
  // After a quick stay's hook added or removed components: the object's components after `heard` hear it,
  // then (withBody) the receiver's body's object, by the rules of Deliver.
  void HearOnAfter(const Component& heard, SlotKey receiver, SlotKey other, const ContactEvent& event, bool towardsB,
                   bool withBody);
  // Sets the slot's quick word from its hearers as gathered at `changes`.
  void SetQuick(uint32_t index, uint64_t changes);
  // Calls the hook of `type` on the receiver's objects about `other`; normal points at the receiver.
  void Deliver(const Side& receiver, const Side& other, ContactEventType type, Vec3 point, Vec3 normal);
  // Calls the hook on the object's components that have contact hooks, in their
  // order: from the slot's list of them while the scene's components stay as they
  // are, else (a hook added or destroyed one) on those after the last hearer in
  // the object's components as they are now, so that a change takes effect at
  // once. A hearer hears only while it is active and enabled and both sides are
  // still in the world.
  void CallOn(GameObject& object, bool bodySide, const Side& receiver, const Side& other, ContactEventType type,
              Vec3 point, Vec3 normal);
  // The same by going through the object's components from index `next` on.
  void CallOnFrom(GameObject& object, size_t next, const Side& receiver, const Side& other, ContactEventType type,
                  Vec3 point, Vec3 normal);
  void Hear(Component& hearer, const Side& other, ContactEventType type, Vec3 point, Vec3 normal);
  // The scene's count of component changes (only ever grows).
  uint64_t ComponentChanges() const;
  static void Gather(const GameObject& object, Hearers& hearers, std::vector<Component*>& more, uint64_t changes);
  // The index in the object's components now of the first one created after `heard`.
  static size_t IndexAfter(const GameObject& object, const Component& heard);

  Scene& m_Scene;
  PhysicsWorld m_World;
  std::vector<Slot> m_Slots;
  std::vector<SlotRest> m_SlotRests;  // by the same index
  std::vector<uint32_t> m_FreeSlots;
  // The pairs touching now: the first m_ContactsKept of m_Contacts, then
  // m_NewContacts, then m_Contacts from m_ContactCursor on. The lists keep the
  // order of the world's events, so that each step merges its events into them
  // in one pass without a lookup per event. While the events are the stays of
  // the listed pairs in their order, entries are brought up to date in place
  // (m_ContactsKept == m_ContactCursor, m_NewContacts empty); from the first
  // other event on, the rest is merged into m_NewContacts. Between steps
  // m_Contacts holds them all. Entries whose slots went stale are dropped at
  // the next merge and skipped by whoever reads them before.
  std::vector<Contact> m_Contacts;
  std::vector<Contact> m_NewContacts;
  size_t m_ContactCursor = 0;
  size_t m_ContactsKept = 0;
  // The first slot of each object with a collider in the world (further ones by nextOnObject).
  std::unordered_map<const GameObject*, uint32_t> m_FirstSlotOf;
  std::vector<Ref<GameObject>> m_Moved;  // reused: the scene's moved objects of this step
  std::vector<Ref<Collider>> m_Shrunk;   // reused: colliders whose new scale left no volume
  // Reused: the slots PullBodies reads back, a bit per slot in a row per depth below the
  // scene root (rows of m_Slots.size() / 64 words, rounded up); all clear between steps.
  std::vector<uint64_t> m_PullMarks;
  std::vector<uint32_t> m_Swept;         // reused: the slots whose bodies sweep in this step
  std::vector<uint32_t> m_PlacedInStep;  // reused: the slots the world places at the start of the step
  // Bodies with a MovePosition / MoveRotation pending (kept while they have no collider).
  std::vector<Ref<Rigidbody>> m_Sweeps;
  // Colliders that left the world so far. A pair named in a step's events had both
  // colliders in the world then, so while this stands during that step's hooks, a
  // kept entry matching an event has both slot keys current without looking.
  uint64_t m_Departures = 0;
};

}  // namespace engine
