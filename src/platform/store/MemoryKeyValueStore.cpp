/*
 * Keeps the values in one ordered map that reads and writes search directly by string_view.
 */
#include "platform/store/MemoryKeyValueStore.h"

namespace engine {

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
  return m_Values.find(key) != m_Values.end();
}

int32_t MemoryKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto found = m_Values.find(key);
  return found == m_Values.end() ? defaultValue : found->second;
}

void MemoryKeyValueStore::SetInt(std::string_view key, int32_t value) {
  const auto found = m_Values.find(key);
  if (found != m_Values.end()) {
    found->second = value;
  } else {
    // Only a new key costs a std::string copy.
    m_Values.emplace(std::string(key), value);
  }
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
  const auto found = m_Values.find(key);
  // Erasing end() is undefined behaviour, so an absent key has to be skipped.
  if (found != m_Values.end()) m_Values.erase(found);
}

}  // namespace engine
