#include "platform/content/ContentJson.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/content/ContentError.h"

namespace engine {

namespace {

// Follows a parse up to its fault, remembering the object names, component type and
// key it stands in, so the fault can be named the way authors name places.
class PlaceTracker : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t& value) override {
    if (!m_Frames.empty() && m_Frames.back().isObject) {
      Frame& top = m_Frames.back();
      if (top.key == "name") top.name = value;
      if (top.key == "type") top.type = value;
    }
    return Value();
  }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    m_Frames.push_back({true, "", "", ""});
    return true;
  }
  bool key(string_t& value) override {
    m_Frames.back().key = value;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override {
    m_Frames.push_back({false, "", "", ""});
    return true;
  }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  // Object path ("Game/LevelLoader") of the innermost named objects around the fault.
  std::string Object() const {
    std::string path;
    for (const Frame& f : m_Frames)
      if (f.isObject && !f.name.empty()) path += (path.empty() ? "" : "/") + f.name;
    return path;
  }
  // Key of the innermost object around the fault, after its component type if it has one.
  std::string Field() const {
    for (auto it = m_Frames.rbegin(); it != m_Frames.rend(); ++it)
      if (it->isObject) return it->type.empty() || it->key == "type" ? it->key : it->type + "." + it->key;
    return "";
  }

 private:
  struct Frame {
    bool isObject;
    std::string key;
    std::string name;
    std::string type;
  };
  bool Value() { return true; }
  bool Close() {
    m_Frames.pop_back();
    return true;
  }
  std::vector<Frame> m_Frames;
};

bool IsLayout(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// True for characters that can run on into the next one as part of a single token
// (the letters, digits and signs of numbers and of true, false and null).
bool RunsOn(char c) {
  switch (c) {
    case '{': case '}': case '[': case ']': case ',': case ':': case '"':
      return false;
    default:
      return !IsLayout(c);
  }
}

// Content files are written for people: most of their bytes are indentation, and the
// parser pays for every byte it reads. This drops the whitespace between tokens and
// copies strings as they are. One space stays wherever two characters on either side
// could run into one token, so text that is not JSON stays not JSON; valid text parses
// to the same document.
std::string WithoutLayout(std::string_view text) {
  std::string out(text.size(), '\0');
  char* o = out.data();
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    if (IsLayout(*p)) {
      const char* next = p + 1;
      while (next < end && IsLayout(*next)) ++next;
      if (next < end && o != out.data() && RunsOn(o[-1]) && RunsOn(*next)) *o++ = ' ';
      p = next;
    } else if (*p == '"') {
      // The whole string through its closing quote, escapes included (an escape cut off by the
      // end of the file stops there, never stepping past it).
      const char* q = p + 1;
      while (q < end && *q != '"') q += (*q == '\\' && end - q > 1) ? 2 : 1;
      q = q < end ? q + 1 : end;
      const auto length = static_cast<size_t>(q - p);
      std::memcpy(o, p, length);
      o += length;
      p = q;
    } else {
      *o++ = *p++;
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

}  // namespace

nlohmann::json ParseContentJson(std::string_view text, const std::string& file) {
  try {
    return nlohmann::json::parse(WithoutLayout(text));
  } catch (const nlohmann::json::exception&) {
    // Faults are told as the file has them, lines and columns included.
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Only a broken file pays for the second pass that finds the place.
    PlaceTracker place;
    nlohmann::json::sax_parse(text, &place);
    const std::string what = e.id == 406 ? "number out of range: " : "malformed JSON: ";
    throw ContentError(file, place.Object(), place.Field(), what + e.what());
  }
}

}  // namespace engine
