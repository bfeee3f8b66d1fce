#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

uint64_t UserData(uint32_t index, uint32_t generation) { return (uint64_t{generation} << 32) | index; }
uint32_t SlotIndex(uint64_t userData) { return static_cast<uint32_t>(userData & 0xffffffffu); }
uint32_t SlotGeneration(uint64_t userData) { return static_cast<uint32_t>(userData >> 32); }

bool IsExit(ContactEventType type) {
  return type == ContactEventType::TriggerExit || type == ContactEventType::CollisionExit;
}
bool IsStay(ContactEventType type) {
  constexpr unsigned kStays = 1u << static_cast<unsigned>(ContactEventType::TriggerStay) |
                              1u << static_cast<unsigned>(ContactEventType::CollisionStay);
  return (kStays >> static_cast<unsigned>(type) & 1u) != 0;
}
bool IsTrigger(ContactEventType type) {
  return type == ContactEventType::TriggerEnter || type == ContactEventType::TriggerStay ||
         type == ContactEventType::TriggerExit;
}

// Orders pairs as the world orders its events: by indices, then generations.
uint64_t PairIndices(ColliderId a, ColliderId b) { return (uint64_t{a.index} << 32) | b.index; }
uint64_t PairGenerations(ColliderId a, ColliderId b) { return (uint64_t{a.generation} << 32) | b.generation; }

}  // namespace

PhysicsSystem::PhysicsSystem(Scene& scene, std::shared_ptr<PhysicsPools> pools)
    : m_Scene(scene), m_World(std::move(pools)) {}

PhysicsSystem::~PhysicsSystem() = default;

// ---- membership

Rigidbody* PhysicsSystem::FindBody(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent()) {
    if (Rigidbody* body = o->GetComponent<Rigidbody>(); body && body->m_InWorld) return body;
  }
  return nullptr;
}

void PhysicsSystem::Join(Collider& collider) {
  if (collider.m_Slot != Collider::kNotInWorld) return;
  GameObject& object = collider.Owner();
  Rigidbody* body = FindBody(object);
  const bool lead = body && &body->Owner() == &object && body->m_LeadSlot == Rigidbody::kNoLead;

  uint32_t index = 0;
  if (!m_FreeSlots.empty()) {
    index = m_FreeSlots.back();
    m_FreeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(m_Slots.size());
    m_Slots.emplace_back();
    m_SlotRests.emplace_back();
  }
  Slot& slot = m_Slots[index];
  SlotRest& rest = m_SlotRests[index];

  ColliderDesc desc;
  desc.shape = collider.Shape();
  desc.isTrigger = collider.IsTrigger();
  desc.seenByTriggers = collider.SeenByTriggers();
  desc.position = object.Position();
  desc.rotation = object.Rotation();
  desc.scale = object.LossyScale();
  desc.userData = UserData(index, slot.generation);
  if (body) {
    desc.motion = lead && !body->IsKinematic() ? MotionType::Dynamic : MotionType::Kinematic;
    desc.mass = body->Mass();
    desc.useGravity = body->UseGravity();
    desc.freezePosition = body->FreezePosition();
  }
  try {
    rest.id = m_World.AddCollider(desc);
  } catch (const std::invalid_argument& error) {
    // A zero size or scale (an object shrunk to nothing by a tween) must not stop
    // the game: the collider simply takes no part until it joins again.
    m_FreeSlots.push_back(index);
    m_Scene.App().Log().Write("physics: collider on '" + object.Name() + "' left out of the world: " + error.what());
    return;
  }
  slot.collider = &collider;
  slot.object = &object;
  rest.bodyObject = body && &body->Owner() != &object ? &body->Owner() : nullptr;
  rest.body = body;
  rest.lead = lead;
  rest.sweeping = false;
  rest.position = desc.position;
  rest.rotation = desc.rotation;
  rest.scale = desc.scale;
  collider.m_Slot = index;
  if (lead) {
    body->m_LeadSlot = index;
    body->m_LeadSystem = this;
  }
  Watch(index);
}

void PhysicsSystem::Watch(uint32_t index) {
  Slot& slot = m_Slots[index];
  auto [first, added] = m_FirstSlotOf.try_emplace(slot.object, index);
  slot.nextOnObject = added ? kNoSlot : first->second;
  first->second = index;
  slot.object->m_TransformWatched = true;
  for (uint32_t i = index; i != kNoSlot; i = m_Slots[i].nextOnObject) m_SlotRests[i].alone = added;
}

