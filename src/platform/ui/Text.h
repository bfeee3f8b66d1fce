#pragma once

#include "platform/ui/TextLabel.h"

namespace engine {

// A text label on a canvas, drawn in its object's RectNode.
class Text final : public TextLabel {
 public:
  static void Describe(Fields<Text>& f) { DescribeLabel(f); }
};

}  // namespace engine
