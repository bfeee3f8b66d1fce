#pragma once

#include <vector>

#include "data/PlayerCategory.h"
#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace zurlings {

// The trainer-skin browser beside the merge board: left and right through the skins,
// a locked skin as its silhouette, a select button that puts the browsed skin on the
// trainer in the board's trainer holder. Skins are unlocked by level rewards; the
// first one on every start. The worn skin is not stored: every scene load shows the
// trainer the scene holds.
class CharacterSelectionNew final : public engine::Component, public SceneInstance<CharacterSelectionNew> {
 public:
  static void Describe(engine::Fields<CharacterSelectionNew>& f);

  void Awake() override { Publish(this); }
  // Closes the browser, hooks its buttons and unlocks the first skin, and every skin
  // whose reward level the stored level index is already past.
  void Start() override;
  void OnDestroy() override { Withdraw(this); }

  // Shows the browser on the browsed skin. Bound to a button of the board's interface.
  void Open();
  void Close();
  // Brings the pictures and buttons in line with the browsed skin, first putting
  // the index back in range (a negative one to 0, a larger one wrapped).
  void SyncUI();
  // Stores skin _idx's card as unlocked; an index outside the skin list does nothing.
  void UnlockPlayer(int _idx);
  // Wears skin idx: the trainer in the holder is replaced by that skin's trainer.
  // An index outside the skin list does nothing.
  void OnACategoryButtonClick(int idx);

  // The browsed skin's index; kept between openings.
  int SelectedIdx() const { return selectedIdx; }
  int SkinCount() const { return static_cast<int>(m_AllCategories.size()); }

 private:
  void Browse(int step);

  engine::Ref<engine::GameObject> m_Parent;
  std::vector<PlayerCategory> m_AllCategories;
  engine::Ref<engine::Button> m_CrossBtn;
  engine::Ref<engine::Button> m_GoLeftBtn;
  engine::Ref<engine::Button> m_GoRightBtn;
  engine::Ref<engine::Button> m_SelectedBtn;
  engine::Ref<engine::GameObject> m_WrelHolder;
  engine::Ref<engine::Image> m_DisplayImg;
  engine::Ref<engine::Image> m_Siloet;
  int selectedIdx = 0;
};

}  // namespace zurlings
