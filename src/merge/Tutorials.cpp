/*
 * Leads the player through buying, merging and starting a battle, driven by events from the two
 * tutorial cells. Init subscribes to those cells, so only Zurlings placed afterwards are counted.
 * zurSetCount marks the step: below 2 while buying, 2 while merging, 3 once merged. Update moves
 * the pointer only while engage is false, which is the merge step. The stored finished flag stops
 * Init from starting again, and the board's drop rules read it too.
 */
#include "merge/Tutorials.h"

#include <algorithm>

#include "characters/Zurling.h"
#include "data/StoredKeys.h"
#include "merge/GridCell.h"
#include "platform/camera/Camera.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace zurlings {

namespace {

// The tutorial Zurlings are the first generation of the first category; their
// merge makes the second generation.
constexpr int kTutorialCatagory = 1;
constexpr int kTutorialGeneration = 1;
constexpr int kTutorialMergeGeneration = 2;
// Tutorial Zurlings to place before the merge step.
constexpr int kTutorialZurlings = 2;

// The board's drop rules test the same two indices, so a change here has to be made there as well.
bool IsTutorialCell(int idx) { return idx == 0 || idx == 1; }

// A Zurling without data matches no kind and so never advances a step.
bool IsKind(const Zurling& zur, int catagory, int generation) {
  if (!zur.ZurlingDataInfo()) return false;
  const CardData& card = zur.ZurlingDataInfo()->CardInfo;
  return card.Catagory == catagory && card.Generation == generation;
}

// The key's presence is the flag; the value stored under it is not looked at.
bool HasFlag(std::string_view key) { return engine::Application::Current().Store().HasKey(key); }
void StoreFlag(std::string_view key) { engine::Application::Current().Store().SetInt(key, StoredKeys::kFlagSetValue); }

}  // namespace

void Tutorials::Describe(engine::Fields<Tutorials>& f) {
  f.Add("m_TapIt", &Tutorials::m_TapIt)
      .Add("m_mergeIt", &Tutorials::m_mergeIt)
      .Add("m_battle", &Tutorials::m_battle)
      .Add("m_Cell1", &Tutorials::m_Cell1)
      .Add("m_Cell2", &Tutorials::m_Cell2)
      .Add("speed", &Tutorials::speed);
}

bool Tutorials::IsMergeTutorialFinished() { return HasFlag(StoredKeys::kMergeTutorialFinished); }
void Tutorials::SetIsMergeTutorialFinished(bool finished) {
  if (finished) StoreFlag(StoredKeys::kMergeTutorialFinished);
}
bool Tutorials::IsGameplayTutorialFinished() { return HasFlag(StoredKeys::kGameplayTutorialFinished); }
void Tutorials::SetIsGameplayTutorialFinished(bool finished) {
  if (finished) StoreFlag(StoredKeys::kGameplayTutorialFinished);
}

// Has to run before Init, which shows the tap pointer that this would hide again.
void Tutorials::Start() {
  if (engine::GameObject* tap = m_TapIt.Get()) tap->SetActive(false);
  if (engine::GameObject* merge = m_mergeIt.Get()) merge->SetActive(false);
}

void Tutorials::Init(const std::vector<engine::Ref<engine::Button>>& _allBtns) {
  if (IsMergeTutorialFinished()) return;
  // With no purchase buttons the reference stays empty and the tap pointer is not shown.
  m_SpawnButton = _allBtns.empty() ? engine::Ref<engine::Button>() : _allBtns.front();
  m_Others.clear();
  for (size_t i = 1; i < _allBtns.size(); ++i) m_Others.push_back(_allBtns[i]);

  if (engine::GameObject* overlay = Owner().GetChild(0)) overlay->SetActive(true);
  // Stays off until OnZurlingMerge turns it on, so the battle cannot be started from the button
  // before the merge.
  SetInteractable(m_battle.Get(), false);
  if (engine::GameObject* merge = m_mergeIt.Get()) merge->SetActive(false);
  for (GridCell* cell : {m_Cell1.Get(), m_Cell2.Get()}) {
    if (!cell) continue;
    cell->OnZurlingAddedObserver.Add(*this, [this](int idx, Zurling& zur) { OnZurlingAdded(idx, zur); });
    cell->OnZurlingMergeedObserver.Add(*this, [this](int idx, Zurling& zur) { OnZurlingMerge(idx, zur); });
  }
  for (const engine::Ref<engine::Button>& other : m_Others) SetInteractable(other.Get(), false);
  if (engine::Button* spawn = m_SpawnButton.Get()) PlaceTapPointerOver(*spawn);
}

