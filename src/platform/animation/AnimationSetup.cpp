/*
 * Connects animation to the application: one function adds a setup step that gives a scene its
 * AnimationSystem, the other registers the animator component type.
 */
#include "platform/animation/AnimationSetup.h"

#include <memory>
#include <string>
#include <typeindex>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace engine {

void InstallAnimationSystem(Application& app) {
  app.AddSceneSetup([](Scene& scene) {
    // Created inside the callback so that each scene owns a separate system.
    scene.AddSystem(std::type_index(typeid(AnimationSystem)), std::make_unique<AnimationSystem>());
  });
}

void RegisterAnimationComponents(TypeRegistry& types) {
  types.Register<AnimatorComponent>(std::string(AnimatorComponent::kTypeName));
}

}  // namespace engine
