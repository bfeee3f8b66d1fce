#pragma once

namespace engine {

class Application;
class TypeRegistry;

// Makes "BoxCollider", "SphereCollider", "CapsuleCollider" and "Rigidbody" known to content.
void RegisterPhysicsComponents(TypeRegistry& types);
// Gives every scene loaded from now on its PhysicsSystem, their worlds sharing one
// set of pools (kept by the application). Call once at start-up,
// before the first scene load: colliders of a scene without one stay out of physics.
void InstallPhysicsSystem(Application& app);

}  // namespace engine
