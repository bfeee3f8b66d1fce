#pragma once

namespace engine {

class Application;
class TypeRegistry;

// Gives every scene the application loads from now on its AnimationSystem.
// Call once at start-up, before the first scene load: a scene made earlier
// has none, and an AnimatorComponent awaking there throws.
void InstallAnimationSystem(Application& app);

// Registers the animation component types with content: "Animator" (AnimatorComponent).
void RegisterAnimationComponents(TypeRegistry& types);

}  // namespace engine