void PhysicsSystem::Unwatch(uint32_t index) {
  Slot& slot = m_Slots[index];
  const auto first = m_FirstSlotOf.find(slot.object);
  if (first == m_FirstSlotOf.end()) return;
  uint32_t* link = &first->second;
  while (*link != index && *link != kNoSlot) link = &m_Slots[*link].nextOnObject;
  if (*link == index) *link = slot.nextOnObject;
  m_SlotRests[index].alone = false;
  if (first->second == kNoSlot) {
    m_FirstSlotOf.erase(first);
    slot.object->m_TransformWatched = false;
  } else if (m_Slots[first->second].nextOnObject == kNoSlot) {
    m_SlotRests[first->second].alone = true;
  }
}

void PhysicsSystem::SweepRequested(Rigidbody& body) {
  if (body.m_Self.Get() != &body) body.m_Self = &body;
  m_Sweeps.push_back(body.m_Self);
}

void PhysicsSystem::Leave(Collider& collider) { Remove(collider, false); }

void PhysicsSystem::Rejoin(Collider& collider) {
  Remove(collider, true);
  if (collider.IsActiveAndEnabled()) Join(collider);
}

void PhysicsSystem::TriggerChanged(Collider& collider) {
  m_World.SetIsTrigger(m_SlotRests[collider.m_Slot].id, collider.IsTrigger());
}

void PhysicsSystem::SeenByTriggersChanged(Collider& collider) {
  m_World.SetSeenByTriggers(m_SlotRests[collider.m_Slot].id, collider.SeenByTriggers());
}

void PhysicsSystem::BodiesChangedUnder(GameObject& root) {
  std::vector<Ref<Collider>> moved;
  for (const Slot& slot : m_Slots)
    if (slot.collider && slot.collider->Owner().IsInside(root)) moved.emplace_back(slot.collider);
  // All leave before any joins, so the body's lead is chosen among all of them.
  for (const Ref<Collider>& ref : moved)
    if (Collider* c = ref.Get()) Remove(*c, true);
  for (const Ref<Collider>& ref : moved)
    if (Collider* c = ref.Get(); c && c->IsActiveAndEnabled()) Join(*c);
}

Rigidbody* PhysicsSystem::BodyOf(const Collider& collider) const {
  return collider.m_Slot == Collider::kNotInWorld ? nullptr : m_SlotRests[collider.m_Slot].body;
}

ColliderId PhysicsSystem::LeadId(const Rigidbody& body) const {
  return body.m_LeadSlot == Rigidbody::kNoLead ? ColliderId{} : m_SlotRests[body.m_LeadSlot].id;
}

void PhysicsSystem::Remove(Collider& collider, bool notifySelf) {
  const uint32_t index = collider.m_Slot;
  if (index == Collider::kNotInWorld) return;
  Unwatch(index);
  Slot& slot = m_Slots[index];
  SlotRest& rest = m_SlotRests[index];
  m_World.RemoveCollider(rest.id);
  if (rest.lead) rest.body->m_LeadSlot = Rigidbody::kNoLead;
  const Side self{&collider, slot.object, rest.bodyObject, std::nullopt, &collider};
  const SlotKey leaving{index, slot.generation};
  ++m_Departures;
  slot = Slot{};
  rest = SlotRest{};
  slot.generation = leaving.generation + 1;
  m_FreeSlots.push_back(index);
  collider.m_Slot = Collider::kNotInWorld;

  // The world reports these pairs' exits on its next step, but by then a
  // destroyed collider could no longer be named, so they end here and now.
  // The new generation makes every contact of the leaving slot stale, so none
  // is ended twice.
  struct Ended {
    Side other;
    bool trigger;
    Vec3 point;
    Vec3 normalTowardsSelf;
  };
  std::vector<Ended> ended;
  const auto collect = [&](const Contact& contact) {
    const bool isA = contact.slotA.index == index && contact.slotA.generation == leaving.generation;
    const bool isB = contact.slotB.index == index && contact.slotB.generation == leaving.generation;
    if (!isA && !isB) return;
    const SlotKey other = isA ? contact.slotB : contact.slotA;
    if (!IsCurrent(other)) return;  // that side left first and ended the contact then
    ended.push_back({SideOf(other), contact.trigger, contact.toA.point, isA ? contact.toA.normal : -contact.toA.normal});
  };
  for (size_t i = 0; i < m_ContactsKept; ++i) collect(m_Contacts[i]);
  for (const Contact& contact : m_NewContacts) collect(contact);
  for (size_t i = m_ContactCursor; i < m_Contacts.size(); ++i) collect(m_Contacts[i]);
  // Nothing is told while the scene unloads: every object is going anyway.
  if (ended.empty() || m_Scene.App().ActiveScene() != &m_Scene) return;
  for (const Ended& e : ended) {
    const ContactEventType type = e.trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit;
    Deliver(e.other, self, type, e.point, -e.normalTowardsSelf);
    if (notifySelf && collider.IsActiveAndEnabled()) Deliver(self, e.other, type, e.point, e.normalTowardsSelf);
  }
}

