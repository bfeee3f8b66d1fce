/*
 * Checks where the grid, row and scroll components put their child nodes, and how a slider limits
 * its value. The layout tests build nodes in code, run a frame so that the layout takes effect,
 * then compare screen rectangles with positions worked out by hand. The slider test needs no
 * frame, as its setters apply at once. Screen y grows upwards, so the top row has the largest y.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/RowLayout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"

namespace {

using engine::Vec2;
using ui_testing::UiTestScene;

// Measured from the screen rectangle, so the result does not depend on a node's pivot.
Vec2 CentreOf(const engine::RectNode& node) {
  const engine::PixelRect r = node.ScreenRect();
  return (r.min + r.max) * 0.5f;
}

struct GridCase {
  // 0 lets the grid fit as many as it can: two columns take 100 + 10 + 100 = 210 of the 300
  // pixels, three would take 320. A fixed 3 is kept even though the last column then ends at 670,
  // past the panel's edge at 650.
  int columns;
  // The first centre is (350 + 50, 650 - 25) = (400, 625); columns step by 100 + 10 and rows by 50
  // + 20.
  std::vector<Vec2> centres;  // of the five cells, in order
};

TEST(UiGridLayout, PlacesActiveChildrenFromTheTopLeftInRows) {
  // A 300 x 300 panel centred at (500, 500): its top-left corner is (350, 650).
  const GridCase cases[] = {
      {0, {{400, 625}, {510, 625}, {400, 555}, {510, 555}, {400, 485}}},  // 2 columns fit
      {3, {{400, 625}, {510, 625}, {620, 625}, {400, 555}, {510, 555}}},
  };
  for (const GridCase& c : cases) {
    UiTestScene s;
    engine::RectNode* panel = s.AddNode(s.AddCanvas("Canvas")->Owner(), "panel", {500, 500}, {300, 300});
    auto* grid = panel->Owner().AddComponent<engine::GridLayout>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 20});
    grid->SetColumns(c.columns);
    std::vector<engine::RectNode*> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(s.AddNode(panel->Owner(), "cell", {0, 0}, {10, 10}));
    cells[1]->Owner().SetActive(false);  // skipped by the layout
    // Dropped here as well, so that index i means the same cell in both lists.
    cells.erase(cells.begin() + 1);
    s.t.Frames(1);
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(CentreOf(*cells[i]), c.centres[i]) << "columns " << c.columns << ", cell " << i;
      EXPECT_EQ(cells[i]->Size(), Vec2(100, 50));
    }
  }
}

TEST(UiGridLayout, NewChildIsPlacedBeforeTheNextInput) {
  UiTestScene s;
  engine::RectNode* panel = s.AddNode(s.AddCanvas("Canvas")->Owner(), "panel", {0, 0}, {200, 200}, {0, 0});
  panel->Owner().AddComponent<engine::GridLayout>();  // 100 x 100 cells, two columns
  s.AddNode(panel->Owner(), "a", {0, 0}, {1, 1});
  s.t.Frames(1);
  // Added after a frame has already laid out "a", so the next frame has to arrange the panel
  // again.
  engine::RectNode* b = s.AddNode(panel->Owner(), "b", {0, 0}, {1, 1});
  b->Owner().AddComponent<engine::Button>();
  s.t.Frames(1);
  // The panel covers 0 to 200 both ways, so the second cell is its top-right quarter.
  EXPECT_EQ(CentreOf(*b), Vec2(150, 150));
  EXPECT_TRUE(s.Ui().IsPointerOverUi({150, 150}));
}

TEST(UiRowLayout, PlacesChildrenLeftToRightCentredOnTheRow) {
  UiTestScene s;
  engine::RectNode* row = s.AddNode(s.AddCanvas("Canvas")->Owner(), "row", {500, 500}, {400, 100});
  row->Owner().AddComponent<engine::RowLayout>()->SetSpacing(10);
  engine::RectNode* a = s.AddNode(row->Owner(), "a", {0, 0}, {50, 50});
  engine::RectNode* b = s.AddNode(row->Owner(), "b", {0, 0}, {100, 30}, {0, 0});  // pivot does not matter
  s.t.Frames(1);
  // Packing starts at the row's left edge, 300: "a" fills 300 to 350, and after the gap of 10 "b"
  // fills 360 to 460. Only the vertical placement is centred.
  EXPECT_EQ(CentreOf(*a), Vec2(325, 500));
  EXPECT_EQ(CentreOf(*b), Vec2(410, 500));
  EXPECT_EQ(b->Size(), Vec2(100, 30));
}

struct ScrollCase {
  float position;
  // Equals 1000 - 400 * position, where 400 is the content height less the window height, so 0.5
  // gives 800. Positions outside 0 to 1 act as the nearer end.
  float contentTop;
};

TEST(UiScrollView, PositionChoosesWhichPartOfTheContentShows) {
  // A 200 px window (y 400..600) onto 600 px of content: at 0 its bottom is at 400, its top at 1000.
  const ScrollCase cases[] = {{1.0f, 600}, {0.0f, 1000}, {0.5f, 800}, {2.0f, 600}, {-1.0f, 1000}};
  for (const ScrollCase& c : cases) {
    UiTestScene s;
    engine::RectNode* window = s.AddNode(s.AddCanvas("Canvas")->Owner(), "window", {500, 500}, {200, 200});
    engine::RectNode* content = s.AddNode(window->Owner(), "content", {0, 0}, {200, 600}, {0.5f, 1.0f});
    auto* scroll = window->Owner().AddComponent<engine::ScrollView>();
    scroll->SetContent(content);
    scroll->SetVerticalNormalizedPosition(c.position);
    s.t.Frames(1);
    EXPECT_FLOAT_EQ(content->ScreenRect().max.y, c.contentTop) << "position " << c.position;
    EXPECT_GE(scroll->VerticalNormalizedPosition(), 0.0f);
    EXPECT_LE(scroll->VerticalNormalizedPosition(), 1.0f);
  }
}

TEST(UiSlider, ValueStaysInsideItsRange) {
  UiTestScene s;
  auto* slider = s.Scene().CreateObject("slider")->AddComponent<engine::Slider>();
  slider->SetValue(1.5f);
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
  slider->SetValue(-0.5f);
  EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
  // Changing the range clamps the stored value again: 0 becomes 10 without another SetValue.
  slider->SetRange(10.0f, 20.0f);
  EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
  slider->SetValue(15.0f);
  // (15 - 10) / (20 - 10) = 0.5.
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.5f);
}

}  // namespace
