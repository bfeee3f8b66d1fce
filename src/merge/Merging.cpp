/*
 * Runs the merge board from its setup to the start of a battle. Start makes the purchase buttons
 * from the catalogue, and a delayed step then connects the battle button and refills the cells
 * from the stored backup. Purchases and the rebuild share PlaceNewZurling, which fills the cell
 * and notes the Zurling's index; a purchase adds the price, the unlocking and the backup around
 * it. The battle button stores the whole board, swaps the views, moves the Zurlings into the
 * player's crowd and, after a delay, disengages the GameController.
 */
#include "merge/Merging.h"

#include <string>

#include "analytics/AnalyticsService.h"
#include "characters/Player.h"
#include "characters/Zurling.h"
#include "crowd/Cult.h"
#include "data/CoinSystem.h"
#include "hud/ToastNotifier.h"
#include "level/GameController.h"
#include "level/LevelLoader.h"
#include "merge/GridCell.h"
#include "merge/NewZurlingUnlockedPanel.h"
#include "merge/Tutorials.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace zurlings {

namespace {
constexpr int kTargetFrameRate = 60;
constexpr float kToastSeconds = 2.0f;
}  // namespace

void Merging::Describe(engine::Fields<Merging>& f) {
  f.Add("m_CategoryButtonParents", &Merging::m_CategoryButtonParents)
      .Add("m_Catalogue", &Merging::m_Catalogue)
      .Add("m_AllCells", &Merging::m_AllCells)
      .Add("BattleButton", &Merging::BattleButton)
      .Add("Gameplay", &Merging::Gameplay)
      .Add("m_GamePlay_UI", &Merging::m_GamePlay_UI)
      .Add("m_Merging_UI", &Merging::m_Merging_UI)
      .Add("m_WrelHolder", &Merging::m_WrelHolder)
      .Add("m_DragYOffset", &Merging::m_DragYOffset);
}

void Merging::Awake() {
  // The later methods read this list, not the catalogue. Without a catalogue it stays empty, so no
  // buttons are made and purchases return at once.
  if (m_Catalogue) m_AllCategories = m_Catalogue->ZurlingCategories;
  Publish(this);
}

void Merging::Start() {
  engine::Application::Current().Settings().targetFrameRate = kTargetFrameRate;
  if (engine::GameObject* parent = m_CategoryButtonParents.Get()) {
    // Counts down because destroying a child shifts those after it: three children go as 2, 1, 0.
    // The test before the decrement keeps the unsigned index from wrapping below 0.
    for (size_t i = parent->ChildCount(); i-- > 0;) GetScene().DestroyImmediate(parent->GetChild(i));
    for (size_t i = 0; i < m_AllCategories.size(); ++i) {
      engine::GameObject* made = GetScene().Instantiate(m_AllCategories[i].ButtonPrefabs, parent);
      engine::Button* button = made ? made->GetComponent<engine::Button>() : nullptr;
      // A category whose prefab yields no button is skipped, so positions in m_CategoryButtons can
      // differ from catalogue indexes. That is why the handler captures the catalogue index.
      if (!button) continue;
      const int category = static_cast<int>(i);
      button->OnClick().Add(*this, [this, category] { OnACategoryButtonClick(category); });
      m_CategoryButtons.emplace_back(button);
    }
  }
  DelayCall([this] { DelayedSetup(); }, kSetupDelay);
}

void Merging::DelayedSetup() {
  // Init receives m_CategoryButtons, so this has to run after Start has filled it.
  if (Tutorials* tutorial = Tutorials::Instance()) tutorial->Init(m_CategoryButtons);
  if (engine::Button* battle = BattleButton.Get()) battle->OnClick().Add(*this, [this] { OnBattleButtonClick(); });
  RebuildFromBackup();
}

