/*
 * Feeds the content validator crowd templates generated as text and checks its warnings on
 * mismatched counts. CrowdTemplate writes the JSON from the numbers a test picks, CrowdWarnings
 * validates it in an app of its own, and the tests compare the returned lines with those numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ContentValidator.h"
#include "app/common/GameSetup.h"
#include "support/TestApp.h"

namespace {

// A crowd template whose trainer has `points` follow points, with `members` members,
// `slots` fight slots and a confetti root of `bursts` and `partners` effects.
std::string CrowdTemplate(int members, int points, int slots, int bursts, int partners) {
  // list("m", 2) gives [{"ref": "m0"}, {"ref": "m1"}], and a count of 0 gives []. The ids resolve
  // because objects() is called with the same prefix and count.
  auto list = [](const char* id, int n) {
    std::string refs;
    for (int i = 0; i < n; ++i) refs += std::string(i ? ", " : "") + "{\"ref\": \"" + id + std::to_string(i) + "\"}";
    return "[" + refs + "]";
  };
  auto objects = [](const char* id, int n, const char* components = "[]") {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += std::string(i ? ", " : "") + "{\"name\": \"" + id + std::to_string(i) + "\", \"id\": \"" + id +
             std::to_string(i) + "\", \"components\": " + components + "}";
    return "[" + out + "]";
  };
  return R"({"root": {"name": "Crowd", "components": [{"type": "Cult", "m_Player": {"ref": "trainer"},
      "m_AllZurlings": )" + list("m", members) + R"(, "m_AllAttackAssemblyPoints": )" + list("s", slots) +
         R"(, "m_ConfettiTrans": {"ref": "confetti"}}],
    "children": [
      {"name": "Trainer", "id": "trainer", "components": [{"type": "Player", "m_AllFollowPoints": )" +
         list("p", points) + R"(}], "children": )" + objects("p", points) + R"(},
      {"name": "Members", "children": )" + objects("m", members, R"([{"type": "Zurling"}])") + R"(},
      {"name": "Slots", "children": )" + objects("s", slots) + R"(},
      {"name": "Confetti", "id": "confetti", "children": [
        {"name": "Bursts", "children": )" + objects("b", bursts) + R"(},
        {"name": "Partners", "children": )" + objects("q", partners) + R"(}]}]}})";
}

std::vector<std::string> CrowdWarnings(const std::string& crowd) {
  testing_support::TestApp t;
  zurlings::InstallGame(t.App());
  t.WriteAsset("crowds/Test", crowd);
  std::vector<std::string> lines;
  const zurlings::ContentReport report = zurlings::ValidateContent(t.App());
  // An error on the test's own file fails the test without ending it; errors on other files are
  // ignored here.
  for (const std::string& e : report.errors)
    if (e.find("crowds/Test") != std::string::npos) ADD_FAILURE() << e;
  // Picked by the wording "crowd '" and not by file, so a crowd warning about another template
  // would be returned too.
  for (const std::string& w : report.warnings)
    if (w.find("crowd '") != std::string::npos) lines.push_back(w);
  return lines;
}

TEST(CrowdContentCheck, SoundCrowdGivesNoWarning) {
  EXPECT_TRUE(CrowdWarnings(CrowdTemplate(3, 3, 3, 2, 2)).empty());
}

TEST(CrowdContentCheck, ShortFollowPointsShortFightSlotsAndShortConfettiAreWarnedByFileAndObject) {
  const std::vector<std::string> lines = CrowdWarnings(CrowdTemplate(3, 2, 1, 3, 2));
  // Three mismatches, one line each: 3 members to 2 points, 3 members to 1 slot, 3 bursts to 2
  // partners. It must be fatal, as lines[0] to lines[2] are indexed below.
  ASSERT_EQ(lines.size(), 3u);
  // rfind with position 0 can match only at the very start, which makes this a starts-with test.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("crowds/Test: crowd 'Crowd': ", 0), 0u) << line;
  EXPECT_NE(lines[0].find("3 members but 2 follow points"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("3 members but 1 fight slots"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("child 1 holds 2 effects, fewer than the 3 of child 0"), std::string::npos) << lines[2];
}

}  // namespace