const PhysicsSystem::Slot* PhysicsSystem::Resolve(uint64_t userData) const {
  const uint32_t index = SlotIndex(userData);
  if (index >= m_Slots.size()) return nullptr;
  const Slot& slot = m_Slots[index];
  return slot.collider && slot.generation == SlotGeneration(userData) ? &slot : nullptr;
}

bool PhysicsSystem::HasNotGone(const Side& side) { return side.left.Get() != nullptr; }

PhysicsSystem::SlotKey PhysicsSystem::KeyOf(uint64_t userData) {
  return SlotKey{SlotIndex(userData), SlotGeneration(userData)};
}

PhysicsSystem::Side PhysicsSystem::SideOf(SlotKey key) const {
  const Slot& slot = m_Slots[key.index];
  return Side{slot.collider, slot.object, m_SlotRests[key.index].bodyObject, key, nullptr};
}

// ---- stepping

void PhysicsSystem::FixedStep(float fixedDt) {
  SyncMovedTransforms(true);
  m_World.Step(fixedDt);
  PullBodies();
  DeliverEvents();
}

void PhysicsSystem::ApplySweeps() {
  size_t kept = 0;
  for (const Ref<Rigidbody>& ref : m_Sweeps) {
    Rigidbody* body = ref.Get();
    if (!body || (!body->m_PendingPosition && !body->m_PendingRotation)) continue;
    if (body->m_LeadSlot == Rigidbody::kNoLead) {
      m_Sweeps[kept++] = ref;  // waits until the body has a collider in the world again
      continue;
    }
    SlotRest& slot = m_SlotRests[body->m_LeadSlot];
    const Quat* rotation = nullptr;
    if (body->m_PendingRotation) {
      rotation = &*body->m_PendingRotation;
    } else if (slot.placedBySweep) {
      rotation = &slot.rotation;  // its object's turn, not given to the world before
    }
    if (body->m_PendingPosition && rotation) {
      m_World.Move(slot.id, *body->m_PendingPosition, *rotation);
    } else if (body->m_PendingPosition) {
      m_World.MovePosition(slot.id, *body->m_PendingPosition);
    } else if (rotation) {
      m_World.MoveRotation(slot.id, *rotation);
    }
    slot.placedBySweep = false;
    body->m_PendingPosition.reset();
    body->m_PendingRotation.reset();
    if (!slot.sweeping) m_Swept.push_back(body->m_LeadSlot);
    slot.sweeping = true;
  }
  m_Sweeps.resize(kept);
}

void PhysicsSystem::SyncMovedTransforms(bool bodyMoves) {
  // Only the objects the scene reported as moved since the last look. They are
  // placed before the sweeps asked for this step are queued, so that a body placed
  // by game code and then swept (turned only, say) sweeps from where it was placed.
  m_Moved.swap(m_Scene.m_MovedObjects);
  for (const Ref<GameObject>& ref : m_Moved) {
    GameObject* object = ref.Get();
    if (!object || !object->m_MoveQueued) continue;
    object->m_MoveQueued = false;
    const auto first = m_FirstSlotOf.find(object);
    if (first == m_FirstSlotOf.end()) continue;
    const Vec3 position = object->Position();
    const Quat rotation = object->Rotation();
    const Vec3 scale = object->LossyScale();
    for (uint32_t index = first->second; index != kNoSlot; index = m_Slots[index].nextOnObject) {
      SlotRest& slot = m_SlotRests[index];
      const bool moved = position != slot.position || rotation != slot.rotation;
      if (scale != slot.scale) {
        // Resized and placed in one update.
        if (!Resize(index, scale, moved, position, rotation)) {
          m_Shrunk.emplace_back(m_Slots[index].collider);
          continue;
        }
      } else if (moved) {
        if (bodyMoves && TeleportedBySweep(slot)) {
          slot.placedBySweep = true;  // the world places it once, where the sweep asks
          m_PlacedInStep.push_back(index);
        } else if (bodyMoves && CarriedTrigger(index)) {
          // The world moves it at the start of the step, as a kinematic collider.
          m_World.Move(slot.id, position, rotation);
          m_PlacedInStep.push_back(index);
        } else {
          m_World.SetTransform(slot.id, position, rotation);
        }
      }
      if (moved) {
        slot.position = position;
        slot.rotation = rotation;
      }
    }
  }
  m_Moved.clear();
  if (!m_Shrunk.empty()) {
    // Hooks of the exits below may change the bodies or colliders (make a body
    // kinematic, a trigger solid, say): those placements are not left to the step then.
    for (uint32_t index : m_PlacedInStep) {
      SlotRest& slot = m_SlotRests[index];
      m_World.SetTransform(slot.id, slot.position, slot.rotation);
      slot.placedBySweep = false;
    }
  }
  m_PlacedInStep.clear();
  // They leave only now: their exits call hooks, which may change the slots.
  for (const Ref<Collider>& ref : m_Shrunk)
    if (Collider* collider = ref.Get()) Remove(*collider, true);
  m_Shrunk.clear();
  if (bodyMoves) ApplySweeps();
}

