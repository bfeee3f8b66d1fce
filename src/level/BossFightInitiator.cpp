/*
 * Opens a boss arena as a timed sequence: the shot's camera object goes on, the block sinks after
 * a delay, and OnArenaOpen turns the shot off and calls back. A tween on the block drives the
 * timing, or a plain timed call of equal length when there is no block. Both paths end in
 * OnArenaOpen, so the caller sees the same order either way.
 */
#include "level/BossFightInitiator.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace zurlings {

namespace {

void SetCameraActive(engine::VirtualCamera* camera, bool active) {
  if (camera) camera->Owner().SetActive(active);
}

}  // namespace

void BossFightInitiator::Describe(engine::Fields<BossFightInitiator>& f) {
  f.Add("m_AreaOpenCam", &BossFightInitiator::m_AreaOpenCam)
      .Add("m_BlockCollider", &BossFightInitiator::m_BlockCollider);
}

engine::VirtualCamera* BossFightInitiator::AreaOpenCam() const { return m_AreaOpenCam.Get(); }
engine::GameObject* BossFightInitiator::BlockCollider() const { return m_BlockCollider.Get(); }

void BossFightInitiator::Start() { SetCameraActive(m_AreaOpenCam.Get(), false); }

void BossFightInitiator::OpenArena(std::function<void()> _onComplete) {
  SetCameraActive(m_AreaOpenCam.Get(), true);
  engine::GameObject* block = m_BlockCollider.Get();
  if (!block) {
    // Invoke, so that the callback comes even if the arena object is hidden meanwhile.
    Invoke(kSinkDelay + kSinkDuration, [this, onComplete = std::move(_onComplete)] { OnArenaOpen(onComplete); });
    return;
  }
  // The tween lives with the block, so the gate is checked when it lands.
  GetScene()
      .Tweens()
      .MoveY(*block, kSunkHeight, kSinkDuration)
      .SetDelay(kSinkDelay)
      .OnComplete([gate = engine::Ref<BossFightInitiator>(this), onComplete = std::move(_onComplete)] {
        // The block can outlive this component; the reference then reads as none and onComplete is
        // not called.
        if (BossFightInitiator* self = gate.Get()) self->OnArenaOpen(onComplete);
      });
}

void BossFightInitiator::OnArenaOpen(const std::function<void()>& onComplete) {
  // The shot goes off first, so onComplete already runs with the arena camera inactive.
  SetCameraActive(m_AreaOpenCam.Get(), false);
  if (onComplete) onComplete();
}

}  // namespace zurlings
