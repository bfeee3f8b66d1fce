/*
 * Sends a log line to up to three sinks: stderr, a file and an in-memory list. Write builds the
 * text with its newline once for the first two, while the list keeps the bare line. With a limit
 * set by StartFile, Write also counts bytes and calls RollOver once they pass it.
 */
#include "platform/Logger.h"

#include <cerrno>
#include <system_error>

namespace engine {

namespace {

// One fwrite per line keeps lines whole when several writers share a stream.
void WriteLine(std::FILE* stream, const std::string& lineWithNewline) {
  std::fwrite(lineWithNewline.data(), 1, lineWithNewline.size(), stream);
  std::fflush(stream);
}

}  // namespace

bool ParseLogLevel(std::string_view text, LogLevel& level) {
  if (text == "debug") {
    level = LogLevel::Debug;
  } else if (text == "info") {
    level = LogLevel::Info;
  } else {
    return false;
  }
  return true;
}

void Logger::CloseFile::operator()(std::FILE* file) const noexcept { std::fclose(file); }

void Logger::Write(std::string_view line) {
  if (m_Echo || m_File) {
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line).push_back('\n');
    if (m_Echo) WriteLine(stderr, text);
    if (m_File) {
      WriteLine(m_File.get(), text);
      m_FileBytes += text.size();
      // Tested after the write, so a line is not split between two files: with a limit of 100 and
      // 90 bytes counted, a 20-byte text is written whole, brings 110 and rolls over; exactly 100
      // does not.
      if (m_FileLimit != 0 && m_FileBytes > m_FileLimit) RollOver();
    }
  }
  if (m_Capturing) m_Captured.emplace_back(line);
}

void Logger::SetEcho(bool echo) { m_Echo = echo; }

void Logger::OpenFile(const std::filesystem::path& path) {
  // The C standard does not require fopen to set errno, so it is cleared first and EIO stands in
  // when no reason is given.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) {
    const int reason = errno != 0 ? errno : EIO;
    throw std::system_error(reason, std::generic_category(),
                            "cannot open log file " + path.string());
  }
  m_File.reset(file);
  m_FilePath = path;
  m_FileLimit = 0;
}

namespace {

std::filesystem::path PreviousFileOf(const std::filesystem::path& path) {
  std::filesystem::path previous = path;
  previous += ".1";
  return previous;
}

}  // namespace

void Logger::StartFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  std::error_code ignored;  // a missing file is the first run; a failed move shows at open
  if (std::filesystem::exists(path, ignored)) std::filesystem::rename(path, PreviousFileOf(path), ignored);
  OpenFile(path);
  m_FileBytes = 0;
  m_FileLimit = maxBytes;
}

void Logger::RollOver() {
  const std::filesystem::path path = m_FilePath;
  // Kept aside because OpenFile sets m_FileLimit to 0.
  const std::uintmax_t limit = m_FileLimit;
  m_File.reset();
  std::error_code ignored;
  std::filesystem::rename(path, PreviousFileOf(path), ignored);
  try {
    OpenFile(path);
  } catch (const std::system_error&) {
    // m_File is null here, so Write skips the file from now on.
    return;  // the log goes on in the other sinks only
  }
  m_FileLimit = limit;
  const std::string mark =
      "(the log goes on here; earlier lines of this run are in " + PreviousFileOf(path).string() + ")\n";
  // Goes straight to the file; Write would repeat the mark on stderr and in the captured lines.
  WriteLine(m_File.get(), mark);
  m_FileBytes = mark.size();
}

void Logger::StartCapture() { m_Capturing = true; }

}  // namespace engine
