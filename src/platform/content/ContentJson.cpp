#include "platform/content/ContentJson.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the JSON content files are written in (ASCII text with the short escapes,
// numbers of up to 64 bits or in their float forms) straight into the document,
// without the general parser's per-character record kept for its messages. It gives
// up on anything else (a \u escape, a byte past ASCII, a longer whole number, any
// fault), and the general parser then reads the text: a document read here is always
// the one the general parser makes of the same text.
class PlainReader {
 public:
  explicit PlainReader(std::string_view text) : m_At(text.data()), m_End(text.data() + text.size()) {}

  // True with the whole text read into document; false when the general parser must read it.
  bool Read(nlohmann::json& document) {
    SkipLayout();
    if (!Value(document, 0)) return false;
    SkipLayout();
    return m_At == m_End;
  }

 private:
  // Deeper nesting than content has is left to the general parser (which keeps its
  // own stack instead of this reader's recursion).
  static constexpr int kDeepest = 128;

  void SkipLayout() {
    while (m_At != m_End && IsLayout(*m_At)) ++m_At;
  }
  bool At(char c) const { return m_At != m_End && *m_At == c; }

  bool Value(nlohmann::json& out, int depth) {
    if (m_At == m_End) return false;
    switch (*m_At) {
      case '{':
        return Object(out, depth);
      case '[':
        return Array(out, depth);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        return Word("true", out, nlohmann::json(true));
      case 'f':
        return Word("false", out, nlohmann::json(false));
      case 'n':
        return Word("null", out, nlohmann::json(nullptr));
      default:
        return Number(out);
    }
  }

  bool Word(std::string_view word, nlohmann::json& out, nlohmann::json value) {
    if (static_cast<size_t>(m_End - m_At) < word.size() || std::string_view(m_At, word.size()) != word) return false;
    m_At += word.size();
    out = std::move(value);
    return true;
  }

  bool Object(nlohmann::json& out, int depth) {
    if (depth == kDeepest) return false;
    ++m_At;
    out = nlohmann::json::object();
    auto& members = out.get_ref<nlohmann::json::object_t&>();
    SkipLayout();
    if (At('}')) {
      ++m_At;
      return true;
    }
    for (;;) {
      std::string key;
      if (!At('"') || !String(key)) return false;
      SkipLayout();
      if (!At(':')) return false;
      ++m_At;
      SkipLayout();
      // A key given twice keeps its last value, as with the general parser.
      if (!Value(members[std::move(key)], depth + 1)) return false;
      SkipLayout();
      if (At(',')) {
        ++m_At;
        SkipLayout();
      } else if (At('}')) {
        ++m_At;
        return true;
      } else {
        return false;
      }
    }
  }

  bool Array(nlohmann::json& out, int depth) {
    if (depth == kDeepest) return false;
    ++m_At;
    out = nlohmann::json::array();
    auto& items = out.get_ref<nlohmann::json::array_t&>();
    SkipLayout();
    if (At(']')) {
      ++m_At;
      return true;
    }
    for (;;) {
      if (!Value(items.emplace_back(), depth + 1)) return false;
      SkipLayout();
      if (At(',')) {
        ++m_At;
        SkipLayout();
      } else if (At(']')) {
        ++m_At;
        return true;
      } else {
        return false;
      }
    }
  }

  // From the opening quote through the closing one.
  bool String(std::string& out) {
    const char* run = ++m_At;
    while (m_At != m_End) {
      const auto c = static_cast<unsigned char>(*m_At);
      if (c == '"') {
        out.append(run, m_At);
        ++m_At;
        return true;
      }
      if (c == '\\') {
        out.append(run, m_At);
        if (m_End - m_At < 2) return false;
        switch (m_At[1]) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          default: return false;  // \u, or not an escape at all
        }
        m_At += 2;
        run = m_At;
        continue;
      }
      if (c < 0x20 || c >= 0x80) return false;  // a control character, or UTF-8 to check
      ++m_At;
    }
    return false;
  }

  void Digits() {
    while (m_At != m_End && IsDigit(*m_At)) ++m_At;
  }

  bool Number(nlohmann::json& out) {
    const char* start = m_At;
    const bool negative = At('-');
    if (negative) ++m_At;
    if (m_At == m_End || !IsDigit(*m_At)) return false;
    const char* digits = m_At;
    if (*m_At == '0') {
      ++m_At;
    } else {
      Digits();
    }
    bool whole = true;
    if (At('.')) {
      whole = false;
      ++m_At;
      if (m_At == m_End || !IsDigit(*m_At)) return false;
      Digits();
    }
    if (At('e') || At('E')) {
      whole = false;
      ++m_At;
      if (At('+') || At('-')) ++m_At;
      if (m_At == m_End || !IsDigit(*m_At)) return false;
      Digits();
    }
    if (whole) {
      // Up to 19 digits always fit in 64 bits; longer ones are the general parser's.
      if (m_At - digits > 19) return false;
      uint64_t value = 0;
      for (const char* d = digits; d != m_At; ++d) value = value * 10 + static_cast<uint64_t>(*d - '0');
      if (!negative) {
        out = static_cast<nlohmann::json::number_unsigned_t>(value);
        return true;
      }
      constexpr uint64_t kLeast = uint64_t{1} << 63;  // the size of the most negative 64-bit number
      if (value > kLeast) return false;
      out = value == kLeast ? std::numeric_limits<nlohmann::json::number_integer_t>::min()
                            : -static_cast<nlohmann::json::number_integer_t>(value);
      return true;
    }
    // The same characters through the same conversion as the general parser.
    const std::string token(start, m_At);
    char* stop = nullptr;
    const double value = std::strtod(token.c_str(), &stop);
    if (stop != token.c_str() + token.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
  }

  const char* m_At;
  const char* const m_End;
};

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
  if (nlohmann::json document; PlainReader(text).Read(document)) return document;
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
