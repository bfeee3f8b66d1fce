/*
 * Runs a bonus panel whose slider follows a sine wave over time. Show opens it and restarts the
 * clock, Update moves the needle, and a click on either button hides the panel and raises the
 * matching event.
 */
#include "hud/BonusSlider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace zurlings {

void BonusSlider::Describe(engine::Fields<BonusSlider>& f) {
  f.Add("m_Parent", &BonusSlider::m_Parent)
      .Add("m_Slider", &BonusSlider::m_Slider)
      .Add("m_BonusMultilplayers", &BonusSlider::m_BonusMultilplayers)
      .Add("m_AllTextUI", &BonusSlider::m_AllTextUI)
      .Add("m_Claim", &BonusSlider::m_Claim)
      .Add("m_Continue", &BonusSlider::m_Continue)
      .Add("m_Speed", &BonusSlider::m_Speed)
      .Add("m_Offset", &BonusSlider::m_Offset);
}

void BonusSlider::Start() {
  DrawSpeed();
  SetPanelActive(false);
  if (engine::Button* claim = m_Claim.Get()) claim->OnClick().Add(*this, [this] { OnClaim(); });
  if (engine::Button* decline = m_Continue.Get()) decline->OnClick().Add(*this, [this] { OnDecline(); });
}

void BonusSlider::Update() {
  if (engage) return;
  m_timeCounter += engine::Application::Current().Clock().DeltaTime();
  // Maps the sine's -1 to 1 onto the slider's 0 to 1. With an offset of about 1.57 the wave starts
  // at 0.
  if (engine::Slider* slider = m_Slider.Get())
    slider->SetValue((std::sin(m_timeCounter * m_Speed - m_Offset) + 1.0f) * 0.5f);
}

void BonusSlider::Show() {
  DrawSpeed();
  engage = false;
  SetPanelActive(true);
  if (engine::Slider* slider = m_Slider.Get()) slider->SetValue(0.0f);
  m_timeCounter = 0.0f;
}

void BonusSlider::OnClaim() {
  // Hidden before the event, so a listener that calls Show again leaves the panel open.
  SetPanelActive(false);
  // Without authored multipliers a claim keeps the base reward (multiplier 1).
  int multiplier = 1;
  if (!m_BonusMultilplayers.empty()) {
    // Without a slider the value counts as 0, which picks the first multiplier.
    const float value = m_Slider ? m_Slider->Value() : 0.0f;
    const auto last = static_cast<float>(m_BonusMultilplayers.size() - 1);
    // Ceiling: the first multiplier only at exactly 0, each other one up to its own mark.
    const auto index = static_cast<size_t>(std::clamp(std::ceil(value * last), 0.0f, last));
    multiplier = m_BonusMultilplayers[index];
  }
  OnActionEvaluateBonusObserver.Raise(multiplier);
  engine::DebugLog([&] { return std::to_string(multiplier); });
}

void BonusSlider::OnDecline() {
  SetPanelActive(false);
  OnActionCanceledBonusObserver.Raise();
}

void BonusSlider::DrawSpeed() {
  // Replaces the speed read from content, in Start and again on each Show.
  m_Speed = static_cast<float>(engine::Application::Current().Rand().Range(2, 4));
}

void BonusSlider::SetPanelActive(bool active) {
  if (engine::GameObject* panel = m_Parent.Get()) panel->SetActive(active);
}

}  // namespace zurlings
