/*
 * Looks a controller up by its path and, on a miss, reads and parses it, storing it only after
 * both steps have succeeded, so a throw leaves the map unchanged.
 */
#include "platform/animation/AnimatorControllerCache.h"

#include <nlohmann/json.hpp>

#include "platform/content/AssetLoader.h"

namespace engine {

std::shared_ptr<const AnimatorControllerAsset> AnimatorControllerCache::Load(AssetLoader& assets,
                                                                             const std::string& resourcePath) {
  if (auto it = m_Controllers.find(resourcePath); it != m_Controllers.end()) return it->second;
  auto controller = AnimatorControllerAsset::Load(assets.ReadJson(resourcePath), resourcePath);
  m_Controllers.emplace(resourcePath, controller);
  return controller;
}

}  // namespace engine
