#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/store/KeyValueStore.h"

namespace engine {

// Key-value store held in memory only: for unit tests, and as the read cache
// of the persistent store. Nothing survives the object.
class MemoryKeyValueStore final : public KeyValueStore {
 public:
  bool HasKey(std::string_view key) const override;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void DeleteKey(std::string_view key) override;

 private:
  // std::less<> lets string_view keys look up without building a std::string.
  std::map<std::string, int32_t, std::less<>> m_Values;
};

}  // namespace engine
