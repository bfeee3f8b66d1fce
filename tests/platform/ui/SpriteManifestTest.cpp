/*
 * Parses the sprite manifest under the asset directory and checks that each entry is an object
 * with an optional shape from a fixed set and a four-number colour within 0 to 1.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

TEST(SpriteManifest, EveryEntryHasAColourAndAtMostAKnownShape) {
  std::ifstream in(std::string(ZURLINGS_ASSET_DIR) + "/sprites/manifest.json");
  ASSERT_TRUE(in) << "assets/sprites/manifest.json is missing";
  const nlohmann::json manifest = nlohmann::json::parse(in);
  ASSERT_TRUE(manifest.is_object());
  EXPECT_FALSE(manifest.empty());
  const std::set<std::string> shapes = {"circle", "rect", "rounded", "icon"};
  for (const auto& [name, entry] : manifest.items()) {
    ASSERT_TRUE(entry.is_object()) << name;
    if (entry.contains("shape")) {  // drawn as "rect" when absent
      EXPECT_TRUE(shapes.count(entry.value("shape", ""))) << name;
    }
    // The && order matters: operator[] on a const json object requires the key to exist, so
    // contains() must come first.
    ASSERT_TRUE(entry.contains("color") && entry["color"].is_array() && entry["color"].size() == 4) << name;
    for (const auto& channel : entry["color"]) {
      ASSERT_TRUE(channel.is_number()) << name;
      EXPECT_GE(channel.get<double>(), 0.0) << name;
      EXPECT_LE(channel.get<double>(), 1.0) << name;
    }
  }
}

}  // namespace
