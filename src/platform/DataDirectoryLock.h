#pragma once

#include <filesystem>
#include <memory>

namespace engine {

// Keeps a second program off a data directory while one uses it, so that two
// games never hold the same progress in memory and undo each other's writes.
// The lock is the system's advisory lock on "<directory>/zurlings.lock": it is
// released when the holder ends in any way, a crash or SIGKILL included, so a
// dead game never leaves a stale lock. The file itself stays (holding the last
// holder's process id) and is harmless.
class DataDirectoryLock {
 public:
  // Takes the lock on directory (which must exist). Throws DataDirectoryInUse
  // naming the directory (and the holder's process id, when known) when
  // another program holds it, StoreError when the lock file cannot be made.
  static std::unique_ptr<DataDirectoryLock> Acquire(const std::filesystem::path& directory);

  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

  const std::filesystem::path& File() const { return m_File; }

 private:
  DataDirectoryLock(std::filesystem::path file, int descriptor);

  std::filesystem::path m_File;
  int m_Descriptor;
};

}  // namespace engine
