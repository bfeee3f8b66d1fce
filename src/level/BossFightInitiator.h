#pragma once

#include <functional>

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
class VirtualCamera;
}  // namespace engine

namespace zurlings {

// The gate of a boss level's arena: a block that closes the arena and a camera shot
// of it. Opening the arena shows the shot, sinks the block out of the way and calls
// back once the way to the boss is open. One per scene, published as Instance().
class BossFightInitiator final : public engine::Component, public SceneInstance<BossFightInitiator> {
 public:
  // The block waits this long (seconds) under the shot before it starts to sink,
  // then sinks for kSinkDuration seconds down to the world height kSunkHeight.
  static constexpr float kSinkDelay = 1.0f;
  static constexpr float kSinkDuration = 2.0f;
  static constexpr float kSunkHeight = -60.0f;

  static void Describe(engine::Fields<BossFightInitiator>& f);

  void Awake() override { Publish(this); }
  // Hides the arena shot until the arena opens.
  void Start() override;
  void OnDestroy() override { Withdraw(this); }

  // Shows the arena shot and sinks the block; when the block is down (3 s later) the
  // shot goes off and _onComplete, when given, is called once. Without an authored
  // block the arena still opens after the same 3 s.
  void OpenArena(std::function<void()> _onComplete);

  engine::VirtualCamera* AreaOpenCam() const;
  engine::GameObject* BlockCollider() const;

 private:
  void OnArenaOpen(const std::function<void()>& onComplete);

  engine::Ref<engine::VirtualCamera> m_AreaOpenCam;
  engine::Ref<engine::GameObject> m_BlockCollider;
};

}  // namespace zurlings
