#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/ColliderId.h"
#include "platform/physics/ContactEvent.h"

namespace engine {

// Turns the set of touching pairs seen in each step into Enter / Stay / Exit
// events by comparing it with the previous step's set. Events come out
// ordered by pair (lower index, then higher) whatever order the pairs arrive
// in, and nothing is allocated once the buffers have grown to the scene's size.
//
// Cost: while the pairs arrive as in the last step (a scene at rest, or one
// whose contacts do not change) each pair is copied once into place; otherwise
// the pairs are radix sorted and merged with the last step's.
class ContactTracker {
 public:
  struct Touch {
    ContactEvent contact;   // the type is the tracker's to set
    float distance = 0.0f;  // negative while penetrating
    bool trigger = false;
    bool resting = false;  // neither side was simulated: the contact cannot change until one is
  };

  // Starts collecting the pairs touching in this step.
  void BeginStep() {
    m_Current.touches.clear();
    m_ArrivingAsLastStep = true;
  }
  // Records one touching pair, a.index < b.index, and returns its touch with
  // the ids and kind set, for the caller to fill in. A pair seen twice in a
  // step keeps its deepest contact. The reference lasts until the next Add.
  Touch& Add(ColliderId a, ColliderId b, bool trigger) {
    const size_t position = m_Current.touches.size();
    m_ArrivingAsLastStep = m_ArrivingAsLastStep && position < m_Previous.touches.size() &&
                           SamePair(m_Previous.touches[position], a, b, trigger);
    Touch& touch = m_Current.touches.emplace_back();
    touch.contact.a = a;
    touch.contact.b = b;
    touch.trigger = trigger;
    return touch;
  }
  // For a resting pair (a.index < b.index): if it also rested in the last
  // step and arrived at this same position then, its contact cannot have
  // changed, so last step's touch is added again and this returns true.
  // Otherwise nothing is added and the caller must Add the pair.
  bool AddRestingAgain(ColliderId a, ColliderId b, bool trigger) {
    const size_t position = m_Current.touches.size();
    if (position >= m_Previous.touches.size()) return false;
    const Touch& before = m_Previous.touches[position];
    if (!before.resting || !SamePair(before, a, b, trigger)) return false;
    m_Current.touches.push_back(before);
    return true;
  }
  // Derives this step's events; the collected set becomes the previous one.
  void FinishStep();
  // Events of the last finished step, ordered by pair.
  const std::vector<ContactEvent>& Events() const { return m_Events; }
  // Drops the last step's events and keeps the pairs, for a step in which
  // nothing was simulated.
  void ClearEvents() { m_Events.clear(); }

 private:
  struct Key {
    uint64_t pair;   // lower index << 32 | higher index
    uint32_t touch;  // position in the set's touches
  };
  // Touches in arrival order, and their keys sorted by pair.
  struct PairSet {
    std::vector<Touch> touches;
    std::vector<Key> order;
  };

  static bool SamePair(const Touch& touch, ColliderId a, ColliderId b, bool trigger) {
    return touch.contact.a == a && touch.contact.b == b && touch.trigger == trigger;
  }
  void EmitForSamePairs();
  void SortCurrent();
  void MergeDuplicatePairs();
  int CompareHeads(const Key& previousKey, const Key& currentKey) const;
  void EmitForChangedPairs();
  void Emit(ContactEventType type, const Touch& touch);

  PairSet m_Previous;
  PairSet m_Current;
  bool m_ArrivingAsLastStep = false;
  std::vector<Key> m_SortScratch;
  std::vector<uint32_t> m_SortBuckets;
  std::vector<ContactEvent> m_Events;
};

}  // namespace engine
