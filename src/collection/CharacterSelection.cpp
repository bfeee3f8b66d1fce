/*
 * Drives a picker panel whose buttons are made from the skin list. Start hides the panel, replaces
 * whatever the button parent held with one button per list entry, and hooks the show and hide
 * buttons. A click then carries its entry's index to OnACategoryButtonClick, which hands that skin
 * and the holder to WearSkin.
 */
#include "collection/CharacterSelection.h"

#include "collection/TrainerSkin.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"

namespace zurlings {

void CharacterSelection::Describe(engine::Fields<CharacterSelection>& f) {
  f.Add("m_Parent", &CharacterSelection::m_Parent)
      .Add("m_CategoryButtonsParent", &CharacterSelection::m_CategoryButtonsParent)
      .Add("m_AllCategories", &CharacterSelection::m_AllCategories)
      .Add("m_ShowButton", &CharacterSelection::m_ShowButton)
      .Add("m_HideButton", &CharacterSelection::m_HideButton)
      .Add("m_WrelHolder", &CharacterSelection::m_WrelHolder)
      .Method("Open", &CharacterSelection::Open)
      .Method("Close", &CharacterSelection::Close);
}

void CharacterSelection::Start() {
  Close();
  if (engine::GameObject* buttons = m_CategoryButtonsParent.Get()) {
    // Counts down because each child leaves the parent at once: with three children it removes 2,
    // 1, 0, whereas counting up would skip some.
    for (size_t i = buttons->ChildCount(); i-- > 0;) GetScene().DestroyImmediate(buttons->GetChild(i));
    for (size_t i = 0; i < m_AllCategories.size(); ++i) {
      engine::GameObject* made = GetScene().Instantiate(m_AllCategories[i].ButtonPrefabs, buttons);
      engine::Button* button = made ? made->GetComponent<engine::Button>() : nullptr;
      // A copy made for each button, so the handler keeps its own list position after the loop has
      // moved on.
      const int idx = static_cast<int>(i);
      if (button) button->OnClick().Add(*this, [this, idx] { OnACategoryButtonClick(idx); });
    }
  }
  if (engine::Button* show = m_ShowButton.Get()) show->OnClick().Add(*this, [this] { Open(); });
  if (engine::Button* hide = m_HideButton.Get()) hide->OnClick().Add(*this, [this] { Close(); });
}

void CharacterSelection::Open() {
  if (engine::GameObject* parent = m_Parent.Get()) parent->SetActive(true);
}

void CharacterSelection::Close() {
  if (engine::GameObject* parent = m_Parent.Get()) parent->SetActive(false);
}

void CharacterSelection::OnACategoryButtonClick(int idx) {
  engine::GameObject* holder = m_WrelHolder.Get();
  // With four skins only 0 to 3 pass; the sign is tested before the cast to an unsigned type.
  if (!holder || idx < 0 || static_cast<size_t>(idx) >= m_AllCategories.size()) return;
  WearSkin(*holder, m_AllCategories[static_cast<size_t>(idx)]);
}

}  // namespace zurlings
