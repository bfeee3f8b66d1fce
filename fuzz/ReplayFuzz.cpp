// Fuzzes the replay reader: the bytes are a --replay file as a player might hand it
// over (edited, cut short, from another version); reading it must never crash or
// throw anything but a ReplayError, and a recording it accepts must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/common/InputRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("zurlings-fuzz-replay-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "run.replay";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    const zurlings::InputRecording recording = zurlings::InputRecording::Load(file);
    // An accepted recording has a usable frame time; a zero or negative one would stall a replay.
    if (!(recording.frameSeconds > 0.0f)) std::abort();
  } catch (const zurlings::ReplayError&) {
  }
  return 0;
}
