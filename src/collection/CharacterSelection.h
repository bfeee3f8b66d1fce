#pragma once

#include <vector>

#include "data/PlayerCategory.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace zurlings {

// The older trainer picker: one button per skin, every skin offered whether it is
// unlocked or not. Kept for scenes that carry it; the game's scene uses the skin
// browser (CharacterSelectionNew).
class CharacterSelection final : public engine::Component {
 public:
  static void Describe(engine::Fields<CharacterSelection>& f);

  // Hides the picker and builds one button per skin.
  void Start() override;

  void Open();
  void Close();
  // Wears skin idx, as the skin browser does; an index outside the list does nothing.
  void OnACategoryButtonClick(int idx);

 private:
  engine::Ref<engine::GameObject> m_Parent;
  engine::Ref<engine::GameObject> m_CategoryButtonsParent;
  std::vector<PlayerCategory> m_AllCategories;
  engine::Ref<engine::Button> m_ShowButton;
  engine::Ref<engine::Button> m_HideButton;
  engine::Ref<engine::GameObject> m_WrelHolder;
};

}  // namespace zurlings
