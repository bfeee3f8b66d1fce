#pragma once

namespace engine {
class Application;
}

namespace zurlings {

// Registers every engine and game component type with the application and installs
// the per-scene engine services. Call once, right after making the application.
void InstallGame(engine::Application& app);

}  // namespace zurlings
