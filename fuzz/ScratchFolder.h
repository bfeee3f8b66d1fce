// A fuzz target's scratch folder under the system's temporary folder, named after the
// target and the process (so runs side by side never share one): made empty when the
// target first runs, removed when the process ends normally (libFuzzer ends its runs
// with exit(), which runs the destructors of statics), so repeated runs leave nothing
// behind. A run stopped by a finding leaves it, as it leaves the finding itself.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace zurlings::fuzz {

class ScratchFolder {
 public:
  // Makes <temp>/<prefix>-<pid>, emptying what an earlier process of the same id left.
  explicit ScratchFolder(const std::string& prefix)
      : m_Path(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
  }
  // Removes the folder and all it holds; a failure to remove is not a finding.
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder's path.
  const std::filesystem::path& Path() const { return m_Path; }

 private:
  std::filesystem::path m_Path;
};

}  // namespace zurlings::fuzz
