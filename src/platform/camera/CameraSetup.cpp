/*
 * Connects the camera code to the application: one function registers the component types under
 * their content names, the other adds a setup step that gives a scene its own CameraSystem, stored
 * under that class's type index.
 */
#include "platform/camera/CameraSetup.h"

#include <memory>
#include <typeindex>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace engine {

void RegisterCameraComponents(TypeRegistry& types) {
  types.Register<Camera>("Camera");
  types.Register<VirtualCamera>("VirtualCamera");
  types.Register<CameraBrain>("CameraBrain");
}

void InstallCameraSystem(Application& app) {
  app.AddSceneSetup(
      [](Scene& scene) { scene.AddSystem(std::type_index(typeid(CameraSystem)), std::make_unique<CameraSystem>()); });
}

}  // namespace engine
