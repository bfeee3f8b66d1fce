#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class AssetLoader;
class ContentError;
}  // namespace engine

namespace zurlings {

// Loads everything play can reach before play begins: the scene list, every scene on
// it, and, for the scene whose GlobalParameters set TotalLevelCount, every level
// template 0 .. TotalLevelCount - 1. Each fault goes to report (missing level
// templates included, naming the scene that makes them reachable); returns the number
// of level templates checked. The game stops at the first fault; the validator
// collects them all.
int CheckReachableContent(engine::AssetLoader& assets, const std::function<void(const engine::ContentError&)>& report);

}  // namespace zurlings
