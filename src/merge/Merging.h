#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "data/Catalogue.h"
#include "data/ZurlingCategory.h"
#include "level/SceneInstance.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "platform/math/Math.h"
#include "platform/physics/RaycastHit.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace zurlings {

class Cult;
class GridCell;
class Zurling;

// The merge board. It builds one purchase button per Zurling category, rebuilds the
// board from the stored backup, buys generation-1 Zurlings into the first free cell,
// lets the player drag a Zurling onto another cell to merge an equal pair into the
// next generation or move it, keeps the backup of every cell it changes, and hands
// the board's Zurlings and trainer to the player's crowd when Battle is pressed.
// A cell's position in m_AllCells is its index everywhere (backup keys, first free
// cell, the tutorial's cells 0 and 1).
class Merging final : public engine::Component, public SceneInstance<Merging> {
 public:
  static constexpr float kSetupDelay = 0.1f;   // seconds from the first frame to the set-up
  static constexpr float kBattleDelay = 1.0f;  // seconds from the Battle button to the battle
  static constexpr float kSnapBackTime = 0.2f; // seconds a dropped Zurling glides into its cell

  static void Describe(engine::Fields<Merging>& f);

  // Publishes the instance and takes the purchase categories from the catalogue.
  void Awake() override;
  // Sets the frame-rate target, builds the purchase buttons and starts the set-up.
  void Start() override;
  // The drag: pick-up, follow the pointer with the nearest cell lit, drop.
  void LateUpdate() override;
  void OnDestroy() override { Withdraw(this); }

  // Buys one Zurling of the category at list position CatagoryIdx (0-based): the
  // toast "Not enough coin!" when the coins fall short of its price, nothing at all
  // when the board is full, else the price is paid and a generation-1 Zurling stands
  // in the first free cell, backed up.
  void OnACategoryButtonClick(int CatagoryIdx);
  // The first cell index without a Zurling; -1 when the board is full.
  int GetAnEmpyGridIdx() const;
  // The cell index of a Zurling on the board; 0 for one that is not on it.
  int GetThisZurlingCellIdx(const Zurling* _targetZur) const;
  // Stores the battle root that the Battle button activates.
  void SetGameplayObj(engine::GameObject* gameplay);
  // Runs _CallBack once after _delay seconds of game time, unless the board is
  // deactivated or destroyed first.
  engine::TimerHandle DelayCall(std::function<void()> _CallBack, float _delay);

  // The collider under the pointer, on a ray from the main camera's near plane
  // through its far plane and on without limit; empty when nothing is hit.
  std::optional<engine::RaycastHit> GetDragObject() const;
  // The cell whose node is nearest to the Zurling (the lower index on a tie);
  // nullptr only when the board has no cells.
  GridCell* GetNerestCell(const Zurling& _targetZur) const;
  // Whether the lit cell shows green for this drag: always for the own cell or an
  // empty one, else when both Zurlings are of one category and generation.
  bool isMergable(const Zurling* _dragZur) const;
  // Applies a drop: merge, move, or glide back (see the merge rules in Merging.cpp).
  void TryMerging(Zurling* _dragZur);

  // The Battle button: on a board with at least one Zurling it stores the board,
  // shows the battle field, hands the board to the player's crowd, reports the
  // level start and starts the battle 1 s later (even though the board is hidden).
  void OnBattleButtonClick();
  // Empties the crowd and fills it with the board's Zurlings in cell order (the cells
  // are left empty) and the board's trainer, then releases it.
  void InitGameolayCult(Cult& _PlayerCult);
  // Starts the battle: the camera eases again and the level controller takes over.
  void DisEngageGameController();

  // ---- read by the tutorial, tests and tools
  const std::vector<ZurlingCategory>& AllCategories() const { return m_AllCategories; }
  const std::vector<engine::Ref<GridCell>>& AllCells() const { return m_AllCells; }
  // The purchase buttons in category order, once the first frame made them.
  const std::vector<engine::Ref<engine::Button>>& CategoryButtons() const { return m_CategoryButtons; }
  Zurling* SelectedZurling() const;
  int ZurlingCount() const { return static_cast<int>(m_AllZurlings.size()); }

 private:
  // The set-up that waits until every component of the scene had its first frame.
  void DelayedSetup();
  // Puts Zurlings back into the cells the backup names; charges and writes nothing.
  void RebuildFromBackup();
  // A new Zurling from a template, kinematic, at the middle of cell n, on the board;
  // nullptr when the template is empty or carries no Zurling.
  Zurling* PlaceNewZurling(const engine::TemplateRef& zurlingTemplate, int n);
  // The new kind's card is unlocked and the new-kind panel opened; closing it
  // makes the trainer cheer.
  void UnlockNewKind(const Zurling& zurling);
  // categoryIdx: list position; generation: the new template's index (the pair's Generation).
  void Merge(int srcIdx, int dstIdx, int categoryIdx, int generation);
  void Move(Zurling& zurling, int srcIdx, int dstIdx);
  void SnapBack(Zurling& zurling);
  void TrainerCheers() const { FireTrainerTrigger("yes"); }
  void TrainerSulks() const { FireTrainerTrigger("cry"); }
  void FireTrainerTrigger(const char* trigger) const;
  int IndexOfCell(const GridCell* cell) const;
  GridCell* CellAt(int n) const;
  void SetZurlingCell(Zurling& zurling, int n);
  void ForgetZurling(const Zurling& zurling);
  void SetCameraBlendCut(bool cut) const;

  engine::Ref<engine::GameObject> m_CategoryButtonParents;
  // The catalogue whose purchase categories the board sells.
  engine::AssetRef<Catalogue> m_Catalogue;
  // Position p holds the Zurlings whose card says Catagory p + 1.
  std::vector<ZurlingCategory> m_AllCategories;
  std::vector<engine::Ref<GridCell>> m_AllCells;
  engine::Ref<engine::Button> BattleButton;
  engine::Ref<engine::GameObject> Gameplay;
  engine::Ref<engine::GameObject> m_GamePlay_UI;
  engine::Ref<engine::GameObject> m_Merging_UI;
  // Its first child is the player's trainer model.
  engine::Ref<engine::GameObject> m_WrelHolder;
  // World height at which a dragged Zurling floats (absolute, not above the cell).
  float m_DragYOffset = 0.25f;
  // Every Zurling on the board with the index of its cell.
  std::vector<std::pair<engine::Ref<Zurling>, int>> m_AllZurlings;
  engine::Ref<Zurling> m_SelectedZurling;
  engine::Vec3 m_SelectedZurlingInitialPos{0.0f};
  engine::Ref<GridCell> previousHighlightCell;
  std::vector<engine::Ref<engine::Button>> m_CategoryButtons;
};

}  // namespace zurlings