bool PhysicsSystem::TeleportedBySweep(const SlotRest& slot) {
  // The world teleports a dynamic body to a MovePosition at the start of the
  // step: placing it where its object went first would be undone at once (its
  // rotation goes with the sweep, see ApplySweeps).
  return slot.lead && slot.body->m_PendingPosition && !slot.body->IsKinematic();
}

bool PhysicsSystem::CarriedTrigger(uint32_t index) const {
  // A collider on a body's child is kinematic in the world; a trigger pushes
  // nothing, so sweeping it rather than teleporting it changes no contact: its
  // pairs are found after its move, at the start of the step, as after a
  // teleport. It only wakes nothing on its way.
  const SlotRest& slot = m_SlotRests[index];
  return slot.body && !slot.lead && m_Slots[index].collider->IsTrigger();
}

bool PhysicsSystem::Resize(uint32_t index, Vec3 scale, bool place, Vec3 position, Quat rotation) {
  const Slot& slot = m_Slots[index];
  const ColliderId id = m_SlotRests[index].id;
  try {
    if (place) {
      m_World.SetShape(id, slot.collider->Shape(), scale, position, rotation);
    } else {
      m_World.SetShape(id, slot.collider->Shape(), scale);
    }
  } catch (const std::invalid_argument& error) {
    // As when joining: an object scaled to nothing takes no part until it joins again.
    m_Scene.App().Log().Write("physics: collider on '" + slot.object->Name() + "' left the world: " + error.what());
    return false;
  }
  m_SlotRests[index].scale = scale;
  return true;
}

void PhysicsSystem::PullBodies() {
  // Only bodies the step moved: those awake after it and those it swept (a swept
  // body awake after the step is taken once, as swept). A body under another one's
  // object is read after it, so that its object ends where the simulation left it
  // rather than carried on by the move of the one above (the rest in the order of
  // their slots). Each is marked by a bit in the row of its depth, so that reading the
  // rows in turn takes them in that order, each once, without a sort.
  //
  // An object's depth changes only when it or one above it gets a new parent. That
  // refreshes the activation of the object moved and of all below it, which moves the
  // scene's count of component changes at least once for the collider's object
  // (it is active, and the collider is one of its components): so while the
  // count stands, a depth counted at it stands too.
  const uint64_t changes = ComponentChanges();
  const size_t words = (m_Slots.size() + 63) / 64;
  uint32_t deepest = 0;
  bool marked = false;
  const auto mark = [&](uint32_t index) {
    SlotRest& rest = m_SlotRests[index];
    if (rest.depthChanges != changes) {
      uint32_t depth = 0;
      for (const GameObject* o = m_Slots[index].object->Parent(); o; o = o->Parent()) ++depth;
      rest.depth = depth;
      rest.depthChanges = changes;
    }
    const size_t row = size_t{rest.depth} * words;
    if (m_PullMarks.size() < row + words) m_PullMarks.resize(row + words, 0);
    m_PullMarks[row + index / 64] |= uint64_t{1} << (index % 64);
    deepest = std::max(deepest, rest.depth);
    marked = true;
  };
  for (uint64_t userData : m_World.AwakeBodies())
    if (Resolve(userData) && !m_SlotRests[SlotIndex(userData)].sweeping) mark(SlotIndex(userData));
  for (uint32_t index : m_Swept)
    if (m_Slots[index].collider) mark(index);
  m_Swept.clear();
  if (!marked) return;
  // Every bit is cleared as it is read, so the marks are all clear again between steps
  // (whatever the count of slots by then).
  for (uint32_t depth = 0; depth <= deepest; ++depth) {
    uint64_t* const row = m_PullMarks.data() + size_t{depth} * words;
    for (size_t word = 0; word < words; ++word) {
      for (uint64_t bits = std::exchange(row[word], 0); bits != 0; bits &= bits - 1)
        ReadBack(static_cast<uint32_t>(word * 64 + static_cast<size_t>(std::countr_zero(bits))));
    }
  }
}

