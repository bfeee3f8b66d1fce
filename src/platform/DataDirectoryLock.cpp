#include "platform/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/store/StoreError.h"

namespace engine {

namespace {

constexpr const char* kLockFileName = "zurlings.lock";

std::string SystemReason(int error) { return std::generic_category().message(error); }

// The process id the holder wrote into the file, or "" when there is none.
std::string ReadHolder(int descriptor) {
  char text[32] = {};
  const ssize_t length = pread(descriptor, text, sizeof text - 1, 0);
  if (length <= 0) return {};
  std::string holder(text, static_cast<std::size_t>(length));
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
  return holder.find_first_not_of("0123456789") == std::string::npos ? holder : std::string();
}

void WriteHolder(int descriptor) {
  const std::string text = std::to_string(getpid()) + "\n";
  // Best effort: the id only makes the refusal message more helpful.
  if (ftruncate(descriptor, 0) == 0) {
    [[maybe_unused]] const ssize_t written = pwrite(descriptor, text.data(), text.size(), 0);
  }
}

}  // namespace

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kLockFileName;
  // Close-on-exec: a program the game starts must not inherit the lock.
  const int descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    throw StoreError(file, "cannot create the data directory's lock file: " + SystemReason(errno));
  }
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const std::string holder = ReadHolder(descriptor);
    close(descriptor);
    if (error == EWOULDBLOCK) {
      throw DataDirectoryInUse(directory, "another game is already running with this data directory" +
                                              (holder.empty() ? "" : " (process " + holder + ")") +
                                              "; close it first, or pass another --data-dir");
    }
    throw StoreError(file, "cannot lock the data directory: " + SystemReason(error));
  }
  WriteHolder(descriptor);
  return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(file, descriptor));
}

DataDirectoryLock::DataDirectoryLock(std::filesystem::path file, int descriptor)
    : m_File(std::move(file)), m_Descriptor(descriptor) {}

DataDirectoryLock::~DataDirectoryLock() {
  // Closing releases the lock; the file stays for the next holder.
  close(m_Descriptor);
}

}  // namespace engine
