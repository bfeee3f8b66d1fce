#pragma once

#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace zurlings {

struct ContentReport {
  std::vector<std::string> errors;    // content the game refuses to load
  std::vector<std::string> warnings;  // content the game runs with, but not as authored intent
  int filesChecked = 0;
};

// Loads every content file under the application's assets folder the way the game
// would (scenes and templates, animation controllers, data assets through them),
// everything play reaches (the scene list, its scenes, every level template up to
// TotalLevelCount), refuses templates that spawn themselves without end, and checks
// the catalogue's rules. Each line names the file and, where known, the object and
// field; each fault is told once, however many files refer to it.
// The validator also starts each scene with a baked navigation file and checks that
// the file is what the scene bakes to today.
ContentReport ValidateContent(engine::Application& app);

// Starts each scene with a baked navigation file and writes every such file that is
// missing or not what the scene bakes to today. Errors name the files it could not
// write; warnings name the files written.
ContentReport BakeNavigation(engine::Application& app);

}  // namespace zurlings