void PhysicsSystem::ReadBack(uint32_t index) {
  SlotRest& slot = m_SlotRests[index];
  if (!m_Slots[index].collider || !slot.lead) return;
  // Not swept, it is awake after the step (as the world lists it): only a kinematic one stayed put.
  if (!slot.sweeping && slot.body->IsKinematic()) return;
  slot.sweeping = false;
  const auto transform = m_World.GetTransform(slot.id);
  if (!transform) return;
  GameObject& object = *m_Slots[index].object;
  // Queued since the sync, the object was carried by the read-back of a body
  // above it: it goes back even where the step left its own body as it was.
  if (!object.m_MoveQueued && transform->position == slot.position && transform->rotation == slot.rotation) return;
  object.SetPositionAndRotation(transform->position, transform->rotation);
  // Read back: the object's own arithmetic decides what "unmoved" means next step.
  slot.position = object.Position();
  slot.rotation = object.Rotation();
  // Its one collider is now where the object is: nothing for the next sync to do.
  if (slot.alone && object.LossyScale() == slot.scale) object.m_MoveQueued = false;
}

void PhysicsSystem::CarryContactsBefore(const ContactEvent& event) {
  const uint64_t indices = PairIndices(event.a, event.b);
  const uint64_t generations = PairGenerations(event.a, event.b);
  while (m_ContactCursor < m_Contacts.size()) {
    const Contact& contact = m_Contacts[m_ContactCursor];
    const uint64_t contactIndices = PairIndices(contact.a, contact.b);
    const bool before = contactIndices < indices ||
                        (contactIndices == indices && PairGenerations(contact.a, contact.b) < generations);
    if (!before) return;
    if (IsCurrent(contact.slotA) && IsCurrent(contact.slotB)) m_NewContacts.push_back(contact);
    ++m_ContactCursor;
  }
}

namespace {
// A stay as a quick stay tells it: the Collision kept with the pair.
[[gnu::always_inline]] inline void TellStay(Component& hearer, ContactEventType type, const Collision& told) {
  if (type == ContactEventType::TriggerStay) {
    hearer.OnTriggerStay(*told.collider);
  } else {
    hearer.OnCollisionStay(told);
  }
}
}  // namespace

// Inline in the loop below: per side it costs a few loads and the hook's call.
[[gnu::always_inline]] inline bool PhysicsSystem::StayQuickly(const Contact& contact, const ContactEvent& event,
                                                              bool towardsB, uint64_t departures, uint64_t& changes) {
  // Read from the entry, which no hook moves (the slots may move).
  const SlotKey& receiver = towardsB ? contact.slotB : contact.slotA;
  const SlotKey& other = towardsB ? contact.slotA : contact.slotB;
  const Collision& told = towardsB ? contact.toB : contact.toA;
  const Slot& slot = m_Slots[receiver.index];
  // a is told first, right after both keys were found current; b comes after
  // a's hooks, so either may have left since (its exits went out then).
  if (towardsB && m_Departures != departures &&
      (slot.generation != receiver.generation || m_Slots[other.index].generation != other.generation))
    return true;
  if (slot.quickChanges != changes) [[unlikely]] {
    if (slot.quickBodyChanges != changes) return false;
    return StayWithBodyQuickly(contact, event, towardsB, departures, changes);
  }
  Component* const hearer = slot.quickHearer;
  if (!hearer) return true;
  TellStay(*hearer, event.type, told);
  if (ComponentChanges() != changes) [[unlikely]] {
    HearOnAfter(*hearer, receiver, other, event, towardsB, false);
    changes = ComponentChanges();
  }
  return true;
}

bool PhysicsSystem::StayWithBodyQuickly(const Contact& contact, const ContactEvent& event, bool towardsB,
                                        uint64_t departures, uint64_t& changes) {
  const SlotKey& receiver = towardsB ? contact.slotB : contact.slotA;
  const SlotKey& other = towardsB ? contact.slotA : contact.slotB;
  const Collision& told = towardsB ? contact.toB : contact.toA;
  const Slot& slot = m_Slots[receiver.index];
  // Both read before any hook (a hook may add colliders, and the slots with them).
  Component* const hearer = slot.quickHearer;
  Component* const bodyHearer = slot.quickBodyHearer;
  if (hearer) {
    TellStay(*hearer, event.type, told);
    if (ComponentChanges() != changes) {
      HearOnAfter(*hearer, receiver, other, event, towardsB, true);
      changes = ComponentChanges();
      return true;
    }
  }
  if (!bodyHearer) return true;
  // The hook above may have made a side leave without changing components (a collider rebuilt).
  if (hearer && m_Departures != departures && (!IsCurrent(receiver) || !IsCurrent(other))) return true;
  TellStay(*bodyHearer, event.type, told);
  if (ComponentChanges() != changes) {
    HearOnAfter(*bodyHearer, receiver, other, event, towardsB, false);
    changes = ComponentChanges();
  }
  return true;
}