void Merging::RebuildFromBackup() {
  // The position in m_AllCells is also the storage key, so reordering the authored cells changes
  // which backup each one receives.
  for (int n = 0; n < static_cast<int>(m_AllCells.size()); ++n) {
    GridCell* cell = CellAt(n);
    if (!cell || !GridCell::HasBackup(n)) continue;
    const int c = GridCell::GetCategory(n);
    const int z = GridCell::GetZurlingIdx(n);
    // Both keys exist at this point, but either may hold -1, for example from a card whose
    // Catagory is 0. Such an entry is passed over without a message.
    if (c == -1 || z == -1) continue;
    // A save from an older or damaged catalogue: the cell stays empty and its keys
    // stay as they are until the player puts something into it.
    const bool fits = c >= 0 && c < static_cast<int>(m_AllCategories.size()) && z >= 0 &&
                      z < static_cast<int>(m_AllCategories[static_cast<size_t>(c)].ListOfZurlings.size());
    if (!fits) {
      engine::DebugLog("Merge board: the backup of cell " + std::to_string(n) + " names category " +
                       std::to_string(c) + ", Zurling " + std::to_string(z) +
                       ", which the catalogue does not hold; the cell stays empty");
      continue;
    }
    const auto& category = m_AllCategories[static_cast<size_t>(c)];
    if (Zurling* placed = PlaceNewZurling(category.ListOfZurlings[static_cast<size_t>(z)], n))
      cell->BroadcastNewZurlingAdded(n, *placed);
  }
}

// Makes the Zurling, seats it in cell n and records it, but neither stores nor announces it; the
// callers do that. It does not check whether the cell is taken, so callers must choose a free one.
// Returns nullptr when there is no cell, nothing was made, or the template lacks a Zurling.
Zurling* Merging::PlaceNewZurling(const engine::TemplateRef& zurlingTemplate, int n) {
  GridCell* cell = CellAt(n);
  engine::GameObject* made = cell ? GetScene().Instantiate(zurlingTemplate) : nullptr;
  if (!made) return nullptr;
  Zurling* zurling = made->GetComponent<Zurling>();
  if (!zurling) {
    engine::DebugLog("Merge board: template '" + zurlingTemplate.Path() + "' has no Zurling; nothing placed");
    GetScene().DestroyImmediate(made);
    return nullptr;
  }
  // A kinematic body is not moved by gravity or contacts, so the Zurling stays where the board
  // puts it.
  if (auto* body = made->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  made->SetParent(&cell->Owner(), true);
  // The local values are set after parenting because they are relative to the cell: zero offset,
  // unit scale and no rotation seat the Zurling exactly on it.
  made->SetLocalPosition(engine::Vec3(0.0f));
  made->SetLocalScale(engine::Vec3(1.0f));
  made->SetLocalRotation(engine::kIdentity);
  cell->Zurling = zurling;
  SetZurlingCell(*zurling, n);
  return zurling;
}

void Merging::OnACategoryButtonClick(int CatagoryIdx) {
  if (CatagoryIdx < 0 || CatagoryIdx >= static_cast<int>(m_AllCategories.size())) return;
  const ZurlingCategory& category = m_AllCategories[static_cast<size_t>(CatagoryIdx)];
  CoinSystem& wallet = CoinSystem::Instance();
  // Holding exactly the price is enough. The wallet is tested before the board, so a player short
  // of coins gets the toast even when no cell is free.
  if (wallet.Coins() < category.Price) {
    if (ToastNotifier* toast = ToastNotifier::Instance()) toast->Notify("Not enough coin!", kToastSeconds);
    return;
  }
  const int n = GetAnEmpyGridIdx();
  // A full board or an empty category ends the purchase here, before the coins are taken.
  if (n == -1 || category.ListOfZurlings.empty()) return;
  wallet.SetCoins(wallet.Coins() - category.Price);
  Zurling* zurling = PlaceNewZurling(category.ListOfZurlings.front(), n);
  if (!zurling) return;
  if (zurling->ZurlingDataInfo()) {
    const CardData& card = zurling->ZurlingDataInfo()->CardInfo;
    if (card.IsLocked()) UnlockNewKind(*zurling);
    GridCell::ResetBackup(n);
    // Card numbers count from 1 and stored indexes from 0. Catagory 2, Generation 3 is stored as 1
    // and 2, and the rebuild reads m_AllCategories[1].ListOfZurlings[2], so the catalogue's order
    // must agree with the cards' numbers.
    GridCell::BackUpZurling(n, card.Catagory - 1, card.Generation - 1);
  }
  // CellAt cannot be null here, as PlaceNewZurling has just succeeded with the same index.
  CellAt(n)->BroadcastNewZurlingAdded(n, *zurling);
}

// The caller must have checked ZurlingDataInfo, which is used here without a test. The card is
// unlocked even when there is no panel to show it.
void Merging::UnlockNewKind(const Zurling& zurling) {
  zurling.ZurlingDataInfo()->CardInfo.SetIsLocked(false);
  if (NewZurlingUnlockedPanel* panel = NewZurlingUnlockedPanel::Instance()) {
    panel->Show(*zurling.ZurlingDataInfo());
    // The panel may close after the board has gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    panel->OnPanelCloseObservers = [board = engine::Ref<Merging>(this)] {
      if (const Merging* self = board.Get()) self->TrainerCheers();
    };
  }
}

