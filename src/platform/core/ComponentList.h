#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// Components in creation order, keyed by their creation sequence. Safe to change
// while ForEach runs: a component taken out is not visited later in the pass, one
// put in is visited in this pass when it comes after the entry being visited. A
// component taken out leaves a hole, closed by Compact (never during ForEach).
// ForEach does not nest on the same list.
class ComponentList {
 public:
  struct Entry {
    uint64_t sequence;
    Component* component;  // nullptr: a hole
  };

  // Puts the component at its place; putting one in twice does nothing.
  void Insert(Component& component, uint64_t sequence);
  // Takes out the component with this sequence; an absent one is ignored.
  void Remove(uint64_t sequence);
  void Compact();

  // Calls call(component) for each component in order, skipping holes.
  template <class F>
  void ForEach(F&& call) {
    m_Running = true;
    for (m_Cursor = 0; m_Cursor < m_Entries.size(); ++m_Cursor)
      if (Component* c = m_Entries[m_Cursor].component) call(*c);
    m_Running = false;
  }
  // The entries, holes included, for reading without changes.
  const std::vector<Entry>& Entries() const { return m_Entries; }
  size_t Size() const { return m_Entries.size() - m_Holes; }

 private:
  std::vector<Entry>::iterator LowerBound(uint64_t sequence);

  std::vector<Entry> m_Entries;
  size_t m_Holes = 0;
  size_t m_Cursor = 0;
  bool m_Running = false;
};

}  // namespace engine
