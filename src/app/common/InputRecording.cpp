/*
 * Reads and writes the text form of a run's pointer input. Load goes through the file strictly in
 * order (header, seed, frame time, frames, end line) and returns a recording only once the end
 * line's count matches. InputRecorder writes the same order: the constructor puts down the first
 * three lines, Write adds a frame and counts it, and Finish closes with that count. A change to
 * the format has to be made on both sides.
 */
#include "app/common/InputRecording.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace zurlings {

namespace {

std::string Place(const std::filesystem::path& file, long line) {
  return "replay file " + file.string() + ", line " + std::to_string(line);
}

// Splits a line at single spaces; empty pieces are kept, so stray spaces are caught.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  std::istringstream in(line);
  while (std::getline(in, word, ' ')) words.push_back(word);
  return words;
}

// Accepts only text that is a number from first to last character: "12x" stops at the x, so ptr
// falls short of end. A value too large for T is refused through ec. Use out only after a true
// result, as "12x" has already stored 12 in it.
template <class T>
bool ReadNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// Nine significant digits give every float back exactly.
std::string Exact(float value) {
  // The longest text, such as -1.17549435e-38, takes 15 characters and the closing zero, so 32 is
  // ample.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

}  // namespace

InputRecording InputRecording::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw ReplayError("replay file " + file.string() + " cannot be read");
  InputRecording rec;
  std::string line;
  long number = 0;
  // Reads into the shared line and counts it, so fail names the line read last. Dropping a final
  // '\r' lets files with Windows line endings load too.
  auto next = [&]() -> bool {
    if (!std::getline(in, line)) return false;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  auto fail = [&](const std::string& what) -> ReplayError { return ReplayError(Place(file, number) + ": " + what); };

  if (!next()) throw ReplayError("replay file " + file.string() + " is empty");
  if (line != kHeader) {
    if (line.rfind("zurlings input ", 0) == 0) throw fail("made by another version ('" + line + "'); this game reads '" + kHeader + "'");
    throw fail("not a recording of this game (expected '" + std::string(kHeader) + "')");
  }
  std::vector<std::string> w;
  if (!next() || (w = Words(line)).size() != 2 || w[0] != "seed" || !ReadNumber(w[1], rec.seed))
    throw fail("expected 'seed S' with a whole number S");
  // The range test is written as a negated "inside", so that a NaN, which fails both comparisons,
  // is refused as well.
  if (!next() || (w = Words(line)).size() != 2 || w[0] != "frame" || !ReadNumber(w[1], rec.frameSeconds) ||
      !(rec.frameSeconds > 0.0f && rec.frameSeconds <= 1.0f))
    throw fail("expected 'frame T' with T seconds per frame, above 0 and at most 1");
  while (next()) {
    w = Words(line);
    if (w.size() == 2 && w[0] == "end") {
      size_t count = 0;
      // After three frame lines only a count of 3 passes, which shows up lines lost or added in
      // the middle.
      if (!ReadNumber(w[1], count) || count != rec.frames.size())
        throw fail("the end line counts " + w[1] + " frames, but " + std::to_string(rec.frames.size()) + " came before it");
      // Even an empty line here is refused; the newline that ends the end line does not count as
      // another line.
      if (next()) throw fail("text after the end line");
      return rec;
    }
    InputFrame frame;
    int held = 0;
    // "nan" and "inf" read as numbers, but no pointer was ever there.
    if (w.size() != 3 || !ReadNumber(w[0], frame.pointer.x) || !ReadNumber(w[1], frame.pointer.y) ||
        !std::isfinite(frame.pointer.x) || !std::isfinite(frame.pointer.y) || !ReadNumber(w[2], held) ||
        (held != 0 && held != 1))
      throw fail("expected a frame 'X Y H' (pointer pixels, H 1 when held or 0) or 'end N'");
    frame.held = held == 1;
    rec.frames.push_back(frame);
  }
  throw ReplayError(Place(file, number) + ": the recording was cut short (no end line after " +
                    std::to_string(rec.frames.size()) + " frames)");
}

InputRecorder::InputRecorder(const std::filesystem::path& file, uint64_t seed, float frameSeconds)
    : m_Path(file), m_Out(file, std::ios::trunc) {
  if (!m_Out) throw ReplayError("recording file " + file.string() + " cannot be written");
  m_Out << InputRecording::kHeader << "\nseed " << seed << "\nframe " << Exact(frameSeconds) << "\n";
}

void InputRecorder::Write(const InputFrame& frame) {
  m_Out << Exact(frame.pointer.x) << ' ' << Exact(frame.pointer.y) << ' ' << (frame.held ? 1 : 0) << '\n';
  ++m_Frames;
}

void InputRecorder::Finish() {
  m_Out << "end " << m_Frames << '\n';
  m_Out.flush();
  // A stream stays failed after a write error, so this one check after the flush also covers the
  // header and each frame written earlier.
  if (!m_Out) throw ReplayError("recording file " + m_Path.string() + " could not be completed");
}

}  // namespace zurlings
