#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/StoreError.h"

namespace engine {

class Logger;

// The player's progress in one SQLite file. Every set and delete is its own
// committed transaction (write-ahead journal, synchronous=NORMAL), so a write
// survives the process being killed as soon as the call returns. All rows are
// read into memory at open, so reads never touch the disk; the store therefore
// assumes it is the only writer of its file while it is open.
class SqliteKeyValueStore final : public KeyValueStore {
 public:
  // Opens the store in file, creating the file and its directory if missing.
  // A file that is not a healthy store (not a database, failing its integrity
  // check, another layout, a value outside 32 bits) is renamed to
  // "<file>.damaged-<UTC yyyymmddThhmmss>" (its -wal and -shm companions
  // follow it), one line naming both paths goes to log, and a fresh store is
  // started; the damaged file is never changed or deleted. log may be null and
  // is used only during the call. Throws StoreError naming the file and the
  // reason when the file cannot be opened, created or moved aside.
  static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file,
                                                   Logger* log);

  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  bool HasKey(std::string_view key) const override;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
  // Throws StoreError naming the file and key when the write fails (disk full,
  // file locked by another program); the stored value is then unchanged.
  void SetInt(std::string_view key, int32_t value) override;
  // Throws StoreError like SetInt.
  void DeleteKey(std::string_view key) override;

  // The store's file as an absolute path.
  const std::filesystem::path& File() const { return m_File; }

 private:
  struct Database;

  SqliteKeyValueStore(std::filesystem::path file, std::unique_ptr<Database> database,
                      MemoryKeyValueStore contents);
  static std::unique_ptr<SqliteKeyValueStore> OpenHealthy(const std::filesystem::path& file);

  std::filesystem::path m_File;
  std::unique_ptr<Database> m_Database;
  // Mirrors the file exactly: updated only after the disk write succeeded.
  MemoryKeyValueStore m_Contents;
};

}  // namespace engine