void PhysicsSystem::PlaceContact(Contact& contact, Vec3 point, Vec3 normal) {
  contact.toA.point = point;
  contact.toA.normal = normal;
  contact.toB.point = point;
  contact.toB.normal = -normal;
}

void PhysicsSystem::HearOnAfter(const Component& heard, SlotKey receiver, SlotKey other, const ContactEvent& event,
                                bool towardsB, bool withBody) {
  // The hearer's object stays in memory until the end of the frame, even if the hook destroyed it.
  GameObject& object = heard.Owner();
  const Vec3 normal = towardsB ? -event.normal : event.normal;
  CallOnFrom(object, IndexAfter(object, heard), SideOf(receiver), SideOf(other), event.type, event.point, normal);
  // As Deliver goes on: a receiver still in the world is told on its body's object too.
  if (!withBody || !IsCurrent(receiver)) return;
  const Side side = SideOf(receiver);
  if (GameObject* bodyObject = side.bodyObject.Get())
    CallOn(*bodyObject, true, side, SideOf(other), event.type, event.point, normal);
}

void PhysicsSystem::DeliverEvents() {
  // Hooks may remove colliders meanwhile; Remove reads the contacts from the
  // lists, so each event updates them before its hooks are called.
  const std::vector<ContactEvent>& events = m_World.Events();
  m_NewContacts.clear();
  m_ContactCursor = 0;
  m_ContactsKept = 0;
  // Mostly every event is a stay of the pair next in the list, in the same
  // order as in the last step: that pair's entry is brought up to date where it
  // is, and nothing is copied. Hooks cannot change the events, nor the list
  // before the merge below (Remove only reads it), so both are read once and an
  // entry's kept Collision can be handed to hooks. Meanwhile the lists read as
  // m_Contacts whole for Remove (m_ContactsKept == m_ContactCursor, no new
  // entries), so where the loop has got to is stored only once it ends.
  // `stay` walks the events and `entry` the list side by side.
  const ContactEvent* stay = events.data();
  const ContactEvent* const eventsEnd = stay + events.size();
  Contact* entry = m_Contacts.data();
  Contact* const entriesEnd = entry + m_Contacts.size();
  uint64_t changes = ComponentChanges();
  const uint64_t departures = m_Departures;
  // The world lays out a pair's names, and its point and normal, as an entry does.
  static_assert(offsetof(Contact, b) == offsetof(Contact, a) + sizeof(ColliderId) &&
                offsetof(ContactEvent, b) == offsetof(ContactEvent, a) + sizeof(ColliderId) &&
                sizeof(ColliderId) == 2 * sizeof(uint32_t));
  static_assert(offsetof(Collision, normal) == offsetof(Collision, point) + sizeof(Vec3) &&
                offsetof(ContactEvent, normal) == offsetof(ContactEvent, point) + sizeof(Vec3) &&
                sizeof(Vec3) == 3 * sizeof(float));
  for (; stay != eventsEnd && entry != entriesEnd; ++stay, ++entry) {
    if (!IsStay(stay->type)) break;
    if (std::memcmp(&entry->a, &stay->a, 2 * sizeof(ColliderId)) != 0) break;  // not the same pair
    const SlotKey& a = entry->slotA;
    const SlotKey& b = entry->slotB;
    // One side has left already? Only a hook of this step can have made it leave:
    // the pair's colliders were in the world for the step. (No bounds check: slots
    // are never taken out of the list, only freed, so an entry's keys always name one.)
    if (m_Departures != departures &&
        (m_Slots[a.index].generation != a.generation || m_Slots[b.index].generation != b.generation))
      break;
    // Written only when changed: a contact at rest then leaves its line clean.
    if (std::memcmp(&entry->toA.point, &stay->point, 2 * sizeof(Vec3)) != 0)
      PlaceContact(*entry, stay->point, stay->normal);
    if (!StayQuickly(*entry, *stay, false, departures, changes)) {
      Deliver(SideOf(a), SideOf(b), stay->type, stay->point, stay->normal);
      changes = ComponentChanges();
    }
    if (!StayQuickly(*entry, *stay, true, departures, changes)) {
      Deliver(SideOf(b), SideOf(a), stay->type, stay->point, -stay->normal);
      changes = ComponentChanges();
    }
  }
  // The entries before `entry` are this step's; those from it on are not yet.
  const auto cursor = static_cast<size_t>(entry - m_Contacts.data());
  size_t next = static_cast<size_t>(stay - events.data());
  if (next == events.size()) {
    // Entries left without an event can only be those whose colliders have gone.
    const auto stale = [this](const Contact& c) { return !IsCurrent(c.slotA) || !IsCurrent(c.slotB); };
    const auto unmatched = m_Contacts.begin() + static_cast<std::ptrdiff_t>(cursor);
    m_Contacts.erase(std::remove_if(unmatched, m_Contacts.end(), stale), m_Contacts.end());
    return;
  }
  // Otherwise the entries kept so far start the new list, and the rest is merged in.
  m_NewContacts.assign(m_Contacts.begin(), m_Contacts.begin() + static_cast<std::ptrdiff_t>(cursor));
  m_ContactCursor = cursor;
  const auto isNext = [this](const ContactEvent& event) {
    return m_ContactCursor < m_Contacts.size() && m_Contacts[m_ContactCursor].a == event.a &&
           m_Contacts[m_ContactCursor].b == event.b;
  };
  for (; next < events.size(); ++next) {
    const ContactEvent& event = events[next];
    // Mostly the pairs of the last step come again in the same order.
    if (!isNext(event)) CarryContactsBefore(event);
    if (isNext(event)) ++m_ContactCursor;  // replaced below, or ended by an exit
    if (!Resolve(event.userDataA) || !Resolve(event.userDataB)) continue;  // one side has left already
    const Side sideA = SideOf(KeyOf(event.userDataA));
    const Side sideB = SideOf(KeyOf(event.userDataB));
    if (!IsExit(event.type)) {
      // Filled in place: a temporary copied in would be written in small pieces and
      // read back whole, which stalls the processor on every event.
      Contact& contact = m_NewContacts.emplace_back();
      contact.a = event.a;
      contact.b = event.b;
      contact.slotA = *sideA.key;
      contact.slotB = *sideB.key;
      contact.trigger = IsTrigger(event.type);
      contact.toA.collider = sideB.collider;
      contact.toA.gameObject = sideB.object;
      contact.toB.collider = sideA.collider;
      contact.toB.gameObject = sideA.object;
      PlaceContact(contact, event.point, event.normal);
    }
    Deliver(sideA, sideB, event.type, event.point, event.normal);
    Deliver(sideB, sideA, event.type, event.point, -event.normal);
  }
  for (; m_ContactCursor < m_Contacts.size(); ++m_ContactCursor) {
    const Contact& contact = m_Contacts[m_ContactCursor];
    if (IsCurrent(contact.slotA) && IsCurrent(contact.slotB)) m_NewContacts.push_back(contact);
  }
  m_Contacts.swap(m_NewContacts);
  m_NewContacts.clear();
  m_ContactCursor = 0;
}

