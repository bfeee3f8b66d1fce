#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Persistent map from string keys to 32-bit signed integers: everything the
// game remembers from one run to the next. Keys are compared byte for byte
// (case matters). Implementations are used from one thread at a time.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // True when a value is stored under key.
  virtual bool HasKey(std::string_view key) const = 0;

  // The value stored under key, or defaultValue when there is none.
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;

  // Stores value under key, replacing any previous value; reads see it at once.
  // Persistent stores have committed the write when the call returns, or keep
  // it in memory, report the failure and save it with a later change.
  virtual void SetInt(std::string_view key, int32_t value) = 0;

  // Removes key and its value; an absent key is left alone. Persistent stores
  // treat a removal they cannot commit as SetInt treats a write.
  virtual void DeleteKey(std::string_view key) = 0;

 protected:
  KeyValueStore() = default;
  KeyValueStore(const KeyValueStore&) = default;
  KeyValueStore& operator=(const KeyValueStore&) = default;
  KeyValueStore(KeyValueStore&&) = default;
  KeyValueStore& operator=(KeyValueStore&&) = default;
};

}  // namespace engine
