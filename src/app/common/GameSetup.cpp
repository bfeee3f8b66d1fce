/*
 * Fills the application's type registry with the component types of the engine and game modules
 * and installs the physics, animation, camera and UI systems, in one straight pass without
 * branches. The engine's types and systems go in before the game's own types.
 */
#include "app/common/GameSetup.h"

#include "analytics/AnalyticsComponents.h"
#include "characters/CharacterComponents.h"
#include "collection/CollectionComponents.h"
#include "crowd/CrowdComponents.h"
#include "hud/HudComponents.h"
#include "level/LevelComponents.h"
#include "merge/MergeComponents.h"
#include "platform/animation/AnimationSetup.h"
#include "platform/camera/CameraSetup.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/effects/EffectsSetup.h"
#include "platform/navigation/NavigationSetup.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/ui/UiSetup.h"

namespace zurlings {

void InstallGame(engine::Application& app) {
  engine::TypeRegistry& types = app.Types();
  engine::RegisterAnimationComponents(types);
  engine::RegisterCameraComponents(types);
  engine::RegisterUiComponents(types);
  engine::RegisterEffectsComponents(types);
  engine::RegisterPhysicsComponents(types);
  engine::RegisterNavigationComponents(types);
  // Only these four engine modules are installed as systems here; effects and navigation
  // contribute component types alone.
  engine::InstallPhysicsSystem(app);
  engine::InstallAnimationSystem(app);
  engine::InstallCameraSystem(app);
  engine::InstallUiSystem(app);

  RegisterLevelComponents(types);
  RegisterHudComponents(types);
  RegisterMergeComponents(types);
  RegisterCrowdComponents(types);
  RegisterCharacterComponents(types);
  RegisterCollectionComponents(types);
  RegisterAnalyticsComponents(types);
}

}  // namespace zurlings
