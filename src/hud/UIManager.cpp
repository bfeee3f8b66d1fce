/*
 * Gives other code access to the result screen's widgets and switches the result backdrop as one
 * group. The getters read their reference at the time of the call, so callers must expect null for
 * a widget that is not there. Start and SetShowBG skip absent widgets, and neither touches the win
 * and lose panels or the Continue button.
 */
#include "hud/UIManager.h"

#include "hud/BonusSlider.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zurlings {

void UIManager::Describe(engine::Fields<UIManager>& f) {
  f.Add("m_WinObj", &UIManager::m_WinObj)
      .Add("m_LoseObj", &UIManager::m_LoseObj)
      .Add("m_ContinueButton", &UIManager::m_ContinueButton)
      .Add("m_BonusSlider", &UIManager::m_BonusSlider)
      .Add("m_CoinEarned", &UIManager::m_CoinEarned)
      .Add("m_GameplayUiBG", &UIManager::m_GameplayUiBG)
      .Add("m_Glow", &UIManager::m_Glow)
      .Add("m_Star", &UIManager::m_Star)
      .Add("m_Taptap", &UIManager::m_Taptap);
}

void UIManager::Start() {
  SetShowBG(false);
  if (engine::GameObject* prompt = m_Taptap.Get()) prompt->SetActive(false);
}

engine::GameObject* UIManager::WinObj() const { return m_WinObj.Get(); }
engine::GameObject* UIManager::LoseObj() const { return m_LoseObj.Get(); }
engine::Button* UIManager::Continue() const { return m_ContinueButton.Get(); }
// Inside the class the name BonusSlider means this method, so the header has to qualify the type;
// here the return type is still looked up in the namespace.
BonusSlider* UIManager::BonusSlider() const { return m_BonusSlider.Get(); }
engine::Text* UIManager::CoinEarned() const { return m_CoinEarned.Get(); }
engine::GameObject* UIManager::TapTap() const { return m_Taptap.Get(); }

void UIManager::SetShowBG(bool show) {
  if (engine::Image* backdrop = m_GameplayUiBG.Get()) backdrop->SetEnabled(show);
  if (engine::GameObject* glow = m_Glow.Get()) glow->SetActive(show);
  if (engine::GameObject* star = m_Star.Get()) star->SetActive(show);
  // The label's parent is switched, so whatever sits beside the label goes with it; a label
  // without a parent is left as it is.
  if (engine::Text* label = m_CoinEarned.Get())
    if (engine::GameObject* group = label->Owner().Parent()) group->SetActive(show);
}

}  // namespace zurlings
