#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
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
// assumes it is the only writer of its file while it is open (the game holds a
// lock on its data directory for that, see DataDirectoryLock).
//
// Faults never cost the player stored progress:
// - a file that is not a healthy store (not a database, failing its integrity
//   check, another layout) is renamed to "<file>.damaged-<UTC yyyymmddThhmmss>"
//   (its -wal and -shm companions follow it) and a fresh store is started;
// - single unsound rows (a text, a real number or a value beyond 32 bits where
//   a whole number belongs, a key that is not text) are dropped and named in the
//   log, every sound row is kept, and a copy of the file as it was found is put
//   aside under the same kind of name first;
// - a read-only file is read and the game goes on; its changes wait in memory;
// - a write the disk refuses (full, read-only, locked) keeps the change in
//   memory, is reported in the log, and is tried again at the next change.
// A damaged file is never changed, overwritten or deleted.
class SqliteKeyValueStore final : public KeyValueStore {
 public:
  // Opens the store in file, creating the file and its directory if missing.
  // log may be null; otherwise it must outlive the store and receives one line
  // for each fault found or repaired. Throws StoreError naming the file and the
  // reason when the file cannot be opened, created or moved aside.
  static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file,
                                                   Logger* log);

  // Tries once more to save waiting changes; logs those that are lost.
  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  bool HasKey(std::string_view key) const override;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
  // Reads see the new value at once. When the disk refuses the write the change
  // waits in memory (see UnsavedChanges), the failure goes to the log once, and
  // every later change (or same-value set) tries to save everything waiting.
  void SetInt(std::string_view key, int32_t value) override;
  // As SetInt.
  void DeleteKey(std::string_view key) override;

  // Keys whose latest change is not yet on disk; 0 when the file matches memory.
  std::size_t UnsavedChanges() const { return m_Unsaved.size(); }

  // The store's file as an absolute path.
  const std::filesystem::path& File() const { return m_File; }

 private:
  struct Database;
  struct Opened;

  SqliteKeyValueStore(std::filesystem::path file, Opened opened, Logger* log);
  static Opened OpenHealthy(const std::filesystem::path& file, Logger* log);

  // Writes every waiting change in one transaction; false (and logged) on failure.
  bool SaveWaitingChanges();
  void Report(const std::string& line) const;

  std::filesystem::path m_File;
  std::unique_ptr<Database> m_Database;
  // What the game sees: the file plus the waiting changes.
  MemoryKeyValueStore m_Contents;
  // Latest change per key not yet on disk (no value: deleted).
  std::map<std::string, std::optional<int32_t>, std::less<>> m_Unsaved;
  Logger* m_Log;
  std::string m_LastFailure;  // reason of the last failed save, "" while saving works
};

}  // namespace engine
