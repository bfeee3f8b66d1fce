#include "platform/core/ObjectRegistry.h"

namespace engine {

Handle ObjectRegistry::Register(Referable* target) {
  uint32_t index;
  if (!m_Free.empty()) {
    index = m_Free.back();
    m_Free.pop_back();
  } else {
    index = static_cast<uint32_t>(m_Slots.size());
    m_Slots.emplace_back();
  }
  m_Slots[index].target = target;
  return Handle{index, m_Slots[index].generation};
}

void ObjectRegistry::Unregister(Handle handle) {
  if (handle.index >= m_Slots.size()) return;
  Slot& slot = m_Slots[handle.index];
  if (slot.generation != handle.generation) return;
  slot.target = nullptr;
  // Skip 0 on wrap-around so an empty handle never matches a slot.
  if (++slot.generation == 0) slot.generation = 1;
  m_Free.push_back(handle.index);
  ++m_Unregistrations;
}

}  // namespace engine
