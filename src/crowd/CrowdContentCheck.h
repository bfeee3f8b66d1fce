#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace zurlings {

// Checks every crowd in an authored object tree (a template's root, with the
// templates it places): a crowd with more members than its trainer's follow points
// or than its fight slots leaves the extra members standing, and a confetti root
// whose child 1 holds fewer effects than child 0 has no partner for some bursts.
// One warning line per fault, naming the file and the crowd's object; empty when sound.
std::vector<std::string> CheckCrowds(const std::string& file, const engine::GameObject& root);

}  // namespace zurlings
