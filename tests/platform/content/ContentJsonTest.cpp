/*
 * Holds the content JSON reader to the results of nlohmann's general parser, for sound and for
 * broken text. Each sound text is read by both and the two documents compared, first with ==, then
 * with the stricter ExpectSameDocument, which also runs over the game's own content files. For
 * broken text, the reader's ContentError must carry the general parser's message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/ContentError.h"
#include "platform/content/ContentJson.h"

namespace {

// Layout between tokens may vary freely, but blanks inside strings belong to the value, as in
// "Crowd  of  five". A leading byte order mark is skipped.
TEST(ContentJson, ReadsEveryDocumentAsWrittenWhateverItsLayout) {
  const char* documents[] = {
      "{}",
      " \n\t{ \r\n }\n",
      R"({"name": "Crowd  of  five", "position": [ 1.5 , -2e3 , 0 ], "active": true, "link": null})",
      "{\n  \"text\": \"tab\\there, a quote \\\" and  spaces \",\n  \"path\": \"a\\\\\"\n}",
      R"([ [ ], { "a" : [ 1 , 2 , { "b" : false } ] }, "\u00e9t\u00e9", -0.0, 12345678901234567890 ])",
      "\xEF\xBB\xBF{ \"bom\" : 1 }",
      "  7  ",
  };
  for (const char* text : documents)
    EXPECT_EQ(engine::ParseContentJson(text, "f"), nlohmann::json::parse(text)) << text;
}

// The same document down to the kind of every number and the bits of every float:
// nlohmann's == takes 1 and 1u and 1.0 for equal, content decoding does not.
void ExpectSameDocument(const nlohmann::json& read, const nlohmann::json& general, const std::string& where) {
  // Equal kinds let the switch below treat both values alike. A failed ASSERT leaves only this
  // call, so a caller goes on with its remaining elements.
  ASSERT_EQ(read.type(), general.type()) << where;
  switch (general.type()) {
    case nlohmann::json::value_t::object: {
      ASSERT_EQ(read.size(), general.size()) << where;
      // nlohmann's objects are sorted by key, so walking both in step pairs equal keys. The size
      // check above keeps the first iterator from running past its end.
      for (auto a = read.begin(), b = general.begin(); b != general.end(); ++a, ++b) {
        ASSERT_EQ(a.key(), b.key()) << where;
        ExpectSameDocument(*a, *b, where + "/" + b.key());
      }
      break;
    }
    case nlohmann::json::value_t::array:
      ASSERT_EQ(read.size(), general.size()) << where;
      for (size_t i = 0; i < general.size(); ++i) ExpectSameDocument(read[i], general[i], where + "[" + std::to_string(i) + "]");
      break;
    case nlohmann::json::value_t::number_float: {
      const double a = read.get<double>();
      const double b = general.get<double>();
      // Comparing bytes tells -0.0 from 0.0, which == takes for equal.
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << where << ": " << a << " and " << b;
      break;
    }
    default:
      EXPECT_EQ(read, general) << where;
  }
}

TEST(ContentJson, ReadsEveryTextToTheGeneralParsersDocumentDownToEachNumbersKind) {
  // The long whole numbers sit on the edges where the kind changes: 18446744073709551615 is 2^64 -
  // 1 and still unsigned, one more becomes a float; -9223372036854775808 is the least signed
  // value, one less becomes a float. Of a repeated key, the last value stays.
  const char* documents[] = {
      "0", "-0", "7", "-7", "1.5", "-0.0", "0.1", "1e3", "1E+2", "-2e-3", "123.456e7", "1.7976931348623157e308",
      "4.9e-324", "18446744073709551615", "18446744073709551616", "9223372036854775807", "-9223372036854775808",
      "-9223372036854775809", "1234567890123456789", "12345678901234567890123", "true", "false", "null",
      R"("")", R"("plain text")", R"("tab\t, quote \", slash \/ and \\ \b\f\n\r")", R"("\u00e9t\u00e9 \ud83d\ude00")",
      "\"caf\xC3\xA9\"", R"({"a": 1, "a": [2]})", R"({"b": {}, "a": [], "c": [[], [{}]]})",
      " \r\n\t[ 1 ,\t2 ,\n 3 ] \n", "\xEF\xBB\xBF{\"bom\": 1}",
      R"({"name": "Crowd", "position": [1.25, -2, 0], "active": true, "link": null, "list": [{"ref": "a/B"}]})",
  };
  for (const char* text : documents) ExpectSameDocument(engine::ParseContentJson(text, "f"), nlohmann::json::parse(text), text);
}

TEST(ContentJson, ReadsEveryContentFileOfTheGameToTheGeneralParsersDocument) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ZURLINGS_ASSET_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::string text(static_cast<size_t>(std::filesystem::file_size(entry.path())), '\0');
    // Binary mode keeps the bytes as they are, so their count matches the file size used for the
    // buffer.
    std::ifstream(entry.path(), std::ios::binary).read(text.data(), static_cast<std::streamsize>(text.size()));
    ExpectSameDocument(engine::ParseContentJson(text, "f"), nlohmann::json::parse(text), entry.path().string());
    ++files;
  }
  // Keeps the test from passing on a wrong or nearly empty folder, where hardly anything would be
  // compared.
  EXPECT_GT(files, 50u);
}

TEST(ContentJson, AFaultIsToldAsTheFileHasItEvenWhereTheLayoutAloneSeparatesTokens) {
  // Dropping the blanks would turn several of these into sound JSON: "[1 2]" into [12], "[tru e]"
  // into [true], "[- 1]" into [-1]. A reader that strips layout first must still refuse them.
  const char* broken[] = {
      "[1 2]",           "[tru e]",         "[- 1]",          "[1 .5]",        "[1 e5]",
      R"({"a": 1 "b": 2})", R"(["a" "b"])",   "[\"line\nbreak\"]", "{\n  \"a\": [\n    1,\n  ]\n}",
      "[1e999]",         "{\"a\": \"open",  "[\"\\\"]",         "[\"ends on an escape\\",
  };
  for (const char* text : broken) {
    std::string expected;
    try {
      const nlohmann::json accepted = nlohmann::json::parse(text);
      ADD_FAILURE() << "meant to be broken: " << text << " reads as " << accepted.dump();
    } catch (const nlohmann::json::exception& e) {
      // The general parser's own words become the expected text; for a syntax fault they include
      // the line and column.
      expected = e.what();
    }
    try {
      const nlohmann::json accepted = engine::ParseContentJson(text, "levels/Broken");
      ADD_FAILURE() << "accepted: " << text << " reads as " << accepted.dump();
    } catch (const engine::ContentError& e) {
      // The whole message must appear, so a position in it has to count from the text as written,
      // not from a compacted copy.
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << text << "\n" << e.what();
      EXPECT_EQ(e.File(), "levels/Broken");
    }
  }
}

}  // namespace
