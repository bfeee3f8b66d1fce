#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How much the log says. Info lines (what a player running the game should see)
// are always written; debug lines (the system's own tracing) only at Debug.
enum class LogLevel { Debug, Info };

// Reads "debug" or "info"; false (level untouched) for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& level);

// The sink for the game's log lines. A line is written exactly as given,
// with no level or time stamp added, to stderr (unless echo is off), to the
// log file (once one is open) and to the capture list (once capture has
// started). Owned by whoever creates it; used from one thread at a time.
class Logger {
 public:
  Logger() = default;
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Writes line plus a newline to every active sink. The file is flushed after
  // each line, so nothing written is lost if the process dies afterwards.
  void Write(std::string_view line);
  // Writes line only when debug lines are on.
  void WriteDebug(std::string_view line) {
    if (DebugEnabled()) Write(line);
  }

  // Info by default: debug lines are dropped before anything is formatted or written.
  void SetLevel(LogLevel level) { m_Level = level; }
  LogLevel Level() const { return m_Level; }
  bool DebugEnabled() const { return m_Level == LogLevel::Debug; }

  // Turns the copy to stderr on or off; on by default.
  void SetEcho(bool echo);

  // Appends further lines to the file at path, creating it if needed and
  // closing any file opened before. Throws std::system_error naming the path
  // and the reason when the file cannot be opened; the previous file is then kept.
  void OpenFile(const std::filesystem::path& path);

  // Starts this run's log file at path, keeping the log bounded: an existing
  // file (the previous run's) moves to path + ".1", replacing an older one, and
  // whenever the file passes maxBytes it moves there too and a fresh one goes
  // on, so the log never takes much more than twice maxBytes. Throws like
  // OpenFile.
  void StartFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

  // Starts keeping every further line in memory, for tests to inspect.
  void StartCapture();

  // The lines kept since capture started or was last cleared, oldest first.
  // The reference stays valid for the logger's life.
  const std::vector<std::string>& Captured() const { return m_Captured; }

  // Forgets the kept lines; capture goes on.
  void ClearCaptured() { m_Captured.clear(); }

 private:
  struct CloseFile {
    void operator()(std::FILE* file) const noexcept;
  };

  LogLevel m_Level = LogLevel::Info;
  bool m_Echo = true;
  bool m_Capturing = false;
  // Moves the full file aside and opens a fresh one (StartFile's bound).
  void RollOver();

  std::unique_ptr<std::FILE, CloseFile> m_File;
  std::filesystem::path m_FilePath;
  std::uintmax_t m_FileBytes = 0;
  std::uintmax_t m_FileLimit = 0;  // 0: no bound (OpenFile)
  std::vector<std::string> m_Captured;
};

}  // namespace engine
