/*
 * Bobs a ball's visible part on a sine wave and tells others when the ball is taken. Start draws a
 * random phase and registers with the indicator handler; Update computes the height from the
 * clock, that phase and the global speed and spread. SetIsCollected raises the event and removes
 * the indicator, but leaves Animate as it is.
 */
#include "crowd/Ball.h"

#include <cmath>

#include "hud/ObjectIndicatorHandler.h"
#include "level/GlobalParameters.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/navigation/NavMeshModifier.h"

namespace zurlings {

namespace {
// Bounds of the bobbing phase drawn per ball (whole numbers, upper bound exclusive).
constexpr int kOffsetMin = 100;
// The largest phase drawn is therefore 4999.
constexpr int kOffsetEnd = 5000;
}  // namespace

void Ball::Describe(engine::Fields<Ball>& f) { f.Add("m_BallFiew", &Ball::m_BallFiew).Add("Animate", &Ball::Animate); }

void Ball::Start() {
  // Added to the clock as seconds, so balls created together bob out of step.
  m_RandomOffset = static_cast<float>(engine::Application::Current().Rand().Range(kOffsetMin, kOffsetEnd));
  if (engine::GameObject* first = Owner().GetChild(0)) {
    engine::NavMeshModifier* modifier = first->GetComponent<engine::NavMeshModifier>();
    // A modifier already on the child is reused, so it never gets a second one here.
    if (!modifier) modifier = first->AddComponent<engine::NavMeshModifier>();
    modifier->SetIgnoreFromBuild(true);
  }
  if (ObjectIndicatorHandler* indicators = ObjectIndicatorHandler::Instance()) indicators->SubscribeBall(*this);
}

void Ball::Update() {
  if (!Animate) return;
  engine::GameObject* view = m_BallFiew.Get();
  const GlobalParameters* globals = GlobalParameters::Instance();
  if (!view || !globals) return;
  const double t = engine::Application::Current().Clock().TimeSinceStart() + static_cast<double>(m_RandomOffset);
  // The height stays within the spread on either side of zero: with speed 2 and spread 0.5 it runs
  // from -0.5 to 0.5 and repeats about every 3.14 seconds.
  const float height = static_cast<float>(std::sin(t * static_cast<double>(globals->BallAnimateSpeed))) * globals->BallAnimateSpread;
  view->SetLocalPosition(engine::Vec3(0.0f, height, 0.0f));
}

void Ball::SetIsCollected(bool collected) {
  // Stored before the event is raised, so listeners already see the ball as collected.
  _isBallCollected = collected;
  if (!collected) return;
  OnBallCollected.Raise(*this);
  if (ObjectIndicatorHandler* indicators = ObjectIndicatorHandler::Instance()) indicators->UnsubscribeBall(*this);
}

void Ball::ResetBallVis() {
  // Lasts only while Animate is off; otherwise the next Update sets the height again.
  if (engine::GameObject* view = m_BallFiew.Get()) view->SetLocalPosition(engine::Vec3(0.0f));
}

}  // namespace zurlings
