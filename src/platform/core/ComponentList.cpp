#include "platform/core/ComponentList.h"

#include <algorithm>

namespace engine {

size_t ComponentList::LowerBound(uint64_t sequence) const {
  return static_cast<size_t>(std::lower_bound(m_Sequences.begin(), m_Sequences.end(), sequence) -
                             m_Sequences.begin());
}

void ComponentList::Insert(Component& component, uint64_t sequence) {
  // Components mostly arrive in creation order: the common case is an append.
  size_t at = m_Sequences.size();
  if (!m_Sequences.empty() && m_Sequences.back() >= sequence) {
    at = LowerBound(sequence);
    if (m_Sequences[at] == sequence) {
      if (!m_Components[at]) {
        m_Components[at] = &component;  // back into its own hole
        --m_Holes;
      }
      return;
    }
  }
  const auto offset = static_cast<std::ptrdiff_t>(at);
  m_Sequences.insert(m_Sequences.begin() + offset, sequence);
  m_Components.insert(m_Components.begin() + offset, &component);
  if (!m_Running) return;
  m_Inserted = true;
  // The entry being visited moved one place on: keep the cursor on it.
  if (at <= m_Cursor) ++m_Cursor;
}

void ComponentList::Remove(uint64_t sequence) {
  const size_t at = LowerBound(sequence);
  if (at == m_Sequences.size() || m_Sequences[at] != sequence || !m_Components[at]) return;
  m_Components[at] = nullptr;
  ++m_Holes;
  m_LowestHole = std::min(m_LowestHole, sequence);
}

void ComponentList::Compact() {
  if (m_Holes == 0 || m_Running) return;
  size_t kept = LowerBound(m_LowestHole);
  for (size_t i = kept; i < m_Components.size(); ++i) {
    if (!m_Components[i]) continue;
    m_Components[kept] = m_Components[i];
    m_Sequences[kept] = m_Sequences[i];
    ++kept;
  }
  m_Components.resize(kept);
  m_Sequences.resize(kept);
  m_Holes = 0;
  m_LowestHole = UINT64_MAX;
}

}  // namespace engine
