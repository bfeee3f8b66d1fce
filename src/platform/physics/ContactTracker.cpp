#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace engine {

namespace {

uint64_t Generations(const ContactEvent& contact) {
  return (uint64_t{contact.a.generation} << 32) | contact.b.generation;
}

ContactEventType EnterOf(const ContactTracker::Touch& touch) {
  return touch.trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter;
}
ContactEventType StayOf(const ContactTracker::Touch& touch) {
  return touch.trigger ? ContactEventType::TriggerStay : ContactEventType::CollisionStay;
}
ContactEventType ExitOf(const ContactTracker::Touch& touch) {
  return touch.trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit;
}

}  // namespace

void ContactTracker::FinishStep() {
  m_Events.clear();
  if (m_ArrivingAsLastStep && m_Current.touches.size() == m_Previous.touches.size()) {
    EmitForSamePairs();
  } else {
    SortCurrent();
    MergeDuplicatePairs();
    EmitForChangedPairs();
  }
  std::swap(m_Previous, m_Current);
}

// Same pairs at the same positions as in the last step: its keys (and its
// pick among duplicate manifolds) index this step's touches too, and every
// pair stays.
void ContactTracker::EmitForSamePairs() {
  m_Current.order.swap(m_Previous.order);
  for (const Key& key : m_Current.order) {
    const Touch& touch = m_Current.touches[key.touch];
    Emit(StayOf(touch), touch);
  }
}

// A stable least-significant-digit radix sort on the pair keys. Indices are
// small, so the two indices of a pair are first packed side by side into as
// few bits as the highest index needs; 20 bits (1,024 colliders) take two
// passes of ten. At scene sizes this beats a comparison sort several times.
// A few pairs are sorted by insertion instead, as stable: a pass of the radix
// sort walks all its buckets (a few hundred at least), however few the pairs.
void ContactTracker::SortCurrent() {
  std::vector<Key>& keys = m_Current.order;
  keys.clear();
  uint32_t highest = 0;
  for (uint32_t position = 0; position < m_Current.touches.size(); ++position) {
    const ContactEvent& contact = m_Current.touches[position].contact;
    keys.push_back(Key{(uint64_t{contact.a.index} << 32) | contact.b.index, position});
    highest = std::max(highest, contact.b.index);
  }
  if (keys.size() < 2) return;
  constexpr size_t kFewPairs = 32;
  if (keys.size() <= kFewPairs) {
    for (size_t i = 1; i < keys.size(); ++i) {
      const Key key = keys[i];
      size_t j = i;
      for (; j > 0 && keys[j - 1].pair > key.pair; --j) keys[j] = keys[j - 1];
      keys[j] = key;
    }
    return;
  }
  const int indexBits = std::max(1, static_cast<int>(std::bit_width(highest)));
  const auto packed = [indexBits](uint64_t pair) { return ((pair >> 32) << indexBits) | (pair & 0xFFFFFFFFu); };

  constexpr int kMaxDigitBits = 11;
  const int totalBits = 2 * indexBits;
  const int passes = (totalBits + kMaxDigitBits - 1) / kMaxDigitBits;
  const int digitBits = (totalBits + passes - 1) / passes;
  const uint64_t digitMask = (uint64_t{1} << digitBits) - 1;
  m_SortScratch.resize(keys.size());
  for (int pass = 0; pass < passes; ++pass) {
    const int shift = pass * digitBits;
    m_SortBuckets.assign(size_t{1} << digitBits, 0);
    for (const Key& key : keys) ++m_SortBuckets[(packed(key.pair) >> shift) & digitMask];
    uint32_t start = 0;
    for (uint32_t& bucket : m_SortBuckets) {
      const uint32_t size = bucket;
      bucket = start;
      start += size;
    }
    for (const Key& key : keys) m_SortScratch[m_SortBuckets[(packed(key.pair) >> shift) & digitMask]++] = key;
    keys.swap(m_SortScratch);
  }
}

// One pair can arrive through several contact manifolds; keep its deepest.
void ContactTracker::MergeDuplicatePairs() {
  std::vector<Key>& keys = m_Current.order;
  size_t kept = 0;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].pair != keys[kept].pair) {
      keys[++kept] = keys[i];
    } else if (m_Current.touches[keys[i].touch].distance < m_Current.touches[keys[kept].touch].distance) {
      keys[kept] = keys[i];
    }
  }
  if (!keys.empty()) keys.resize(kept + 1);
}

// Negative when the previous head comes first, positive when the current one
// does, zero for the same pair. Pairs order by indices, then by generations:
// a slot reused by another collider makes a different pair.
int ContactTracker::CompareHeads(const Key& previousKey, const Key& currentKey) const {
  if (previousKey.pair != currentKey.pair) return previousKey.pair < currentKey.pair ? -1 : 1;
  const uint64_t previous = Generations(m_Previous.touches[previousKey.touch].contact);
  const uint64_t current = Generations(m_Current.touches[currentKey.touch].contact);
  if (previous != current) return previous < current ? -1 : 1;
  return 0;
}

// Walks both sorted sets together: pairs only in the previous one exit, pairs
// only in the current one enter, pairs in both stay.
void ContactTracker::EmitForChangedPairs() {
  const std::vector<Key>& before = m_Previous.order;
  const std::vector<Key>& now = m_Current.order;
  size_t p = 0;
  size_t c = 0;
  while (p < before.size() || c < now.size()) {
    const int order = p == before.size() ? 1 : c == now.size() ? -1 : CompareHeads(before[p], now[c]);
    if (order < 0) {
      const Touch& previous = m_Previous.touches[before[p++].touch];
      Emit(ExitOf(previous), previous);
    } else if (order > 0) {
      const Touch& current = m_Current.touches[now[c++].touch];
      Emit(EnterOf(current), current);
    } else {
      const Touch& previous = m_Previous.touches[before[p++].touch];
      const Touch& current = m_Current.touches[now[c++].touch];
      if (previous.trigger == current.trigger) {
        Emit(StayOf(current), current);
      } else {
        // The pair changed kind: a collider became or stopped being a trigger.
        Emit(ExitOf(previous), previous);
        Emit(EnterOf(current), current);
      }
    }
  }
}

void ContactTracker::Emit(ContactEventType type, const Touch& touch) {
  m_Events.push_back(touch.contact);
  m_Events.back().type = type;
}

}  // namespace engine
