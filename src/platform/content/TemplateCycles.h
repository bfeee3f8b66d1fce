#pragma once

#include <string>
#include <vector>

namespace engine {

class AssetLoader;
class Template;

// The chain of links by which a template reaches itself through templates named in
// component fields or placed as instances (what instantiating it at run time spawns,
// and what those spawn), starting and ending at start; empty when it never does.
// Each step reads
// "<path> (<object>, <field>)": the place that names the next one.
std::vector<std::string> FindSelfSpawnChain(AssetLoader& assets, const Template& start);

}  // namespace engine
