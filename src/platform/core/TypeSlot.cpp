#include "platform/core/TypeSlot.h"

#include <mutex>
#include <unordered_map>

namespace engine {

uint32_t detail::TypeSlotFor(std::type_index type) {
  // Asked once per type by TypeSlotOf (which keeps the answer) and once per added
  // system, so the lock and the name's hash are paid rarely.
  static std::mutex lock;
  static std::unordered_map<std::type_index, uint32_t> slots;
  const std::lock_guard<std::mutex> guard(lock);
  return slots.try_emplace(type, static_cast<uint32_t>(slots.size())).first->second;
}

}  // namespace engine
