/*
 * Switches a cell's looks, passes on its two events and keeps its entry in the key-value store.
 * The backup functions are static and work from the index alone, so they need no live cell. An
 * entry is a pair of keys, written together and deleted together.
 */
#include "merge/GridCell.h"

#include "characters/Zurling.h"
#include "data/StoredKeys.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"

namespace zurlings {

namespace {
void Show(const engine::Ref<engine::GameObject>& look, bool active) {
  if (engine::GameObject* o = look.Get()) o->SetActive(active);
}
// Absence is tested first because a stored 0 is a valid index, the first category or Zurling, and
// must differ from no entry.
int ReadOrNone(const std::string& key) {
  const engine::KeyValueStore& store = engine::Application::Current().Store();
  return store.HasKey(key) ? store.GetInt(key) : -1;
}
}  // namespace

void GridCell::Describe(engine::Fields<GridCell>& f) {
  f.Add("NormalCell", &GridCell::NormalCell)
      .Add("HighlightedCell", &GridCell::HighlightedCell)
      .Add("HighlightedGreenCell", &GridCell::HighlightedGreenCell);
}

void GridCell::Start() { Highlight(false, false); }

void GridCell::Highlight(bool IsHighlight, bool showGreen) {
  // The three conditions exclude one another: (true, true) lights only green, (true, false) only
  // the plain lit look, and (false, true) still shows normal because showGreen counts only when
  // lit.
  Show(NormalCell, !IsHighlight);
  Show(HighlightedCell, IsHighlight && !showGreen);
  Show(HighlightedGreenCell, IsHighlight && showGreen);
}

void GridCell::BackUpZurling(int cellidx, int CategoryIdx, int _zurlingIdx) {
  engine::KeyValueStore& store = engine::Application::Current().Store();
  store.SetInt(StoredKeys::CellCategoryKey(cellidx), CategoryIdx);
  store.SetInt(StoredKeys::CellZurlingKey(cellidx), _zurlingIdx);
}

void GridCell::ResetBackup(int cellidx) {
  engine::KeyValueStore& store = engine::Application::Current().Store();
  store.DeleteKey(StoredKeys::CellCategoryKey(cellidx));
  store.DeleteKey(StoredKeys::CellZurlingKey(cellidx));
}

int GridCell::GetCategory(int cellidx) { return ReadOrNone(StoredKeys::CellCategoryKey(cellidx)); }

int GridCell::GetZurlingIdx(int cellidx) { return ReadOrNone(StoredKeys::CellZurlingKey(cellidx)); }

// Half an entry counts as none, so a category without its Zurling index is not offered for
// rebuilding.
bool GridCell::HasBackup(int cellidx) {
  const engine::KeyValueStore& store = engine::Application::Current().Store();
  return store.HasKey(StoredKeys::CellCategoryKey(cellidx)) && store.HasKey(StoredKeys::CellZurlingKey(cellidx));
}

void GridCell::BroadcastNewZurlingAdded(int _idx, zurlings::Zurling& _zurling) {
  OnZurlingAddedObserver.Raise(_idx, _zurling);
}

void GridCell::BroadcastZurlingMerged(int _idx, zurlings::Zurling& _zurling) {
  OnZurlingMergeedObserver.Raise(_idx, _zurling);
}

}  // namespace zurlings
