#include "platform/core/ComponentList.h"

#include <algorithm>

namespace engine {

std::vector<ComponentList::Entry>::iterator ComponentList::LowerBound(uint64_t sequence) {
  return std::lower_bound(m_Entries.begin(), m_Entries.end(), sequence,
                          [](const Entry& e, uint64_t s) { return e.sequence < s; });
}

void ComponentList::Insert(Component& component, uint64_t sequence) {
  // Components mostly arrive in creation order: the common case is an append.
  if (m_Entries.empty() || m_Entries.back().sequence < sequence) {
    m_Entries.push_back({sequence, &component});
    return;
  }
  auto it = LowerBound(sequence);
  if (it != m_Entries.end() && it->sequence == sequence) {
    if (!it->component) {
      it->component = &component;  // back into its own hole
      --m_Holes;
    }
    return;
  }
  const auto at = static_cast<size_t>(it - m_Entries.begin());
  m_Entries.insert(it, {sequence, &component});
  // The entry being visited moved one place on: keep the cursor on it.
  if (m_Running && at <= m_Cursor) ++m_Cursor;
}

void ComponentList::Remove(uint64_t sequence) {
  auto it = LowerBound(sequence);
  if (it == m_Entries.end() || it->sequence != sequence || !it->component) return;
  it->component = nullptr;
  ++m_Holes;
}

void ComponentList::Compact() {
  if (m_Holes == 0 || m_Running) return;
  std::erase_if(m_Entries, [](const Entry& e) { return e.component == nullptr; });
  m_Holes = 0;
}

}  // namespace engine
