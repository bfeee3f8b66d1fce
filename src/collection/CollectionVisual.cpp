/*
 * Displays one card and reports to its listeners, without knowing the kind it stands for. The
 * setters push values into whichever parts are present, while the button click and OnEnable are
 * passed on as events, so the owner decides what to show and when.
 */
#include "collection/CollectionVisual.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zurlings {

void CollectionVisual::Describe(engine::Fields<CollectionVisual>& f) {
  f.Add("m_AlBgs", &CollectionVisual::m_AlBgs)
      .Add("m_Display", &CollectionVisual::m_Display)
      .Add("m_Siloet", &CollectionVisual::m_Siloet)
      .Add("m_NameTxt", &CollectionVisual::m_NameTxt)
      .Add("m_LevelTxt", &CollectionVisual::m_LevelTxt)
      .Add("m_Locked", &CollectionVisual::m_Locked)
      .Add("m_Unlocked", &CollectionVisual::m_Unlocked);
}

void CollectionVisual::Start() {
  // Only a button on the card's own object is looked for; without one the click event is not
  // raised from here.
  if (engine::Button* button = Owner().GetComponent<engine::Button>())
    button->OnClick().Add(*this, [this] { OnCardClickObserver.Raise(); });
}

// Raised on every activation; a listener added after the first one hears only the later ones.
void CollectionVisual::OnEnable() { OnCardVisibleObserver.Raise(); }

void CollectionVisual::SetIsLocked(bool locked) {
  // The flag is kept even if neither face is present, so IsLocked still answers with the last
  // value set.
  _isLocked = locked;
  if (engine::GameObject* face = m_Locked.Get()) face->SetActive(locked);
  if (engine::GameObject* face = m_Unlocked.Get()) face->SetActive(!locked);
}

void CollectionVisual::SetDisplay(const engine::Sprite& sprite) {
  if (engine::Image* image = m_Display.Get()) image->SetSprite(sprite);
}

void CollectionVisual::SetSiloet(const engine::Sprite& sprite) {
  if (engine::Image* image = m_Siloet.Get()) image->SetSprite(sprite);
}

void CollectionVisual::SetCardName(const std::string& name) {
  if (engine::Text* label = m_NameTxt.Get()) label->SetText(name);
}

void CollectionVisual::SetGeneration(int value) {
  // Leaves at most one background on. With four backgrounds, value 2 shows index 2 and hides 0, 1
  // and 3; value 4 hides them all, yet the label still reads "Level 4".
  for (size_t i = 0; i < m_AlBgs.size(); ++i)
    if (engine::GameObject* bg = m_AlBgs[i].Get()) bg->SetActive(static_cast<int>(i) == value);
  if (engine::Text* label = m_LevelTxt.Get()) label->SetText("Level " + std::to_string(value));
}

}  // namespace zurlings
