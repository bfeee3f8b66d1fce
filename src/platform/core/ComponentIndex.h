#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"

namespace engine {

namespace detail {
// A number of its own for each type asked for by type, handed out on first use, so
// that a query finds its remembered groups by index instead of by hashing.
uint32_t NewQuerySlot();
template <class T>
uint32_t QuerySlotOf() {
  static const uint32_t slot = NewQuerySlot();
  return slot;
}
}  // namespace detail

// The live components of one scene grouped by their most-derived type, each group in
// creation order, so that finding the components of a type costs in proportion to
// how many of that type there are, not to the size of the scene. Which groups a
// queried type covers (itself and the types derived from it) is worked out once per
// new group and remembered.
class ComponentIndex {
 public:
  // Files the component under its type; sequence is its creation order in the scene.
  void Add(Component& component, uint64_t sequence);
  // Takes the component out (leaving a hole until Compact).
  void Remove(const Component& component, uint64_t sequence);
  // Closes the holes left by components that went.
  void Compact();

  // Tells whether a component is of the queried type (or derives from it).
  using IsA = bool (*)(const Component&);
  // The groups whose type is the queried one (detail::QuerySlotOf<T>()) or derives from it.
  const std::vector<uint32_t>& GroupsOf(uint32_t querySlot, IsA isA) const;

  // Calls call(component) for every active and enabled component of the groups, in
  // creation order.
  template <class F>
  void ForEachActive(const std::vector<uint32_t>& groups, F&& call) const {
    if (groups.size() == 1) {
      const ComponentList& group = m_Groups[groups.front()];
      for (size_t i = 0; i < group.Slots(); ++i)
        if (Component* c = group.At(i); c && c->IsActiveAndEnabled()) call(*c);
      return;
    }
    if (groups.empty()) return;
    for (const Member& m : MergeActive(groups)) call(*m.component);
  }
  // As ForEachActive (same components, same order), but without the shared merge
  // list: call may itself query the index (groups is read before the first call).
  // call must not add, remove, enable or disable components.
  template <class F>
  void ForEachActiveInOrder(const std::vector<uint32_t>& groups, F&& call) const {
    if (groups.size() <= 1) return ForEachActive(groups, call);
    // Each group is in creation order already: take the lowest sequence among the
    // groups' next active members until all are used up.
    struct Head {
      const ComponentList* group;
      size_t next;
    };
    constexpr size_t kOnStack = 8;
    Head onStack[kOnStack];
    std::vector<Head> onHeap(groups.size() > kOnStack ? groups.size() : 0);
    Head* const heads = groups.size() > kOnStack ? onHeap.data() : onStack;
    const size_t count = groups.size();
    for (size_t k = 0; k < count; ++k) heads[k] = {&m_Groups[groups[k]], 0};
    for (;;) {
      Head* pick = nullptr;
      uint64_t pickSequence = 0;
      for (Head* h = heads; h != heads + count; ++h) {
        const ComponentList& group = *h->group;
        while (h->next < group.Slots() && !(group.At(h->next) && group.At(h->next)->IsActiveAndEnabled())) ++h->next;
        if (h->next < group.Slots() && (!pick || group.SequenceAt(h->next) < pickSequence)) {
          pick = h;
          pickSequence = group.SequenceAt(h->next);
        }
      }
      if (!pick) return;
      call(*pick->group->At(pick->next++));
    }
  }
  // The first active and enabled component of the groups in creation order, or nullptr.
  Component* FirstActive(const std::vector<uint32_t>& groups) const;

 private:
  struct Query {
    std::vector<uint32_t> groups;     // known to be covered, ascending
    std::vector<uint32_t> undecided;  // had no member to ask when last looked at
    uint32_t seenGroups = 0;
  };
  struct Member {
    uint64_t sequence;
    Component* component;
  };
  // Active members of several groups merged into creation order (reused storage).
  const std::vector<Member>& MergeActive(const std::vector<uint32_t>& groups) const;

  std::vector<ComponentList> m_Groups;
  std::unordered_map<const std::type_info*, uint32_t> m_GroupOfType;
  bool m_Holes = false;
  mutable std::vector<Query> m_Queries;  // by query slot
  mutable std::vector<Member> m_Merged;
};

}  // namespace engine
