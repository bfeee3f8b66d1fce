#include <gtest/gtest.h>

#include "app/common/ContentValidator.h"
#include "app/common/GameSetup.h"
#include "support/TestApp.h"

namespace {

TEST(ContentValidator, TheGamesOwnContentLoadsCleanly) {
  engine::ApplicationConfig config;
  config.assetRoot = ZURLINGS_ASSET_DIR;
  config.echoLog = false;
  engine::Application app(std::move(config));
  zurlings::InstallGame(app);
  const zurlings::ContentReport report = zurlings::ValidateContent(app);
  EXPECT_GT(report.filesChecked, 40);
  EXPECT_TRUE(report.errors.empty()) << report.errors.front();
  EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
}

TEST(ContentValidator, ReportsEveryBrokenFileByName) {
  testing_support::TestApp t;
  zurlings::InstallGame(t.App());
  t.WriteAsset("levels/Broken", R"({"root": {"name": "L", "components": [{"type": "NoSuchThing"}]}})");
  t.WriteAsset("levels/Malformed", R"({"root": )");
  t.WriteAsset("levels/Fine", R"({"root": {"name": "L"}})");
  const zurlings::ContentReport report = zurlings::ValidateContent(t.App());
  ASSERT_EQ(report.errors.size(), 2u);
  EXPECT_NE(report.errors[0].find("levels/Broken"), std::string::npos);
  EXPECT_NE(report.errors[1].find("levels/Malformed"), std::string::npos);
}

}  // namespace
