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
    if (m_File) WriteLine(m_File.get(), text);
  }
  if (m_Capturing) m_Captured.emplace_back(line);
}

void Logger::SetEcho(bool echo) { m_Echo = echo; }

void Logger::OpenFile(const std::filesystem::path& path) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) {
    const int reason = errno != 0 ? errno : EIO;
    throw std::system_error(reason, std::generic_category(),
                            "cannot open log file " + path.string());
  }
  m_File.reset(file);
}

void Logger::StartCapture() { m_Capturing = true; }

}  // namespace engine
