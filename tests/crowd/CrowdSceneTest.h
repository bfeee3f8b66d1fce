#pragma once

#include <gtest/gtest.h>

#include "characters/Player.h"
#include "characters/Zurling.h"
#include "crowd/Cult.h"
#include "level/GameController.h"
#include "level/GlobalParameters.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Input.h"
#include "support/GameSceneTest.h"

namespace testing_support {

// The game's scene with the battle started, driven one physics step per frame
// (frames of exactly one step), with the pointer fed before each frame.
class CrowdSceneTest : public GameSceneTest {
 protected:
  static constexpr float kStep = 0.02f;

  // Loads the scene, presses Battle and runs until the battle started; then lines
  // frames up with physics steps.
  void StartCrowdBattle() {
    LoadGame();
    StartBattle();
    Steps(1);
  }

  zurlings::Cult& PlayerCult() {
    zurlings::Cult* crowd = zurlings::GameController::Instance()->PlayerCult();
    if (!crowd) throw std::runtime_error("no player's crowd");
    return *crowd;
  }
  zurlings::GlobalParameters& Globals() { return *zurlings::GlobalParameters::Instance(); }

  // Runs count frames of one physics step each, with the pointer held at pointer
  // (pixels) or released when none is given.
  void Steps(int count, std::optional<engine::Vec2> pointer = std::nullopt) {
    for (int i = 0; i < count; ++i) {
      engine::Input& input = App().GetInput();
      input.BeginFrame();
      input.FeedPointer(pointer.value_or(input.PointerPosition()), pointer.has_value());
      App().Frame(kStep);
    }
  }
  // Seconds of one-step frames with the pointer released.
  void Wait(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

  // Puts the main camera at a fixed rotation (Euler degrees) and keeps it there.
  void FixMainCamera(engine::Vec3 euler) {
    engine::Camera* camera = engine::Camera::Main(Scene());
    ASSERT_NE(camera, nullptr);
    if (auto* brain = camera->Owner().GetComponent<engine::CameraBrain>()) brain->SetEnabled(false);
    camera->Owner().SetEulerAngles(euler);
  }
};

}  // namespace testing_support
