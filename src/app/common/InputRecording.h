#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace zurlings {

// The input of one frame as the front end fed it: the primary pointer.
struct InputFrame {
  engine::Vec2 pointer{0.0f};  // pixels, origin at the bottom left
  bool held = false;
  friend bool operator==(const InputFrame&, const InputFrame&) = default;
};

// A recorded run's input. The file is text, one item a line:
//   zurlings input 1            the format and its version
//   seed S                      the run's random seed
//   frame T                     seconds per frame
//   X Y H                       one line per frame: pointer pixels and 1 when held, else 0
//   end N                       N frame lines came before; a file without it was cut short
// Numbers are written so that reading them back gives exactly the same values.
struct InputRecording {
  static constexpr const char* kHeader = "zurlings input 1";

  uint64_t seed = 1;
  float frameSeconds = 1.0f / 60.0f;
  std::vector<InputFrame> frames;

  // Reads a whole recording. Throws ReplayError naming the file and the line when it
  // cannot be opened, is malformed, is of another version or was cut short.
  static InputRecording Load(const std::filesystem::path& file);
};

class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes a recording as the run goes, one frame line per frame; a run that dies
// leaves a recording without its end line, which a replay refuses as cut short.
class InputRecorder {
 public:
  // Throws ReplayError when the file cannot be written.
  InputRecorder(const std::filesystem::path& file, uint64_t seed, float frameSeconds);
  void Write(const InputFrame& frame);
  // Writes the end line; the recording is complete from then on.
  void Finish();

 private:
  std::filesystem::path m_Path;
  std::ofstream m_Out;
  long m_Frames = 0;
};

}  // namespace zurlings
