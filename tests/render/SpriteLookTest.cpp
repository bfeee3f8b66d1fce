/*
 * Writes a small sprite list into a test application, then looks up names and compares the shape,
 * colour and initial that come back. The rows cover listed sprites, an empty name and a name the
 * list lacks.
 */
#include <gtest/gtest.h>

#include "platform/content/AssetLoader.h"
#include "platform/core/Application.h"
#include "render/SpriteLook.h"
#include "support/TestApp.h"

namespace {

TEST(SpriteLook, ShapeColourAndInitialComeFromTheSpriteList) {
  testing_support::TestApp t;
  // The button has no shape entry on purpose: its row below expects a panel.
  t.WriteAsset("sprites/manifest", R"({
    "zurling_sprout": {"color": [0.2, 0.8, 0.3, 1], "shape": "rounded"},
    "zurling_sprout_silhouette": {"color": [0, 0, 0, 1], "shape": "icon"},
    "ui_button": {"color": [0.9, 0.7, 0.1, 1]}
  })");
  struct Case {
    const char* name;
    render::SpriteLook::Shape shape;
    engine::Color color;
    // Both sprouts expect S, not Z, so the letter comes from after the "zurling_" prefix; panels
    // expect none.
    const char* initial;
  } cases[] = {
      {"zurling_sprout", render::SpriteLook::Shape::Rounded, {0.2f, 0.8f, 0.3f, 1.0f}, "S"},
      {"zurling_sprout_silhouette", render::SpriteLook::Shape::Icon, {0.0f, 0.0f, 0.0f, 1.0f}, "S"},
      {"ui_button", render::SpriteLook::Shape::Panel, {0.9f, 0.7f, 0.1f, 1.0f}, ""},
      {"", render::SpriteLook::Shape::Panel, engine::Color(1.0f), ""},           // no sprite: a white panel
      {"not_listed", render::SpriteLook::Shape::Panel, engine::Color(1.0f), ""},  // unknown: the same
  };
  for (const Case& c : cases) {
    const render::SpriteLook look = render::LookOfSprite(t.App().Assets(), c.name);
    EXPECT_EQ(look.shape, c.shape) << c.name;
    EXPECT_EQ(look.color, c.color) << c.name;
    EXPECT_EQ(look.initial, c.initial) << c.name;
  }
}

}  // namespace