void Tutorials::OnZurlingAdded(int _idx, Zurling& _zur) {
  // Once the count is 2, further placements are ignored, so the switch to the merge step happens
  // once.
  if (!IsTutorialCell(_idx) || zurSetCount > kTutorialZurlings - 1) return;
  if (!IsKind(_zur, kTutorialCatagory, kTutorialGeneration)) return;
  ++zurSetCount;
  // The first placement only counts: a Zurling rebuilt into cell 0 gives 1, and a purchase landing
  // in cell 1 then gives 2 and goes on.
  if (zurSetCount != kTutorialZurlings) return;

  if (engine::GameObject* tap = m_TapIt.Get()) tap->SetActive(false);
  if (engine::GameObject* merge = m_mergeIt.Get()) merge->SetActive(true);
  SetInteractable(m_SpawnButton.Get(), false);
  for (const engine::Ref<engine::Button>& other : m_Others) SetInteractable(other.Get(), false);
  // Lets Update start sliding the merge pointer.
  engage = false;
}

void Tutorials::OnZurlingMerge(int _idx, Zurling& _zur) {
  // A count of 3 means this step is done, so a later merge cannot add the Battle listener a second
  // time.
  if (!IsTutorialCell(_idx) || zurSetCount > kTutorialZurlings) return;
  if (!IsKind(_zur, kTutorialCatagory, kTutorialMergeGeneration)) return;
  // The pair met in one tutorial cell and left the other empty.
  const bool firstHolds = m_Cell1 && m_Cell1->Zurling;
  const bool secondHolds = m_Cell2 && m_Cell2->Zurling;
  // Merging::Merge clears both cells before placing the result, so merging cells 0 and 1 leaves
  // exactly one filled. Equal values mean the partner came from elsewhere and the other tutorial
  // cell is still occupied, or that neither cell holds anything.
  if (firstHolds == secondHolds) return;
  ++zurSetCount;

  if (engine::GameObject* merge = m_mergeIt.Get()) merge->SetActive(false);
  engine::Button* battle = m_battle.Get();
  SetInteractable(battle, true);
  // Reuses the pointer hidden at the end of the buying step; the call also makes it visible again.
  if (battle) PlaceTapPointerOver(*battle);
  engage = true;
  engageMerge = true;
  // Added after the board's own Battle listener, so it runs once the board is stored.
  if (battle) battle->OnClick().Add(*this, [] { SetIsMergeTutorialFinished(true); });
}

void Tutorials::Update() {
  if (engage) return;
  // At speed 1 and 60 frames per second _t grows by about 0.017 a frame and wraps after a second;
  // speed 2 halves that time.
  _t += engine::Application::Current().Clock().DeltaTime() * speed;
  // The overshoot is dropped, not carried over, so each slide begins exactly at the first cell.
  if (_t >= 1.0f) _t = 0.0f;
  PlaceMergePointer();
}

void Tutorials::PlaceMergePointer() {
  engine::GameObject* pointer = m_mergeIt.Get();
  const GridCell* from = m_Cell1.Get();
  const GridCell* to = m_Cell2.Get();
  const engine::Camera* camera = engine::Camera::Main(GetScene());
  if (!pointer || !from || !to || !camera) return;
  // Projected anew on each call, so the pointer stays on the cells even if the camera moves.
  const engine::Vec3 a = camera->WorldToScreen(from->Owner().Position());
  const engine::Vec3 b = camera->WorldToScreen(to->Owner().Position());
  // Linear blend in screen space: from x 100 to x 300, a _t of 0.25 gives 150.
  const engine::Vec2 at = engine::Vec2(a) + (engine::Vec2(b) - engine::Vec2(a)) * std::clamp(_t, 0.0f, 1.0f);
  const engine::Vec3 old = pointer->Position();
  // Keeps the pointer's own z, since the projected z is a camera depth and not a place in the
  // interface.
  pointer->SetPosition(engine::Vec3(at.x, at.y, old.z));
}

// Copies the button's position once; the pointer does not follow a button that moves later.
void Tutorials::PlaceTapPointerOver(const engine::Button& button) {
  engine::GameObject* tap = m_TapIt.Get();
  if (!tap) return;
  tap->SetPosition(button.Owner().Position());
  tap->SetActive(true);
}

// Accepts null, so callers can pass an unassigned reference straight through.
void Tutorials::SetInteractable(engine::Button* button, bool interactable) {
  if (button) button->SetInteractable(interactable);
}

}  // namespace zurlings