// Gives the lowest free index, passing over unassigned entries in the cell list, or -1 when none
// is free.
int Merging::GetAnEmpyGridIdx() const {
  for (int n = 0; n < static_cast<int>(m_AllCells.size()); ++n) {
    const GridCell* cell = CellAt(n);
    if (cell && !cell->Zurling) return n;
  }
  return -1;
}

int Merging::GetThisZurlingCellIdx(const Zurling* _targetZur) const {
  // Testing _targetZur keeps a null argument from matching an entry whose own reference is null.
  for (const auto& [zurling, cell] : m_AllZurlings)
    if (_targetZur && zurling.Get() == _targetZur) return cell;
  return 0;
}

Zurling* Merging::SelectedZurling() const { return m_SelectedZurling.Get(); }

void Merging::SetGameplayObj(engine::GameObject* gameplay) { Gameplay = gameplay; }

// An empty callback is accepted: the delay still runs and nothing is called at its end.
engine::TimerHandle Merging::DelayCall(std::function<void()> _CallBack, float _delay) {
  return StartDelayedCall(_delay, [callback = std::move(_CallBack)] {
    if (callback) callback();
  });
}

void Merging::OnBattleButtonClick() {
  bool anyZurling = false;
  for (int n = 0; n < static_cast<int>(m_AllCells.size()); ++n)
    if (const GridCell* cell = CellAt(n); cell && cell->Zurling) anyZurling = true;
  // An empty board leaves before the backup or the views are touched, so the player stays on the
  // board.
  if (!anyZurling) return;

  for (int n = 0; n < static_cast<int>(m_AllCells.size()); ++n) {
    // Each entry is cleared before the cell is looked at, so a Zurling that moved from cell 0 to
    // cell 3 leaves nothing stored under 0. This loop must run before InitGameolayCult, which
    // empties the cells.
    GridCell::ResetBackup(n);
    const GridCell* cell = CellAt(n);
    const Zurling* zurling = cell ? cell->Zurling.Get() : nullptr;
    if (zurling && zurling->ZurlingDataInfo()) {
      const CardData& card = zurling->ZurlingDataInfo()->CardInfo;
      GridCell::BackUpZurling(n, card.Catagory - 1, card.Generation - 1);
    }
  }
  Owner().SetActive(false);
  if (engine::GameObject* battle = Gameplay.Get()) battle->SetActive(true);
  if (engine::GameObject* battleUi = m_GamePlay_UI.Get()) battleUi->SetActive(true);
  if (engine::GameObject* boardUi = m_Merging_UI.Get()) boardUi->SetActive(false);
  if (GameController* controller = GameController::Instance())
    if (Cult* crowd = controller->PlayerCult()) InitGameolayCult(*crowd);
  // The camera jumps to the battle view instead of easing there; DisEngageGameController brings
  // easing back once the delay is over.
  SetCameraBlendCut(true);
  // Invoke: the battle must start although the board is hidden by now.
  Invoke(kBattleDelay, [this] { DisEngageGameController(); });
  const int levelIdx = LevelLoader::LevelIdx();
  AnalyticsService::LevelStart(levelIdx, "gameplay " + std::to_string(levelIdx), false,
                               LevelLoader::GetLevelTypeForAnalytics());
}

