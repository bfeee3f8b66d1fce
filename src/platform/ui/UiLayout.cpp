/*
 * Signs layouts on and off with the scene's UiSystem and supplies the geometry that concrete
 * layouts share. GridLayout and RowLayout take OwnArea, walk ChildNodes and pass each child's cell
 * to PlaceInCell, all in the owner's local pixels.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void UiLayout::OnEnable() {
  if (auto* ui = GetScene().GetSystem<UiSystem>()) ui->LayoutEnabled(*this);
}

void UiLayout::OnDisable() {
  if (auto* ui = GetScene().GetSystem<UiSystem>()) ui->LayoutDisabled(*this);
}

std::vector<RectNode*> UiLayout::ChildNodes() const {
  std::vector<RectNode*> nodes;
  for (size_t i = 0; i < Owner().ChildCount(); ++i) {
    const GameObject* child = Owner().GetChild(i);
    // Inactive children get no cell, so those after them close the gap.
    if (!child->ActiveSelf()) continue;
    if (RectNode* node = child->GetComponent<RectNode>()) nodes.push_back(node);
  }
  return nodes;
}

UiLayout::LocalArea UiLayout::OwnArea() const {
  const RectNode* own = Owner().GetComponent<RectNode>();
  if (!own) return {};
  const Vec2 size = own->Size();
  const Vec2 pivot = own->Pivot();
  // Size (200, 100) with pivot (0.5, 0) gives left -100, bottom 0, right 100 and top 100.
  return LocalArea{-pivot.x * size.x, -pivot.y * size.y, (1.0f - pivot.x) * size.x, (1.0f - pivot.y) * size.y};
}

void UiLayout::PlaceInCell(RectNode& child, Vec2 cellMin, Vec2 cellSize) {
  GameObject& object = child.Owner();
  const Vec3 scale = object.LocalScale();
  // The child's own scale turns its size into the parent's pixels.
  const Vec2 covered = child.Size() * Vec2(scale.x, scale.y);
  // Centred in the cell when the child is smaller or larger than the cell.
  const Vec2 min = cellMin + (cellSize - covered) * 0.5f;
  const Vec2 pivotAt = min + child.Pivot() * covered;
  object.SetLocalPosition(Vec3(pivotAt, object.LocalPosition().z));
}

}  // namespace engine
