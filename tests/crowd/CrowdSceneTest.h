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
#include "platform/content/AssetLoader.h"
#include "support/GameSceneTest.h"

namespace testing_support {

// The game's scene with the battle started, driven one physics step per frame
// (frames of exactly one step), with the pointer fed before each frame.
class CrowdSceneTest : public GameSceneTest {
 protected:
  static constexpr float kStep = 0.02f;

  // Loads the scene (without the level's content unless asked for), presses Battle on
  // a board of three Zurlings of the first kind and runs until the battle started;
  // then lines frames up with physics steps.
  void StartCrowdBattle(bool withLevelContent = false) {
    LoadGame();
    if (!withLevelContent) {
      ClearLevelContent();
      // Without a rival the crowd watch would end the level at once: one waits far away.
      zurlings::Cult& far = *Place("crowds/RivalCult", engine::Vec3(40.0f, 0.0f, 40.0f)).GetComponent<zurlings::Cult>();
      far.AddZurling(*Place("characters/zurlings/Sprout", engine::Vec3(40.0f, 0.0f, 38.0f)).GetComponent<zurlings::Zurling>(),
                     true);
    }
    StartBattle(3);
    Steps(1);
  }

  // A copy of a template placed at a world position.
  engine::GameObject& Place(const std::string& path, engine::Vec3 at, engine::Vec3 euler = engine::Vec3(0.0f)) {
    engine::GameObject* placed =
        Scene().Instantiate(App().Assets().LoadTemplate(path), at, engine::EulerDegrees(euler));
    if (!placed) throw std::runtime_error("cannot place " + path);
    return *placed;
  }
  // A point beside the player's crowd's root, on the ground (x, z relative to the root).
  engine::Vec3 BesidePlayer(float x, float z, float y = -0.2f) {
    const engine::Vec3 root = PlayerCult().Owner().Position();
    return engine::Vec3(root.x + x, y, root.z + z);
  }
  // Runs one-step frames until done() holds, at most seconds; true when it held.
  template <class F>
  bool StepUntil(F&& done, float seconds) {
    for (float t = 0.0f; t < seconds; t += kStep) {
      if (done()) return true;
      Steps(1);
    }
    return done();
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
