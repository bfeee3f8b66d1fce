#pragma once

#include "platform/content/Fields.h"
#include "platform/math/Math.h"
#include "platform/content/NonNegative.h"
#include "platform/ui/UiLayout.h"

namespace engine {

// Arranges the active child nodes in a grid inside its object's RectNode: cells of
// CellSize pixels with Spacing pixels between them, filled from the top-left
// corner left to right, then downwards. Each child is sized to its cell. Columns
// fixes the number of columns; 0 fits as many as the width holds (at least one).
class GridLayout final : public UiLayout {
 public:
  static void Describe(Fields<GridLayout>& f);

  Vec2 CellSize() const { return m_CellSize; }
  void SetCellSize(Vec2 pixels) { m_CellSize.value = glm::max(pixels, Vec2(0.0f)); }
  Vec2 Spacing() const { return m_Spacing; }
  void SetSpacing(Vec2 pixels) { m_Spacing.value = glm::max(pixels, Vec2(0.0f)); }
  int Columns() const { return m_Columns; }
  void SetColumns(int columns) { m_Columns.value = columns < 0 ? 0 : columns; }

  void Apply() override;

 private:
  int ColumnCount(float width) const;

  NonNegative<Vec2> m_CellSize{Vec2(100.0f, 100.0f)};
  NonNegative<Vec2> m_Spacing{Vec2(0.0f)};
  NonNegative<int> m_Columns{0};
};

}  // namespace engine
