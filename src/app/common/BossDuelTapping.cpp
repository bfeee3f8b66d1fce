#include "app/common/BossDuelTapping.h"

#include <algorithm>

#include "level/GameController.h"
#include "platform/camera/Screen.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"

namespace zurlings {

namespace {
constexpr float kSlowestTapsPerSecond = 0.01f;
// Where the thumb taps, as a fraction of the screen: the middle, below the duel's labels.
constexpr engine::Vec2 kTapPlace{0.5f, 0.4f};
}  // namespace

BossDuelTapping::BossDuelTapping(float tapsPerSecond)
    : m_Interval(1.0f / std::max(tapsPerSecond, kSlowestTapsPerSecond)) {}

bool BossDuelTapping::DuelOpen() {
  const GameController* controller = GameController::Instance();
  return controller && controller->IsInBossFight() && !controller->IsBossFightInputHeld();
}

bool BossDuelTapping::Act(engine::Application& app, float dt) {
  if (!DuelOpen()) {
    m_Due = 0.0f;
    return false;
  }
  engine::Input& input = app.GetInput();
  m_Due -= dt;
  // A press needs the finger lifted the frame before (by a tap or a drag that was
  // going on when the duel opened), or it is no new touch.
  const bool press = m_Due <= 0.0f && !input.PointerHeld();
  if (press) {
    m_Due = std::max(m_Due + m_Interval, 0.0f);
    ++m_Taps;
  }
  input.FeedPointer(app.Service<engine::Screen>().Size() * kTapPlace, press);
  return true;
}

}  // namespace zurlings
