/*
 * Applies the scene's layouts and turns pointer presses into button clicks. Canvases and layouts
 * sign on and off through their OnEnable and OnDisable hooks, and canvases are kept in ascending
 * draw order. Hit tests walk the canvases' object trees in that order, a later hit replacing an
 * earlier one.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiLayout.h"

namespace engine {

namespace {

size_t Depth(const GameObject& object) {
  size_t depth = 0;
  for (const GameObject* o = object.Parent(); o; o = o->Parent()) ++depth;
  return depth;
}

// Depth first in drawing order, so the last hit found is the topmost.
void FindButtonAt(const GameObject& object, Vec2 screen, bool interactableOnly, Button*& topmost) {
  // An inactive object hides its whole branch.
  if (!object.ActiveInHierarchy()) return;
  Button* button = object.GetComponent<Button>();
  if (button && button->IsActiveAndEnabled() && (button->Interactable() || !interactableOnly)) {
    const RectNode* rect = object.GetComponent<RectNode>();
    if (rect && rect->ScreenRect().Contains(screen)) topmost = button;
  }
  for (size_t i = 0; i < object.ChildCount(); ++i) FindButtonAt(*object.GetChild(i), screen, interactableOnly, topmost);
}

}  // namespace

void UiSystem::BeforeUpdate(float) {
  // Layouts go first so that the pointer is tested against this frame's rectangles.
  ApplyLayouts();
  HandlePointer();
}

void UiSystem::HandlePointer() {
  const Input& input = m_Scene.App().GetInput();
  const Vec2 at = input.PointerPosition();
  // A press beside every button stores null, so sliding onto a button before releasing does not
  // click it.
  if (input.PointerDown()) m_Pressed = ButtonAt(at);
  if (input.PointerUp()) {
    Button* pressed = m_Pressed.Get();
    m_Pressed = nullptr;
    // The button is looked up again, so one that was covered or made non-interactable during the
    // press is not clicked.
    if (pressed && ButtonAt(at) == pressed) pressed->Click();
  }
}

Button* UiSystem::TopmostButton(Vec2 screen, bool interactableOnly) const {
  Button* topmost = nullptr;
  for (const Ref<Canvas>& ref : m_Canvases) {
    const Canvas* canvas = ref.Get();
    if (!canvas || !canvas->IsScreenSpace()) continue;
    const GameObject* parent = canvas->Owner().Parent();
    if (parent && parent->GetComponentInParent<Canvas>()) continue;  // walked with its outer canvas
    FindButtonAt(canvas->Owner(), screen, interactableOnly, topmost);
  }
  return topmost;
}

// Counts non-interactable buttons too, while ButtonAt looks through them to a button below.
bool UiSystem::IsPointerOverUi(Vec2 screen) const { return TopmostButton(screen, false) != nullptr; }

Button* UiSystem::ButtonAt(Vec2 screen) const { return TopmostButton(screen, true); }

void UiSystem::ApplyLayouts() {
  std::vector<UiLayout*> layouts;
  for (const Ref<UiLayout>& ref : m_Layouts)
    if (UiLayout* layout = ref.Get()) layouts.push_back(layout);
  // A parent layout may resize a child that has a layout itself, so the child must be arranged
  // afterwards. Depth is taken anew each time because objects can change parents.
  std::stable_sort(layouts.begin(), layouts.end(),
                   [](const UiLayout* a, const UiLayout* b) { return Depth(a->Owner()) < Depth(b->Owner()); });
  for (UiLayout* layout : layouts)
    if (layout->IsActiveAndEnabled()) layout->Apply();
}

void UiSystem::CanvasEnabled(Canvas& canvas) {
  // Clears dead references and an earlier entry of this canvas, so enabling twice leaves one.
  std::erase_if(m_Canvases, [&canvas](const Ref<Canvas>& r) { return !r || r == &canvas; });
  // Inserts before the first higher order: 3 joining 1 and 4 lands between them.
  const auto at = std::find_if(m_Canvases.begin(), m_Canvases.end(), [&canvas](const Ref<Canvas>& other) {
    const Canvas* c = other.Get();
    return c && c->DrawOrder() > canvas.DrawOrder();
  });
  m_Canvases.emplace(at, &canvas);
}

void UiSystem::CanvasDisabled(Canvas& canvas) { std::erase(m_Canvases, &canvas); }

void UiSystem::LayoutEnabled(UiLayout& layout) {
  // Removing first prevents a second entry, which would apply the layout twice per frame.
  std::erase(m_Layouts, &layout);
  m_Layouts.emplace_back(&layout);
}

void UiSystem::LayoutDisabled(UiLayout& layout) { std::erase(m_Layouts, &layout); }

}  // namespace engine
