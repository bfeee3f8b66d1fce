#pragma once

#include <string>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSetup.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "support/TestApp.h"

namespace camera_testing {

// An application whose scenes have the camera system, with helpers for rigs and
// the main camera.
class CameraTestScene {
 public:
  CameraTestScene() {
    engine::InstallCameraSystem(t.App());
    t.App().LoadEmptyScene();
  }

  engine::Scene& Scene() { return t.Scene(); }
  engine::CameraSystem& System() { return *t.Scene().GetSystem<engine::CameraSystem>(); }

  // A rig on a new object at position; inactive until the test activates it when asked.
  engine::VirtualCamera* AddRig(const std::string& name, engine::Vec3 position = engine::Vec3(0.0f),
                                bool active = true) {
    engine::GameObject* o = t.Scene().CreateObject(name);
    o->SetPosition(position);
    o->SetActive(active);
    return o->AddComponent<engine::VirtualCamera>();
  }

  // The main camera object with a Camera and a CameraBrain.
  engine::CameraBrain* AddBrain(engine::CameraBlendStyle style, float blendTime) {
    engine::GameObject* o = t.Scene().CreateObject("Main Camera");
    o->AddComponent<engine::Camera>();
    auto* brain = o->AddComponent<engine::CameraBrain>();
    brain->SetDefaultBlend(style);
    brain->SetBlendTime(blendTime);
    return brain;
  }

  void Frames(int count, float dt) { t.Frames(count, dt); }

  testing_support::TestApp t;
};

}  // namespace camera_testing
