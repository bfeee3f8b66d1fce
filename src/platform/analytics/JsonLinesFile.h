#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

// Appends records as JSON, one per line, to a file, and keeps them in memory once
// capture has started. Each line is flushed as it is written. Writing never
// throws: a failure is written to the game's log once, and the lines go on being
// captured.
class JsonLinesFile {
 public:
  // Appends to the file at path from now on, creating it if needed. Throws
  // std::system_error naming the path when it cannot be opened; the previous file is then kept.
  void Open(const std::filesystem::path& path);
  bool IsOpen() const { return m_File != nullptr; }

  // Writes one record as one line (text that is not UTF-8 is written with replacement characters).
  void Write(const nlohmann::json& record);

  // Starts keeping every further line in memory, for tests to inspect.
  void StartCapture() { m_Capturing = true; }
  // The lines kept since capture started, oldest first, without newlines.
  const std::vector<std::string>& Captured() const { return m_Captured; }

 private:
  struct CloseFile {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
  };

  std::unique_ptr<std::FILE, CloseFile> m_File;
  std::filesystem::path m_Path;
  bool m_ReportedFailure = false;
  bool m_Capturing = false;
  std::vector<std::string> m_Captured;
};

}  // namespace engine
