// Fuzzes the replay reader: the bytes are a --replay file as a player might hand it
// over (edited, cut short, from another version); reading it must never crash or
// throw anything but a ReplayError, and a recording it accepts must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ScratchFolder.h"
#include "app/common/InputRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const zurlings::fuzz::ScratchFolder folder("zurlings-fuzz-replay");
  const std::filesystem::path file = folder.Path() / "run.replay";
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
