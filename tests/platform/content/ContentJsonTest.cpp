#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/ContentError.h"
#include "platform/content/ContentJson.h"

namespace {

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

TEST(ContentJson, AFaultIsToldAsTheFileHasItEvenWhereTheLayoutAloneSeparatesTokens) {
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
      expected = e.what();
    }
    try {
      const nlohmann::json accepted = engine::ParseContentJson(text, "levels/Broken");
      ADD_FAILURE() << "accepted: " << text << " reads as " << accepted.dump();
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << text << "\n" << e.what();
      EXPECT_EQ(e.File(), "levels/Broken");
    }
  }
}

}  // namespace
