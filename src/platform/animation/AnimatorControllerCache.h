#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/animation/AnimatorControllerAsset.h"

namespace engine {

class AssetLoader;

// The animation controllers of one application, loaded once by resource path
// ("animation/Zurling" is assets/animation/Zurling.json) and shared by every
// animator that plays them. Reach it with app.Service<AnimatorControllerCache>();
// it survives scene loads.
class AnimatorControllerCache {
 public:
  // The controller at resourcePath, read through `assets` on first use. A
  // missing or broken file throws ContentError naming the path (and, for a
  // broken one, the fault inside it); failures are not cached, so a fixed
  // file loads on the next call. Never returns null.
  std::shared_ptr<const AnimatorControllerAsset> Load(AssetLoader& assets, const std::string& resourcePath);

  // Number of controllers loaded so far.
  std::size_t Count() const { return m_Controllers.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<const AnimatorControllerAsset>> m_Controllers;
};

}  // namespace engine
