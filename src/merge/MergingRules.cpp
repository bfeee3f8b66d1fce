// The merge board's drag and its merge rules (the rest of Merging is in Merging.cpp).
#include <cfloat>

#include "characters/Zurling.h"
#include "hud/ToastNotifier.h"
#include "merge/GridCell.h"
#include "merge/Merging.h"
#include "merge/Tutorials.h"
#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace zurlings {

namespace {
constexpr float kToastSeconds = 2.0f;
// The pick-up ray runs on past the far plane; 10 km stands in for "without limit"
// (a float infinity would make the ray's end point meaningless).
constexpr float kPickUpRayLength = 10000.0f;

const CardData* CardOf(const Zurling* zurling) {
  return zurling && zurling->ZurlingDataInfo() ? &zurling->ZurlingDataInfo()->CardInfo : nullptr;
}
bool SameKind(const CardData* a, const CardData* b) {
  return a && b && a->Catagory == b->Catagory && a->Generation == b->Generation;
}
bool IsTutorialCell(int idx) { return idx == 0 || idx == 1; }
// The component is enabled and its object active together with all its parents.
bool TutorialComponentLive() {
  const Tutorials* tutorial = Tutorials::Instance();
  return tutorial && tutorial->IsActiveAndEnabled();
}
}  // namespace

void Merging::LateUpdate() {
  const engine::Input& input = engine::Application::Current().GetInput();
  if (input.PointerDown() && !m_SelectedZurling) {
    // Only the board's own Zurlings can be picked up: a stray of the level behind the
    // board must never land in a cell (and in the stored board).
    const std::optional<engine::RaycastHit> hit = GetDragObject();
    Zurling* picked = hit && hit->collider ? hit->collider->Owner().GetComponent<Zurling>() : nullptr;
    const bool onBoard = picked && std::any_of(m_AllZurlings.begin(), m_AllZurlings.end(),
                                               [picked](const auto& entry) { return entry.first.Get() == picked; });
    if (onBoard) {
      m_SelectedZurling = picked;
      m_SelectedZurlingInitialPos = picked->Owner().Position();
    }
  }
  Zurling* selected = m_SelectedZurling.Get();
  engine::Camera* camera = engine::Camera::Main(GetScene());
  if (selected && input.PointerHeld() && camera) {
    const float depth = camera->WorldToScreen(m_SelectedZurlingInitialPos).z;
    const engine::Vec2 pointer = input.PointerPosition();
    const engine::Vec3 p = camera->ScreenToWorld(engine::Vec3(pointer.x, pointer.y, depth));
    selected->Owner().SetPosition(engine::Vec3(p.x, m_DragYOffset, p.z));
    if (GridCell* lit = previousHighlightCell.Get()) lit->Highlight(false, false);
    GridCell* cell = GetNerestCell(*selected);
    previousHighlightCell = cell;
    if (cell) cell->Highlight(true, isMergable(selected));
  } else if (input.PointerUp()) {
    if (GridCell* lit = previousHighlightCell.Get()) lit->Highlight(false, false);
    previousHighlightCell = nullptr;
    TryMerging(selected);
    m_SelectedZurling = nullptr;
  }
}

std::optional<engine::RaycastHit> Merging::GetDragObject() const {
  const engine::Camera* camera = engine::Camera::Main(GetScene());
  engine::PhysicsSystem* physics = GetScene().GetSystem<engine::PhysicsSystem>();
  if (!camera || !physics) return std::nullopt;
  const engine::Vec2 pointer = engine::Application::Current().GetInput().PointerPosition();
  const engine::Vec3 a = camera->ScreenToWorld(engine::Vec3(pointer.x, pointer.y, camera->NearClipPlane()));
  const engine::Vec3 b = camera->ScreenToWorld(engine::Vec3(pointer.x, pointer.y, camera->FarClipPlane()));
  return physics->Raycast(a, b - a, kPickUpRayLength);
}

GridCell* Merging::GetNerestCell(const Zurling& _targetZur) const {
  const engine::Vec3 at = _targetZur.Owner().Position();
  GridCell* best = nullptr;
  float bestDistance = FLT_MAX;
  for (const engine::Ref<GridCell>& ref : m_AllCells) {
    GridCell* cell = ref.Get();
    if (!cell) continue;
    const float distance = glm::distance(cell->Owner().Position(), at);
    if (distance < bestDistance) {  // strictly nearer: a tie stays with the lower index
      bestDistance = distance;
      best = cell;
    }
  }
  return best;
}

bool Merging::isMergable(const Zurling* _dragZur) const {
  if (!_dragZur) return false;
  const int srcIdx = GetThisZurlingCellIdx(_dragZur);
  const GridCell* target = GetNerestCell(*_dragZur);
  if (!target || IndexOfCell(target) == srcIdx || !target->Zurling) return true;
  return SameKind(CardOf(_dragZur), CardOf(target->Zurling.Get()));
}

