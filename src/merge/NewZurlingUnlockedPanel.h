#pragma once

#include <functional>
#include <vector>

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Tweens.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace zurlings {

struct ZurlingData;

// The pop-up the merge board shows when a purchase or a merge makes a Zurling kind
// for the first time: the kind's picture on the background of its category, its
// name, health and attack damage, and a Continue button that closes it.
class NewZurlingUnlockedPanel final : public engine::Component, public SceneInstance<NewZurlingUnlockedPanel> {
 public:
  static void Describe(engine::Fields<NewZurlingUnlockedPanel>& f);

  void Awake() override { Publish(this); }
  // Hides the panel and hooks Continue.
  void Start() override;
  void OnDestroy() override;

  // Opens the panel for the kind m_Zurling (again, if it is open: it refreshes and
  // pops up anew). The pop-up body scales from 0.01 to 1 in 0.5 s.
  void Show(const ZurlingData& m_Zurling);

  // Run once when the panel is closed, then cleared. Assigned, not added to: the
  // last callback set before Continue is the one that runs.
  std::function<void()> OnPanelCloseObservers;

 private:
  void Close();

  engine::Ref<engine::GameObject> m_Parent;
  engine::Ref<engine::Image> m_DisplayImg;
  engine::Ref<engine::Button> m_ContinueButton;
  // Entry i is the background of category i + 1.
  std::vector<engine::Ref<engine::GameObject>> m_Bgs;
  engine::Ref<engine::Text> m_ZurlingName;
  engine::Ref<engine::Text> m_AttackDamageTxt;
  engine::Ref<engine::Text> m_AttackHealthTxt;
  engine::Tween m_PopUp;
};

}  // namespace zurlings