void PhysicsSystem::Deliver(const Side& receiver, const Side& other, ContactEventType type, Vec3 point,
                            Vec3 normal) {
  if (!IsLive(receiver)) return;
  CallOn(*receiver.object, false, receiver, other, type, point, normal);
  if (GameObject* bodyObject = receiver.bodyObject.Get()) CallOn(*bodyObject, true, receiver, other, type, point, normal);
}

uint64_t PhysicsSystem::ComponentChanges() const { return m_Scene.m_ComponentChanges; }

void PhysicsSystem::Gather(const GameObject& object, Hearers& hearers, std::vector<Component*>& more, uint64_t changes) {
  hearers = Hearers{};
  hearers.changes = changes;
  more.clear();
  for (const auto& owned : object.Components()) {
    Component* component = owned.get();
    // Only classes with contact hooks hear (not the engine's colliders nor Rigidbody).
    if (!(component->m_Phases & kContactPhase)) continue;
    if (hearers.count++ == 0) {
      hearers.first = component;
    } else {
      more.push_back(component);
    }
  }
}

void PhysicsSystem::SetQuick(uint32_t index, uint64_t changes) {
  Slot& slot = m_Slots[index];
  const SlotRest& rest = m_SlotRests[index];
  const bool hasBody = static_cast<bool>(rest.bodyObject);
  const auto few = [changes](const Hearers& hearers) { return hearers.changes == changes && hearers.count <= 1; };
  slot.quickChanges = Hearers::kStale;
  slot.quickBodyChanges = Hearers::kStale;
  slot.quickHearer = nullptr;
  slot.quickBodyHearer = nullptr;
  // Only lists gathered at this count name live components.
  if (!few(rest.hearers) || (hasBody && !few(rest.bodyHearers))) return;
  const auto hearing = [](const Hearers& hearers) {
    return hearers.count == 1 && hearers.first->IsActiveAndEnabled() ? hearers.first : nullptr;
  };
  slot.quickHearer = hearing(rest.hearers);
  if (hasBody) {
    slot.quickBodyChanges = changes;
    slot.quickBodyHearer = hearing(rest.bodyHearers);
  } else {
    slot.quickChanges = changes;
  }
}

size_t PhysicsSystem::IndexAfter(const GameObject& object, const Component& heard) {
  // An object's components are in creation order, which a component destroyed
  // by a hook still carries (it stays in memory until the end of the frame), so
  // the components after it are found even when it or others before it left the list.
  const auto& components = object.Components();
  size_t i = 0;
  while (i < components.size() && components[i]->m_Sequence <= heard.m_Sequence) ++i;
  return i;
}

