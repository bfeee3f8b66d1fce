/*
 * Works out a column count from the width, then gives each child a cell by its running index.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectNode.h"

namespace engine {

void GridLayout::Describe(Fields<GridLayout>& f) {
  f.Add("CellSize", &GridLayout::m_CellSize)
      .Add("Spacing", &GridLayout::m_Spacing)
      .Add("Columns", &GridLayout::m_Columns);
}

int GridLayout::ColumnCount(float width) const {
  if (m_Columns > 0) return m_Columns;
  // With cells 100 wide, spacing 10 and a width of 320, step is 110 and (320 + 10) / 110 gives 3
  // columns.
  const float step = m_CellSize.value.x + m_Spacing.value.x;
  // Guards the division below when cell width and spacing are both 0.
  if (step <= 0.0f) return 1;
  // n cells need n * cell + (n - 1) * spacing pixels.
  return std::max(1, static_cast<int>(std::floor((width + m_Spacing.value.x) / step)));
}

void GridLayout::Apply() {
  const LocalArea area = OwnArea();
  const int columns = ColumnCount(area.right - area.left);
  const Vec2 cell = m_CellSize;
  const Vec2 step = cell + m_Spacing.value;
  int index = 0;
  for (RectNode* child : ChildNodes()) {
    const int column = index % columns;
    const int row = index / columns;
    ++index;
    // Must precede PlaceInCell, which centres by the child's current size.
    child->SetSize(cell);
    // With y upwards, rows step down from the top; subtracting cell.y gives the bottom edge.
    const Vec2 cellMin{area.left + static_cast<float>(column) * step.x,
                       area.top - static_cast<float>(row) * step.y - cell.y};
    PlaceInCell(*child, cellMin, cell);
  }
}

}  // namespace engine
