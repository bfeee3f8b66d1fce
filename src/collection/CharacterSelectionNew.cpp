/*
 * Browses the trainer skins one at a time around a single shared index. The arrow buttons change
 * that index through Browse, and SyncUI then brings it into range and derives the pictures and
 * buttons from the skin's card, its lock state and the trainer now worn. Selecting passes the
 * index to WearSkin and closes the browser. Lock state lives with the cards, so Start can settle
 * the unlocks before the browser is first opened.
 */
#include "collection/CharacterSelectionNew.h"

#include <string>

#include "collection/SkinRewards.h"
#include "collection/TrainerSkin.h"
#include "data/CardData.h"
#include "level/LevelLoader.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace zurlings {

namespace {

// Switches the component's whole object on or off; null is accepted, so callers can pass
// references that resolve to nothing.
void SetShown(engine::Component* component, bool shown) {
  if (component) component->Owner().SetActive(shown);
}

}  // namespace

void CharacterSelectionNew::Describe(engine::Fields<CharacterSelectionNew>& f) {
  f.Add("m_Parent", &CharacterSelectionNew::m_Parent)
      .Add("m_AllCategories", &CharacterSelectionNew::m_AllCategories)
      .Add("m_CrossBtn", &CharacterSelectionNew::m_CrossBtn)
      .Add("m_GoLeftBtn", &CharacterSelectionNew::m_GoLeftBtn)
      .Add("m_GoRightBtn", &CharacterSelectionNew::m_GoRightBtn)
      .Add("m_SelectedBtn", &CharacterSelectionNew::m_SelectedBtn)
      .Add("m_WrelHolder", &CharacterSelectionNew::m_WrelHolder)
      .Add("m_DisplayImg", &CharacterSelectionNew::m_DisplayImg)
      .Add("m_Siloet", &CharacterSelectionNew::m_Siloet)
      .Method("Open", &CharacterSelectionNew::Open)
      .Method("Close", &CharacterSelectionNew::Close);
}

void CharacterSelectionNew::Start() {
  Close();
  if (engine::Button* cross = m_CrossBtn.Get()) cross->OnClick().Add(*this, [this] { Close(); });
  if (engine::Button* select = m_SelectedBtn.Get())
    select->OnClick().Add(*this, [this] {
      // The index is read at the click, not when the handler is hooked, so the skin browsed at
      // that moment is worn.
      OnACategoryButtonClick(selectedIdx);
      Close();
    });
  if (engine::Button* left = m_GoLeftBtn.Get()) left->OnClick().Add(*this, [this] { Browse(-1); });
  if (engine::Button* right = m_GoRightBtn.Get()) right->OnClick().Add(*this, [this] { Browse(+1); });

  UnlockPlayer(0);
  // A reward stored nowhere but in a passed level index is given now, so a win
  // whose unlock was never stored keeps its skin.
  const int reached = LevelLoader::RawLevelIdx();
  // Strictly greater, since the stored index names the level still to be won: at 5 the first
  // reward is not yet due, at 6 it is. An index of 11 unlocks skins 1 and 2 but not 3.
  for (const SkinReward& reward : kSkinRewards)
    if (reached > reward.levelIdx) UnlockPlayer(reward.skinIndex);
}

void CharacterSelectionNew::Open() {
  if (engine::GameObject* parent = m_Parent.Get()) parent->SetActive(true);
  // Locks and the worn trainer may have changed while the browser was closed, so everything is
  // derived again on opening.
  SyncUI();
}

void CharacterSelectionNew::Close() {
  if (engine::GameObject* parent = m_Parent.Get()) parent->SetActive(false);
}

void CharacterSelectionNew::Browse(int step) {
  // May leave the range for a moment; SyncUI corrects it before the index is used on the list.
  selectedIdx += step;
  SyncUI();
}

void CharacterSelectionNew::SyncUI() {
  const int count = SkinCount();
  if (count == 0) return;
  // With four skins, -1 becomes 0 and 4 wraps to 0, while 3 stays. The empty list has to be turned
  // away first, as the remainder by zero is undefined.
  selectedIdx = selectedIdx < 0 ? 0 : selectedIdx % count;

  const CardData* card = SkinCard(m_AllCategories[static_cast<size_t>(selectedIdx)]);
  // A skin without a card counts as locked: it can't be selected, and the silhouette picture keeps
  // the sprite it had before.
  const bool locked = !card || card->IsLocked();
  if (card) {
    if (engine::Image* display = m_DisplayImg.Get(); display && card->Logo.IsSet()) display->SetSprite(card->Logo);
    if (engine::Image* outline = m_Siloet.Get()) outline->SetSprite(card->Silhouette);
  }
  SetShown(m_Siloet.Get(), locked);
  SetShown(m_DisplayImg.Get(), !locked);

  const engine::GameObject* holder = m_WrelHolder.Get();
  const CardData* worn = holder ? WornCard(*holder) : nullptr;
  // Compared by name, so two card objects with the same name count as the same skin.
  const bool wornNow = card && worn && worn->Name == card->Name;
  SetShown(m_SelectedBtn.Get(), !locked && !wornNow);
  // Each arrow is hidden at its end of the list, so the arrows themselves never step past the
  // first or last skin.
  SetShown(m_GoLeftBtn.Get(), selectedIdx != 0);
  SetShown(m_GoRightBtn.Get(), selectedIdx + 1 != count);
}

void CharacterSelectionNew::UnlockPlayer(int _idx) {
  if (_idx < 0 || _idx >= SkinCount()) return;
  const CardData* card = SkinCard(m_AllCategories[static_cast<size_t>(_idx)]);
  if (!card) return;
  // Only a real change from locked to unlocked is logged; the unlocked state is written either
  // way, which makes repeated calls on every start harmless to the log.
  if (card->IsLocked()) engine::DebugLog([&] { return "Trainer skin " + card->Name + " unlocked"; });
  card->SetIsLocked(false);
}

void CharacterSelectionNew::OnACategoryButtonClick(int idx) {
  engine::GameObject* holder = m_WrelHolder.Get();
  if (!holder || idx < 0 || idx >= SkinCount()) return;
  WearSkin(*holder, m_AllCategories[static_cast<size_t>(idx)]);
}

}  // namespace zurlings
