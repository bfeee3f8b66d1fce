#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

// Raised when stored progress cannot be read or written: a store file that
// cannot be opened or created, a write the disk refused, a data directory that
// cannot be made. The message always names the file or directory, so the
// player or a tester can find it without a debugger.
class StoreError : public std::runtime_error {
 public:
  // file: the store file or directory concerned (may be empty when there is none
  // yet); reason: the fault in plain words, including the library's own reason.
  StoreError(std::filesystem::path file, const std::string& reason)
      : std::runtime_error(Compose(file, reason)), m_File(std::move(file)) {}

  const std::filesystem::path& File() const { return m_File; }

 private:
  static std::string Compose(const std::filesystem::path& file, const std::string& reason) {
    if (file.empty()) return reason;
    return file.string() + ": " + reason;
  }

  std::filesystem::path m_File;
};

// Raised when another program (usually a second copy of the game) already uses
// the data directory; File() is the directory.
class DataDirectoryInUse : public StoreError {
 public:
  using StoreError::StoreError;
};

}  // namespace engine
