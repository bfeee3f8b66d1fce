/*
 * Keeps the enabled rigs, cameras and brains in lists ordered by when they were enabled, and after
 * LateUpdate hands the live rig to the brains. Components enter and leave the lists from their
 * OnEnable and OnDisable. Entries are Refs that may yield null, so readers test what Get returns.
 */
#include "platform/camera/CameraSystem.h"

#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

namespace engine {

void CameraSystem::RigEnabled(VirtualCamera& rig) {
  // Erasing first prevents duplicates and moves a rig that is enabled again to the end, where
  // LiveRig looks first.
  std::erase(m_Rigs, &rig);
  m_Rigs.emplace_back(&rig);
}

void CameraSystem::RigDisabled(VirtualCamera& rig) { std::erase(m_Rigs, &rig); }

VirtualCamera* CameraSystem::LiveRig() const {
  // With A, B and C enabled in turn, C is live; disabling C hands back to B.
  for (auto it = m_Rigs.rbegin(); it != m_Rigs.rend(); ++it)
    if (VirtualCamera* rig = it->Get()) return rig;
  return nullptr;
}

void CameraSystem::CameraEnabled(Camera& camera) {
  std::erase(m_Cameras, &camera);
  m_Cameras.emplace_back(&camera);
}

void CameraSystem::CameraDisabled(Camera& camera) { std::erase(m_Cameras, &camera); }

Camera* CameraSystem::MainCamera() const {
  for (const Ref<Camera>& ref : m_Cameras)
    if (Camera* camera = ref.Get(); camera && camera->IsMain()) return camera;
  return nullptr;
}

void CameraSystem::BrainEnabled(CameraBrain& brain) {
  std::erase(m_Brains, &brain);
  m_Brains.emplace_back(&brain);
}

void CameraSystem::BrainDisabled(CameraBrain& brain) { std::erase(m_Brains, &brain); }

void CameraSystem::AfterLateUpdate(float dt) {
  VirtualCamera* live = LiveRig();
  // Taken first: a brain may be disabled meanwhile. Kept between frames only so that
  // taking them does not allocate.
  m_TakenBrains.assign(m_Brains.begin(), m_Brains.end());
  for (const Ref<CameraBrain>& brain : m_TakenBrains)
    if (CameraBrain* b = brain.Get()) b->UpdateCamera(live, dt);
}

}  // namespace engine
