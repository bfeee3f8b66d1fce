#pragma once

#include "platform/content/Fields.h"
#include "platform/content/NonNegative.h"
#include "platform/ui/UiLayout.h"

namespace engine {

// Arranges the active child nodes in one row inside its object's RectNode, from
// its left edge rightwards with Spacing pixels between them, each centred on the
// row's height. Children keep their own sizes.
class RowLayout final : public UiLayout {
 public:
  static void Describe(Fields<RowLayout>& f) { f.Add("Spacing", &RowLayout::m_Spacing); }

  float Spacing() const { return m_Spacing; }
  void SetSpacing(float pixels) { m_Spacing.value = pixels < 0.0f ? 0.0f : pixels; }

  void Apply() override;

 private:
  NonNegative<float> m_Spacing{0.0f};
};

}  // namespace engine
