#include "platform/core/ComponentIndex.h"

#include <algorithm>
#include <atomic>

namespace engine {

uint32_t detail::NewQuerySlot() {
  static std::atomic<uint32_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void ComponentIndex::Add(Component& component, uint64_t sequence) {
  // Types are told apart by their type_info object. Should one type ever have two
  // (across shared libraries) it gets two groups, merged in order by every query.
  const std::type_info* type = &typeid(component);
  auto [it, added] = m_GroupOfType.try_emplace(type, static_cast<uint32_t>(m_Groups.size()));
  if (added) m_Groups.emplace_back();
  component.m_TypeBucket = it->second;
  m_Groups[it->second].Insert(component, sequence);
}

void ComponentIndex::Remove(const Component& component, uint64_t sequence) {
  if (component.m_TypeBucket >= m_Groups.size()) return;
  m_Groups[component.m_TypeBucket].Remove(sequence);
  m_Holes = true;
}

void ComponentIndex::Compact() {
  if (!m_Holes) return;
  for (ComponentList& group : m_Groups) group.Compact();
  m_Holes = false;
}

const std::vector<uint32_t>& ComponentIndex::GroupsOf(uint32_t querySlot, IsA isA) const {
  if (querySlot >= m_Queries.size()) m_Queries.resize(querySlot + 1);
  Query& query = m_Queries[querySlot];
  if (query.seenGroups == m_Groups.size() && query.undecided.empty()) return query.groups;
  for (; query.seenGroups < m_Groups.size(); ++query.seenGroups) query.undecided.push_back(query.seenGroups);
  // Whether a group is covered depends on its type alone, so any one member answers
  // for it; a group with no member now is asked again on the next query.
  std::erase_if(query.undecided, [&](uint32_t g) {
    const ComponentList& group = m_Groups[g];
    const Component* member = nullptr;
    for (size_t i = 0; i < group.Slots() && !member; ++i) member = group.At(i);
    if (!member) return false;
    if (isA(*member))
      query.groups.insert(std::upper_bound(query.groups.begin(), query.groups.end(), g), g);
    return true;
  });
  return query.groups;
}

const std::vector<ComponentIndex::Member>& ComponentIndex::MergeActive(const std::vector<uint32_t>& groups) const {
  m_Merged.clear();
  for (uint32_t g : groups) {
    const ComponentList& group = m_Groups[g];
    for (size_t i = 0; i < group.Slots(); ++i)
      if (Component* c = group.At(i); c && c->IsActiveAndEnabled()) m_Merged.push_back({group.SequenceAt(i), c});
  }
  std::sort(m_Merged.begin(), m_Merged.end(), [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
  return m_Merged;
}

Component* ComponentIndex::FirstActive(const std::vector<uint32_t>& groups) const {
  Component* first = nullptr;
  uint64_t firstSequence = 0;
  for (uint32_t g : groups) {
    const ComponentList& group = m_Groups[g];
    for (size_t i = 0; i < group.Slots(); ++i) {
      Component* c = group.At(i);
      if (!c || !c->IsActiveAndEnabled()) continue;
      if (!first || group.SequenceAt(i) < firstSequence) {
        first = c;
        firstSequence = group.SequenceAt(i);
      }
      break;
    }
  }
  return first;
}

}  // namespace engine
