/*
 * Appends JSON records to a file, one per line, and optionally keeps the same lines in memory.
 * Open may throw, while Write logs the first failed write after an Open and stays quiet about
 * later ones.
 */
#include "platform/analytics/JsonLinesFile.h"

#include <cerrno>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Application.h"

namespace engine {

void JsonLinesFile::Open(const std::filesystem::path& path) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (!file) {
    const int reason = errno != 0 ? errno : EIO;
    throw std::system_error(reason, std::generic_category(), "cannot open analytics file " + path.string());
  }
  m_File.reset(file);
  m_Path = path;
  m_ReportedFailure = false;
}

void JsonLinesFile::Write(const nlohmann::json& record) {
  // The replace handler matters: by default dump throws on text that is not valid UTF-8.
  std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (m_File) {
    line.push_back('\n');
    // One fwrite per line keeps lines whole when two writers share the file.
    const bool written =
        std::fwrite(line.data(), 1, line.size(), m_File.get()) == line.size() && std::fflush(m_File.get()) == 0;
    // The captured copy must not contain the newline.
    line.pop_back();
    if (!written && !m_ReportedFailure) {
      m_ReportedFailure = true;
      DebugLog("Analytics: cannot write " + m_Path.string());
    }
  }
  if (m_Capturing) m_Captured.push_back(std::move(line));
}

}  // namespace engine
