#pragma once

#include <string>
#include <vector>

namespace engine {
class AssetLoader;
}

namespace zurlings {

// Checks the reinforcement roster of every difficulty modifier in the scenes of the
// scene list: one shorter than DiffecultyModifier::kFullRosterLength never draws
// its missing indexes (they are skipped in play). One warning line per such roster,
// naming the file, the object and the field; empty when sound.
std::vector<std::string> CheckDiffecultyRosters(engine::AssetLoader& assets);

}  // namespace zurlings