void PhysicsSystem::CallOn(GameObject& object, bool bodySide, const Side& receiver, const Side& other,
                           ContactEventType type, Vec3 point, Vec3 normal) {
  // A receiver that left during an earlier hook (its object's, before its body's
  // object is told) hears nothing more, and its slot may be another collider's
  // by now, whose lists must not be filled from this object.
  if (!IsLive(receiver)) return;
  size_t next = 0;  // where the walk through the object's components starts
  if (receiver.key) {
    const uint64_t changes = ComponentChanges();
    const uint32_t index = receiver.key->index;
    {
      SlotRest& rest = m_SlotRests[index];
      Hearers& hearers = bodySide ? rest.bodyHearers : rest.hearers;
      if (hearers.changes != changes) {
        Gather(object, hearers, bodySide ? rest.moreBodyHearers : rest.moreHearers, changes);
        SetQuick(index, changes);
      }
    }
    for (uint32_t k = 0;; ++k) {
      // A hook may have made the receiver leave: its record is cleared then, or another's.
      if (k > 0 && !IsLive(receiver)) return;
      // Re-read each time: a hook may add colliders, and the slots with them.
      const SlotRest& rest = m_SlotRests[index];
      const Hearers& hearers = bodySide ? rest.bodyHearers : rest.hearers;
      if (k == hearers.count) return;
      Component& hearer = k == 0 ? *hearers.first : *(bodySide ? rest.moreBodyHearers : rest.moreHearers)[k - 1];
      if (hearer.IsActiveAndEnabled()) {
        // Either side may have left during an earlier hook; its exits went out then.
        if (!IsLive(receiver) || !IsLive(other)) return;
        Hear(hearer, other, type, point, normal);
      }
      if (ComponentChanges() != changes) {
        next = IndexAfter(object, hearer);
        break;
      }
    }
  }
  CallOnFrom(object, next, receiver, other, type, point, normal);
}

void PhysicsSystem::CallOnFrom(GameObject& object, size_t next, const Side& receiver, const Side& other,
                               ContactEventType type, Vec3 point, Vec3 normal) {
  // By index, re-reading the list each time: a hook may add or destroy components
  // (the object itself stays in memory until the end of the frame).
  const auto& components = object.Components();
  for (size_t i = next; i < components.size();) {
    Component& component = *components[i];
    if (!(component.m_Phases & kContactPhase) || !component.IsActiveAndEnabled()) {
      ++i;
      continue;
    }
    if (!IsLive(receiver) || !IsLive(other)) return;
    const uint64_t changes = ComponentChanges();
    Hear(component, other, type, point, normal);
    // A destroyed component leaves the list, which moves the ones after it.
    i = ComponentChanges() == changes ? i + 1 : IndexAfter(object, component);
  }
}

void PhysicsSystem::Hear(Component& hearer, const Side& other, ContactEventType type, Vec3 point, Vec3 normal) {
  Collider& otherCollider = *other.collider;
  switch (type) {
    case ContactEventType::TriggerEnter: hearer.OnTriggerEnter(otherCollider); break;
    case ContactEventType::TriggerStay: hearer.OnTriggerStay(otherCollider); break;
    case ContactEventType::TriggerExit: hearer.OnTriggerExit(otherCollider); break;
    case ContactEventType::CollisionEnter:
      hearer.OnCollisionEnter(Collision{&otherCollider, other.object, point, normal});
      break;
    case ContactEventType::CollisionStay:
      hearer.OnCollisionStay(Collision{&otherCollider, other.object, point, normal});
      break;
    case ContactEventType::CollisionExit:
      hearer.OnCollisionExit(Collision{&otherCollider, other.object, point, normal});
      break;
  }
}

// ---- queries

std::optional<RaycastHit> PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) {
  // Objects moved since the last step are hit where they are now.
  SyncMovedTransforms(false);
  const auto hit = m_World.RayCast(origin, direction, maxDistance, hitTriggers);
  if (!hit) return std::nullopt;
  const Slot* slot = Resolve(hit->userData);
  if (!slot) return std::nullopt;
  return RaycastHit{slot->collider, hit->point, hit->distance, hit->normal};
}

std::optional<RaycastHit> PhysicsSystem::ScreenRaycast(Vec2 screenPixels, bool hitTriggers) {
  const Camera* camera = Camera::Main(m_Scene);
  if (!camera) return std::nullopt;
  const Ray ray = camera->ScreenPointToRay(screenPixels);
  return Raycast(ray.origin, ray.direction, camera->FarClipPlane(), hitTriggers);
}

}  // namespace engine
