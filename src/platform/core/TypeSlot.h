#pragma once

#include <cstdint>
#include <typeindex>
#include <typeinfo>

namespace engine {

namespace detail {
// A small number of its own for each type, handed out the first time the type is
// named and kept for the life of the program (the only thing shared between
// applications), so that the tables of per-scene systems and per-application
// services find a type's entry by index instead of hashing the type's name.
uint32_t TypeSlotFor(std::type_index type);
template <class T>
uint32_t TypeSlotOf() {
  static const uint32_t slot = TypeSlotFor(std::type_index(typeid(T)));
  return slot;
}
}  // namespace detail

}  // namespace engine
