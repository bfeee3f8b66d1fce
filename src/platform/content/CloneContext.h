#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/ObjectRegistry.h"

namespace engine {

// Maps the objects and components of a template to those of its new copy. Made for
// a known number of entries (a copy makes one per object and component), so it never
// grows while a copy is made: an open table of twice that size, probed in line.
struct CloneContext {
 public:
  CloneContext() = default;
  // Room for at most entries sources.
  explicit CloneContext(size_t entries) { Reset(entries); }
  // Empties it, with room for at most entries sources; its memory is kept, so the
  // next copy of no more objects allocates nothing.
  void Reset(size_t entries);
  // Records the copy of from (a source already recorded keeps its first copy).
  void Add(const Referable* from, Referable* to);
  // The copy of from when it was copied, else from itself.
  template <class T>
  T* Remap(T* from) const {
    if (!from) return nullptr;
    Referable* copy = CopyOf(from);
    return copy ? static_cast<T*>(copy) : from;
  }

 private:
  struct Entry {
    const Referable* from = nullptr;
    Referable* to = nullptr;
  };
  size_t SlotOf(const Referable* from) const {
    // Fibonacci hashing: the top bits of the product spread neighbouring addresses.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(from) * 0x9E3779B97F4A7C15ull) >> m_Shift);
  }
  Referable* CopyOf(const Referable* from) const {
    for (size_t i = SlotOf(from);; i = (i + 1) & m_Mask) {
      const Entry& e = m_Entries[i];
      if (e.from == from) return e.to;
      if (!e.from) return nullptr;
    }
  }
  std::vector<Entry> m_Entries;
  size_t m_Mask = 0;
  unsigned m_Shift = 64;
};

}  // namespace engine
