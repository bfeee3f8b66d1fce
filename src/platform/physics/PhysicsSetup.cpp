#include "platform/physics/PhysicsSetup.h"

#include <memory>
#include <typeindex>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents(TypeRegistry& types) {
  types.Register<BoxCollider>("BoxCollider");
  types.Register<SphereCollider>("SphereCollider");
  types.Register<CapsuleCollider>("CapsuleCollider");
  types.Register<Rigidbody>("Rigidbody");
}

void InstallPhysicsSystem(Application& app) {
  // One set of pools for every scene the application loads: a level load then does
  // not allocate and thread them again.
  app.AddSceneSetup([pools = PhysicsWorld::MakePools()](Scene& scene) {
    scene.AddSystem(std::type_index(typeid(PhysicsSystem)), std::make_unique<PhysicsSystem>(scene, pools));
  });
}

}  // namespace engine