// The drop, decided in this order:
//   1 no Zurling: nothing;
//   2 another cell with an equal Zurling below the category's top generation, and the
//     tutorial component live (or a tutorial cell while the tutorial runs): merge;
//   3 an equal pair that cannot merge: glide back, sulk, "Cooming Soon!!" once the
//     tutorial is finished;
//   4 a cell holding another kind (or the Zurling itself): glide back, sulk;
//   5 an empty cell after the tutorial: move;
//   6 an empty cell during the tutorial, from a tutorial cell, for anything but the
//     first kind of the first category: move;
//   7 any other empty cell: glide back, sulk;
//   8 no cell at all: sulk.
void Merging::TryMerging(Zurling* _dragZur) {
  if (!_dragZur) return;
  GridCell* target = GetNerestCell(*_dragZur);
  if (!target) {
    TrainerSulks();
    return;
  }
  const int srcIdx = GetThisZurlingCellIdx(_dragZur);
  const int dstIdx = IndexOfCell(target);
  const bool finished = Tutorials::IsMergeTutorialFinished();
  const CardData* card = CardOf(_dragZur);
  const Zurling* other = target->Zurling.Get();

  if (other && srcIdx != dstIdx && SameKind(card, CardOf(other))) {
    const int g = card->Generation;
    const int c = card->Catagory - 1;
    const bool belowTop = c >= 0 && c < static_cast<int>(m_AllCategories.size()) &&
                          g < static_cast<int>(m_AllCategories[static_cast<size_t>(c)].ListOfZurlings.size());
    if (belowTop && (TutorialComponentLive() || (IsTutorialCell(srcIdx) && !finished))) {
      Merge(srcIdx, dstIdx, c, g);
      return;
    }
    SnapBack(*_dragZur);
    TrainerSulks();
    if (finished)
      if (ToastNotifier* toast = ToastNotifier::Instance()) toast->Notify("Cooming Soon!!", kToastSeconds);
    return;
  }
  if (other) {
    SnapBack(*_dragZur);
    TrainerSulks();
    return;
  }
  const bool firstKind = card && card->Catagory == 1 && card->Generation == 1;
  if (finished || (IsTutorialCell(srcIdx) && !firstKind)) {
    Move(*_dragZur, srcIdx, dstIdx);
    return;
  }
  SnapBack(*_dragZur);
  TrainerSulks();
}

void Merging::Merge(int srcIdx, int dstIdx, int categoryIdx, int generation) {
  GridCell* target = CellAt(dstIdx);
  for (GridCell* cell : {CellAt(srcIdx), target}) {
    if (!cell) continue;
    if (Zurling* old = cell->Zurling.Get()) {
      ForgetZurling(*old);
      GetScene().Destroy(&old->Owner());
    }
    cell->Zurling = nullptr;
  }
  GridCell::ResetBackup(srcIdx);
  GridCell::ResetBackup(dstIdx);
  const auto& templates = m_AllCategories[static_cast<size_t>(categoryIdx)].ListOfZurlings;
  Zurling* made = PlaceNewZurling(templates[static_cast<size_t>(generation)], dstIdx);
  if (!made || !target) return;
  TrainerCheers();
  const CardData* card = CardOf(made);
  if (!card) return;
  if (card->IsLocked()) UnlockNewKind(*made);
  GridCell::BackUpZurling(dstIdx, card->Catagory - 1, card->Generation - 1);
  target->BroadcastZurlingMerged(dstIdx, *made);
}

void Merging::Move(Zurling& zurling, int srcIdx, int dstIdx) {
  GridCell* source = CellAt(srcIdx);
  GridCell* target = CellAt(dstIdx);
  if (!target) return;
  SetZurlingCell(zurling, dstIdx);
  zurling.Owner().SetParent(&target->Owner(), true);
  target->Zurling = &zurling;
  if (source) source->Zurling = nullptr;
  SnapBack(zurling);
  GridCell::ResetBackup(srcIdx);
  GridCell::ResetBackup(dstIdx);
  if (const CardData* card = CardOf(&zurling)) GridCell::BackUpZurling(dstIdx, card->Catagory - 1, card->Generation - 1);
  TrainerSulks();
}

void Merging::SnapBack(Zurling& zurling) {
  engine::GameObject& object = zurling.Owner();
  GetScene().Tweens().MoveLocal(object, engine::Vec3(0.0f), kSnapBackTime).SetEase(engine::Ease::Linear);
  object.SetLocalScale(engine::Vec3(1.0f));
  object.SetLocalRotation(engine::kIdentity);
}

}  // namespace zurlings
