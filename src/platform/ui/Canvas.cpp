/*
 * Signs a canvas on and off with the scene's UiSystem, doing nothing in a scene without one.
 */
#include "platform/ui/Canvas.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
// Same order as the enumerators of CanvasRenderMode.
constexpr std::string_view kRenderModeNames[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
}  // namespace

std::span<const std::string_view> EnumNames(CanvasRenderMode) { return kRenderModeNames; }

void Canvas::Describe(Fields<Canvas>& f) { f.Add("RenderMode", &Canvas::m_RenderMode); }

void Canvas::Awake() {
  // Taken here and not in OnEnable, so a canvas switched off and on again returns to its old
  // place.
  if (auto* ui = GetScene().GetSystem<UiSystem>()) m_DrawOrder = ui->NextCanvasOrder();
}

void Canvas::OnEnable() {
  if (auto* ui = GetScene().GetSystem<UiSystem>()) ui->CanvasEnabled(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = GetScene().GetSystem<UiSystem>()) ui->CanvasDisabled(*this);
}

}  // namespace engine
