/*
 * Tests a board cell on its own, without the game's scene. The backup tests use the static
 * functions that keep a cell's category and Zurling index under two keys in the store; the look
 * test builds one cell from JSON and checks which of its three child objects is shown.
 */
#include <gtest/gtest.h>

#include "data/StoredKeys.h"
#include "merge/GridCell.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/TypeRegistry.h"
#include "support/TestApp.h"

namespace {

using zurlings::GridCell;
namespace keys = zurlings::StoredKeys;

TEST(GridCellBackup, KeysOfACellComeAndGoTogether) {
  testing_support::TestApp t;
  engine::KeyValueStore& store = t.App().Store();
  // A cell that was never stored answers -1, because 0 is a valid index.
  EXPECT_EQ(GridCell::GetCategory(4), -1);
  EXPECT_EQ(GridCell::GetZurlingIdx(4), -1);
  EXPECT_FALSE(GridCell::HasBackup(4));

  GridCell::BackUpZurling(4, 2, 5);
  GridCell::BackUpZurling(4, 1, 3);  // the later pair wins
  // The key text is written out instead of built by the helper, so a changed key, which would cut
  // players off from their stored boards, fails here.
  EXPECT_EQ(store.GetInt("GridCellBackUpZurlingCategoryIdx4"), 1);
  EXPECT_EQ(store.GetInt("GridCellBackUpZurling_zurlingIdx4"), 3);
  EXPECT_TRUE(GridCell::HasBackup(4));
  EXPECT_FALSE(GridCell::HasBackup(3)) << "the index is part of the key";

  GridCell::ResetBackup(4);
  EXPECT_FALSE(store.HasKey(keys::CellCategoryKey(4)));
  EXPECT_FALSE(store.HasKey(keys::CellZurlingKey(4)));
  EXPECT_EQ(GridCell::GetCategory(4), -1);
  EXPECT_EQ(GridCell::GetZurlingIdx(4), -1);
}

TEST(GridCellBackup, OneKeyAloneIsNoBackup) {
  testing_support::TestApp t;
  // Half a backup can still be read key by key, but HasBackup must refuse it, as a Zurling is
  // named by both indexes together.
  t.App().Store().SetInt(keys::CellCategoryKey(0), 1);
  EXPECT_FALSE(GridCell::HasBackup(0));
  EXPECT_EQ(GridCell::GetCategory(0), 1);
  EXPECT_EQ(GridCell::GetZurlingIdx(0), -1);
}

// The two arguments of Highlight, followed by the looks that must then be on.
struct LookCase {
  bool highlight;
  bool green;
  bool normal, lit, litGreen;
};

TEST(GridCellLooks, ExactlyOneLookShows) {
  testing_support::TestApp t;
  // The template can only create component types that are registered, and this test does not
  // install the game.
  t.App().Types().Register<GridCell>("GridCell");
  t.WriteAsset("cell", R"({"root": {"name": "Cell", "components": [{"type": "GridCell",
      "NormalCell": {"ref": "n"}, "HighlightedCell": {"ref": "l"}, "HighlightedGreenCell": {"ref": "g"}}],
      "children": [{"name": "N", "id": "n"}, {"name": "L", "id": "l", "active": false}, {"name": "G", "id": "g"}]}})");
  engine::GameObject* made = t.Scene().Instantiate(t.App().Assets().LoadTemplate("cell"));
  GridCell* cell = made->GetComponent<GridCell>();
  t.Frames(1);
  // The green look is authored as active, so the first frame has to switch it off for the next
  // check to hold.
  EXPECT_TRUE(made->GetChild(0)->ActiveSelf()) << "the first frame shows the normal look";
  EXPECT_FALSE(made->GetChild(2)->ActiveSelf());

  // All four combinations: green matters only together with highlight, so {false, true} still
  // shows the normal look.
  for (const LookCase& c : {LookCase{false, false, true, false, false}, LookCase{false, true, true, false, false},
                            LookCase{true, false, false, true, false}, LookCase{true, true, false, false, true}}) {
    cell->Highlight(c.highlight, c.green);
    EXPECT_EQ(made->GetChild(0)->ActiveSelf(), c.normal) << c.highlight << c.green;
    EXPECT_EQ(made->GetChild(1)->ActiveSelf(), c.lit) << c.highlight << c.green;
    EXPECT_EQ(made->GetChild(2)->ActiveSelf(), c.litGreen) << c.highlight << c.green;
  }
}

}  // namespace
