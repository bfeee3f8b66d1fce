/*
 * Runs the real game program through the balance report and holds the written page against a
 * second, independent count. The report plays its campaigns and writes HTML; the test then starts
 * the same campaigns itself, reads their printed level lines and expects the same attempts and
 * wins in the table. A second test gives a program path that does not exist and checks what is
 * left on disk.
 */
#include "app/common/BalanceReport.h"
#include "app/common/ExitCodes.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Tally {
  int attempts = 0;
  int wins = 0;
};

// The autoplay's own level lines of one campaign ("Level N: won, ..."), counted by level.
void TallyAutoplayLines(const fs::path& dataDir, int levels, uint64_t seed, std::map<int, Tally>& byLevel) {
  // The paths stand in single quotes because popen hands the text to a shell, which would
  // otherwise split them at spaces.
  const std::string command = std::string("'") + ZURLINGS_PROGRAM + "' --headless --autoplay " +
                              std::to_string(levels) + " --seed " + std::to_string(seed) + " --data-dir '" +
                              dataDir.string() + "'";
  FILE* out = popen(command.c_str(), "r");
  // A failed ASSERT leaves only this helper, not the calling test, which goes on with the tally as
  // it stands.
  ASSERT_NE(out, nullptr);
  // The pattern has no end anchor, since fgets keeps the newline and a dot does not match it.
  const std::regex line(R"(^Level (\d+): (won|lost),.*)");
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out)) {
    std::smatch m;
    const std::string text(buffer);
    if (!std::regex_search(text, m, line)) continue;
    // A level seen for the first time gets a zeroed Tally from operator[].
    Tally& t = byLevel[std::stoi(m[1])];
    ++t.attempts;
    t.wins += m[2] == "won" ? 1 : 0;
  }
  pclose(out);
}

TEST(BalanceReport, ThePageHasAPlotPerFigureAndWinsThatAgreeWithTheAutoplaysOwnLines) {
  constexpr int kRuns = 2, kLevels = 2;
  engine::TempDirectory scratch;
  zurlings::BalanceReportRequest request;
  request.program = ZURLINGS_PROGRAM;
  request.output = scratch.Path() / "report.html";
  request.levels = kLevels;
  request.runs = kRuns;
  request.firstSeed = 5;
  request.parallel = 2;
  std::ostringstream log;
  ASSERT_EQ(zurlings::WriteBalanceReport(request, log), 0) << log.str();

  std::ifstream in(request.output);
  std::stringstream read;
  read << in.rdbuf();
  const std::string page = read.str();
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0U);
  EXPECT_NE(page.find("</html>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos) << "nothing runs in the page";
  size_t plots = 0;
  for (size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1)) ++plots;
  EXPECT_EQ(plots, 5U) << "win rate, coins, crowd, reinforcements, battle duration";

  std::map<int, Tally> expected;
  // Campaign k plays with seed 5 + k in a folder of its own, so the two runs use seeds 5 and 6 and
  // neither picks up the other's store.
  for (int k = 0; k < kRuns; ++k)
    TallyAutoplayLines(scratch.Path() / ("own" + std::to_string(k)), kLevels, request.firstSeed + static_cast<uint64_t>(k),
                       expected);
  ASSERT_FALSE(expected.empty()) << "the autoplay finished no level";
  for (const auto& [level, tally] : expected) {
    // The closing tag after the wins belongs to the search text: without it, 1 win would also
    // match a row with 12.
    const std::string row = "<tr><td>" + std::to_string(level) + "</td><td>" + std::to_string(tally.attempts) +
                            "</td><td>" + std::to_string(tally.wins) + "</td>";
    EXPECT_NE(page.find(row), std::string::npos) << "level " << level << ": " << tally.wins << " of "
                                                 << tally.attempts << "\n" << page;
  }
}

// A run that cannot start: no page, a line naming the program, and no scratch folder
// left behind (nothing the log names is in it).
TEST(BalanceReport, ARunThatCannotStartWritesNoPageAndSaysSo) {
  engine::TempDirectory scratch;
  zurlings::BalanceReportRequest request;
  request.program = scratch.Path() / "no-such-program";
  request.output = scratch.Path() / "report.html";
  request.runs = 1;
  request.levels = 1;
  const fs::path temp = scratch.Path() / "temp";
  fs::create_directories(temp);
  const char* oldTemp = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the text getenv pointed to; oldTemp is afterwards
  // only compared with null.
  const std::string restore = oldTemp ? oldTemp : "";
  setenv("TMPDIR", temp.c_str(), 1);  // where the report makes its scratch folder
  std::ostringstream log;
  const int code = zurlings::WriteBalanceReport(request, log);
  // Put back before the checks, for later tests in this process. A variable that was unset is
  // removed again, not set to an empty text.
  if (oldTemp) setenv("TMPDIR", restore.c_str(), 1); else unsetenv("TMPDIR");
  EXPECT_EQ(code, zurlings::ToInt(zurlings::ExitCode::kUsage));
  EXPECT_FALSE(fs::exists(request.output));
  EXPECT_NE(log.str().find("no-such-program"), std::string::npos) << log.str();
  EXPECT_TRUE(fs::is_empty(temp)) << "a scratch folder was left in " << temp;
}

}  // namespace
