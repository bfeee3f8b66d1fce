#pragma once

namespace engine {

class Application;
class TypeRegistry;

// Makes Camera, VirtualCamera and CameraBrain known to content by those names.
void RegisterCameraComponents(TypeRegistry& types);
// Gives every scene loaded from now on its camera system (rig switching, brains).
void InstallCameraSystem(Application& app);

}  // namespace engine
