/*
 * Hands out and retires the slots through which Refs reach their targets: Unregister moves a
 * slot's generation on and frees its index, and Register takes the index freed last before it
 * grows the table.
 */
#include "platform/core/ObjectRegistry.h"

namespace engine {

Handle ObjectRegistry::Register(Referable* target) {
  uint32_t index;
  if (!m_Free.empty()) {
    index = m_Free.back();
    m_Free.pop_back();
  } else {
    index = m_Count++;
    // Index 0, 1024, 2048 and so on open a new block.
    if ((index & (kBlockSlots - 1)) == 0) m_Blocks.push_back(std::make_unique<Slot[]>(kBlockSlots));
  }
  Slot& slot = At(index);
  slot.target = target;
  return Handle{index, slot.generation};
}

void ObjectRegistry::Unregister(Handle handle) {
  if (handle.index >= m_Count) return;
  Slot& slot = At(handle.index);
  if (slot.generation != handle.generation) return;
  slot.target = nullptr;
  // Skip 0 on wrap-around so an empty handle never matches a slot.
  if (++slot.generation == 0) slot.generation = 1;
  m_Free.push_back(handle.index);
  ++m_Unregistrations;
}

}  // namespace engine