void Merging::InitGameolayCult(Cult& _PlayerCult) {
  // The crowd is cleared first so that it holds just the Zurlings of this board.
  _PlayerCult.ClearPreviousZurlings();
  for (const engine::Ref<GridCell>& ref : m_AllCells) {
    GridCell* cell = ref.Get();
    if (Zurling* zurling = cell ? cell->Zurling.Get() : nullptr) {
      _PlayerCult.AddZurling(*zurling, false);
      // The cell lets go once the crowd has the Zurling, so GetAnEmpyGridIdx sees it as free
      // again.
      cell->Zurling = nullptr;
    }
  }
  engine::GameObject* holder = m_WrelHolder.Get();
  // The trainer's model is expected as the holder's first child, here and in FireTrainerTrigger;
  // without it the crowd goes on with no Player added.
  engine::GameObject* model = holder ? holder->GetChild(0) : nullptr;
  if (Player* trainer = model ? model->GetComponent<Player>() : nullptr) _PlayerCult.AddPlayer(*trainer);
  _PlayerCult.DisEngage();
}

void Merging::DisEngageGameController() {
  SetCameraBlendCut(false);
  if (GameController* controller = GameController::Instance()) controller->DisEngage();
}

// Does nothing when there is no main camera or it carries no brain.
void Merging::SetCameraBlendCut(bool cut) const {
  engine::Camera* camera = engine::Camera::Main(GetScene());
  engine::CameraBrain* brain = camera ? camera->Owner().GetComponent<engine::CameraBrain>() : nullptr;
  if (brain) brain->SetDefaultBlend(cut ? engine::CameraBlendStyle::Cut : engine::CameraBlendStyle::EaseInOut);
}

void Merging::FireTrainerTrigger(const char* trigger) const {
  engine::GameObject* holder = m_WrelHolder.Get();
  engine::GameObject* model = holder ? holder->GetChild(0) : nullptr;
  Player* trainer = model ? model->GetComponent<Player>() : nullptr;
  if (engine::AnimatorComponent* animator = trainer ? trainer->Animator() : nullptr) animator->SetTrigger(trigger);
}

// Out-of-range indexes give nullptr, so the -1 of a failed search can be passed in directly. An
// unassigned list entry gives nullptr as well.
GridCell* Merging::CellAt(int n) const {
  return n >= 0 && n < static_cast<int>(m_AllCells.size()) ? m_AllCells[static_cast<size_t>(n)].Get() : nullptr;
}

int Merging::IndexOfCell(const GridCell* cell) const {
  // Without the test on cell, a null argument would match the first unassigned entry instead of
  // giving -1.
  for (size_t n = 0; n < m_AllCells.size(); ++n)
    if (cell && m_AllCells[n].Get() == cell) return static_cast<int>(n);
  return -1;
}

// Keeps one entry per Zurling: a known one has its index replaced, and only a new one is appended.
void Merging::SetZurlingCell(Zurling& zurling, int n) {
  for (auto& entry : m_AllZurlings)
    if (entry.first.Get() == &zurling) {
      entry.second = n;
      return;
    }
  m_AllZurlings.emplace_back(&zurling, n);
}

void Merging::ForgetZurling(const Zurling& zurling) {
  // Entries whose Zurling no longer exists are dropped in the same pass.
  std::erase_if(m_AllZurlings, [&zurling](const auto& entry) { return !entry.first || entry.first.Get() == &zurling; });
}

}  // namespace zurlings
