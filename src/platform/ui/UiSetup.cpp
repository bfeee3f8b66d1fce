/*
 * Connects the user interface to the engine: one function registers the component types, the other
 * adds a UiSystem to scenes as they are set up.
 */
#include "platform/ui/UiSetup.h"

#include <memory>
#include <typeindex>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/RowLayout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WorldText.h"

namespace engine {

void RegisterUiComponents(TypeRegistry& types) {
  // Authored method calls find their type by these names too, so changing one breaks content that
  // uses it.
  types.Register<Canvas>("Canvas");
  types.Register<RectNode>("RectNode");
  types.Register<Button>("Button");
  types.Register<Image>("Image");
  types.Register<Slider>("Slider");
  types.Register<ScrollView>("ScrollView");
  types.Register<Text>("Text");
  types.Register<WorldText>("WorldText");
  types.Register<GridLayout>("GridLayout");
  types.Register<RowLayout>("RowLayout");
}

void InstallUiSystem(Application& app) {
  // Filed under the type that canvases and layouts ask GetSystem for. Each scene gets its own
  // instance, so canvas lists and a held press are not shared between scenes.
  app.AddSceneSetup(
      [](Scene& scene) { scene.AddSystem(std::type_index(typeid(UiSystem)), std::make_unique<UiSystem>(scene)); });
}

}  // namespace engine
