/*
 * Shows and closes the pop-up for a newly made kind. Show fills picture, background and labels
 * from the card and restarts the single tween held in m_PopUp. Close, reached through the Continue
 * listener added in Start, hides the panel before it runs the stored callback.
 */
#include "merge/NewZurlingUnlockedPanel.h"

#include <string>
#include <utility>

#include "data/ZurlingData.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zurlings {

namespace {

constexpr float kPopUpStartScale = 0.01f;
constexpr float kPopUpSeconds = 0.5f;

// An unassigned label is skipped, so the rest of the panel still fills in.
void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

}  // namespace

void NewZurlingUnlockedPanel::Describe(engine::Fields<NewZurlingUnlockedPanel>& f) {
  f.Add("m_Parent", &NewZurlingUnlockedPanel::m_Parent)
      .Add("m_DisplayImg", &NewZurlingUnlockedPanel::m_DisplayImg)
      .Add("m_ContinueButton", &NewZurlingUnlockedPanel::m_ContinueButton)
      .Add("m_Bgs", &NewZurlingUnlockedPanel::m_Bgs)
      .Add("m_ZurlingName", &NewZurlingUnlockedPanel::m_ZurlingName)
      .Add("m_AttackDamageTxt", &NewZurlingUnlockedPanel::m_AttackDamageTxt)
      .Add("m_AttackHealthTxt", &NewZurlingUnlockedPanel::m_AttackHealthTxt);
}

// Hides the panel unconditionally, so a Show made before this runs would be undone.
void NewZurlingUnlockedPanel::Start() {
  if (engine::GameObject* parent = m_Parent.Get()) parent->SetActive(false);
  if (engine::Button* proceed = m_ContinueButton.Get()) proceed->OnClick().Add(*this, [this] { Close(); });
}

void NewZurlingUnlockedPanel::OnDestroy() {
  m_PopUp.Kill();
  Withdraw(this);
}

void NewZurlingUnlockedPanel::Show(const ZurlingData& m_Zurling) {
  const CardData& card = m_Zurling.CardInfo;
  engine::GameObject* parent = m_Parent.Get();
  if (parent) parent->SetActive(true);
  if (engine::Image* display = m_DisplayImg.Get()) display->SetSprite(card.Logo);

  // Reopening within the 0.5 s would otherwise leave two tweens driving the same scale.
  m_PopUp.Kill();
  if (engine::GameObject* body = parent ? parent->GetChild(0) : nullptr) {
    body->SetLocalScale(engine::Vec3(kPopUpStartScale));
    m_PopUp = GetScene().Tweens().Scale(*body, 1.0f, kPopUpSeconds);
    // OutBack overshoots the full size briefly before settling on it.
    m_PopUp.SetEase(engine::Ease::OutBack);
  }

  // Catagory 2 turns on entry 1 and turns the others off; a category beyond the list leaves no
  // background on.
  for (size_t i = 0; i < m_Bgs.size(); ++i)
    if (engine::GameObject* bg = m_Bgs[i].Get()) bg->SetActive(card.Catagory == static_cast<int>(i) + 1);

  SetLabel(m_ZurlingName, card.Name);
  SetLabel(m_AttackHealthTxt, std::to_string(card.Health));
  SetLabel(m_AttackDamageTxt, std::to_string(card.AttackDamage));
}

void NewZurlingUnlockedPanel::Close() {
  if (engine::GameObject* parent = m_Parent.Get()) parent->SetActive(false);
  // Taken out first, so a callback that sets a new one keeps it.
  std::function<void()> closed = std::move(OnPanelCloseObservers);
  // A moved-from std::function has an unspecified state, so only this reset ensures that a second
  // close runs nothing.
  OnPanelCloseObservers = nullptr;
  if (closed) closed();
}

}  // namespace zurlings
