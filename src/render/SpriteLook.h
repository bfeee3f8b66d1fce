#pragma once

#include <string>

#include "platform/math/Math.h"

namespace engine {
class AssetLoader;
}

namespace render {

// How a sprite of the sprite list is drawn while it has no picture: a shape in a
// colour, with a letter standing for what it shows.
struct SpriteLook {
  enum class Shape { Panel, Rounded, Icon };
  Shape shape = Shape::Panel;
  engine::Color color{1.0f};
  std::string initial;  // empty for panels
};

// The look of a sprite by name: its colour and shape from assets/sprites/manifest.json
// ("shape": "rounded" | "icon", none: a panel) and the initial of the last word of its
// name that is not "silhouette" ("zurling_sprout" shows "S"). An unknown or empty
// name is a plain white panel.
SpriteLook LookOfSprite(engine::AssetLoader& assets, const std::string& name);

}  // namespace render
