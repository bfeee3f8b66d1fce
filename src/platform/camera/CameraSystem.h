#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"

namespace engine {

class Camera;
class CameraBrain;
class VirtualCamera;

// The scene's camera service: knows which rigs and cameras are enabled, in the
// order they were enabled, and after every LateUpdate lets each camera brain place
// its camera.
class CameraSystem : public SceneSystem {
 public:
  // Called by rigs as they are enabled and disabled; a re-enabled rig becomes live again.
  void RigEnabled(VirtualCamera& rig);
  void RigDisabled(VirtualCamera& rig);
  // The rig enabled most recently that is still enabled; nullptr when none.
  VirtualCamera* LiveRig() const;

  // Called by cameras as they are enabled and disabled.
  void CameraEnabled(Camera& camera);
  void CameraDisabled(Camera& camera);
  // The first enabled camera marked main, in the order they were enabled; nullptr when none.
  Camera* MainCamera() const;

  // Called by brains as they are enabled and disabled.
  void BrainEnabled(CameraBrain& brain);
  void BrainDisabled(CameraBrain& brain);

  void AfterLateUpdate(float dt) override;

 private:
  std::vector<Ref<VirtualCamera>> m_Rigs;  // oldest first; the live rig is the last live entry
  std::vector<Ref<Camera>> m_Cameras;
  std::vector<Ref<CameraBrain>> m_Brains;
  std::vector<Ref<CameraBrain>> m_TakenBrains;  // m_Brains as AfterLateUpdate began
};

}  // namespace engine
