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
  // Puts the component at its place; putting one in twice does nothing.
  void Insert(Component& component, uint64_t sequence);
  // Takes out the component with this sequence; an absent one is ignored.
  void Remove(uint64_t sequence);
  void Compact();

  // Calls call(component) for each component in order, skipping holes.
  template <class F>
  void ForEach(F&& call) {
    // The walk keeps its place in locals and looks at the members again only after
    // a call that inserted (the one change that moves entries or their storage).
    m_Running = true;
    Component* const* components = m_Components.data();
    size_t count = m_Components.size();
    for (size_t i = 0; i < count; ++i) {
      // Asks for the component a few places on before it is needed: blocks handed out
      // again after objects came and went lie anywhere, and the wait for each one
      // would otherwise fall in the walk (a hole asks for nothing and costs nothing).
      if (i + kLookAhead < count) __builtin_prefetch(components[i + kLookAhead]);
      Component* c = components[i];
      if (!c) [[unlikely]] continue;
      m_Cursor = i;
      call(*c);
      if (m_Inserted) [[unlikely]] {
        m_Inserted = false;
        components = m_Components.data();
        count = m_Components.size();
        i = m_Cursor;
      }
    }
    m_Running = false;
  }
  // Slot i in order (nullptr: a hole) and its sequence, for reading without changes.
  size_t Slots() const { return m_Components.size(); }
  Component* At(size_t i) const { return m_Components[i]; }
  uint64_t SequenceAt(size_t i) const { return m_Sequences[i]; }
  size_t Size() const { return m_Components.size() - m_Holes; }

 private:
  size_t LowerBound(uint64_t sequence) const;

  // How many entries ahead the walk asks for a component's memory: far enough to hide
  // a miss to the shared cache behind the calls in between.
  static constexpr size_t kLookAhead = 8;

  // Side by side: the walk reads only the components, the searches only the sequences.
  std::vector<uint64_t> m_Sequences;
  std::vector<Component*> m_Components;
  size_t m_Holes = 0;
  // No hole lies before this sequence's place: Compact starts there, as components
  // destroyed in play are mostly the ones made last.
  uint64_t m_LowestHole = UINT64_MAX;
  size_t m_Cursor = 0;
  bool m_Running = false;
  bool m_Inserted = false;
};

}  // namespace engine
