#pragma once

#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace engine {
class GameObject;
class Image;
}

namespace zurlings {

// Shows on the merge-board screen where the current level stands within its band of
// five: one dot per level, coloured up to the current one, a picture of this band and
// of the next (set by the level loader), and a picture hidden on the boss level.
class LevelInfoView final : public engine::Component {
 public:
  static void Describe(engine::Fields<LevelInfoView>& f);

  void Start() override;

  engine::Image* CurrentLevelImage() const;
  engine::Image* NextLevelImage() const;

 private:
  engine::Ref<engine::Image> currentLevelImage;
  engine::Ref<engine::Image> nextLevelImage;
  // One dot per level of the band, in level order.
  std::vector<engine::Ref<engine::Image>> dots;
  engine::Color completedColor{1.0f};
  // The dots of levels not played yet keep the colour authored on them.
  engine::Color uncompltedColor{1.0f};
  engine::Ref<engine::GameObject> nonBossImage;
};

}  // namespace zurlings
