#pragma once

#include "platform/ui/TextLabel.h"

namespace engine {

// A text label standing in the world at its object's position, facing along the
// object's forward axis.
class WorldText final : public TextLabel {
 public:
  static void Describe(Fields<WorldText>& f) { DescribeLabel(f); }
};

}  // namespace engine
