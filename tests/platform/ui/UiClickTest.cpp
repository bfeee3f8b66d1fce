/*
 * Taps buttons through whole application frames and checks which click listeners ran. The fixture
 * lays overlapping buttons on three canvases, and each listener adds to one shared map under its
 * button's name. Most fixture tests feed a press in one frame and a release in the next, then
 * compare that map. The last two tests build their own scene and ask a single button or the hit
 * test directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "UiTestScene.h"

namespace {

using engine::Vec2;
using ui_testing::UiTestScene;

// Two canvases and a world-space one, with overlapping buttons, counting clicks by name.
class UiClicks : public ::testing::Test {
 protected:
  // Creation order is part of the setup, since later siblings and later canvases are expected on
  // top. Positions are local to the parent: "child" at (100, 0) under "back" at (500, 500) is
  // centred on (600, 500).
  void SetUp() override {
    engine::GameObject& first = s.AddCanvas("First")->Owner();
    engine::Button* back = Track(s.AddButton(first, "back", {500, 500}, {400, 400}));     // 300..700
    Track(s.AddButton(back->Owner(), "child", {100, 0}, {100, 100}));                     // 550..650 x 450..550
    Track(s.AddButton(first, "front", {700, 500}, {200, 200}));                           // 600..800 x 400..600
    Track(s.AddButton(first, "locked", {300, 300}, {200, 200}))->SetInteractable(false);  // 200..400
    Track(s.AddButton(first, "hidden", {100, 100}, {100, 100}))->Owner().SetActive(false);
    Track(s.AddButton(first, "under", {1000, 1000}, {300, 300}));
    engine::GameObject& second = s.AddCanvas("Second")->Owner();
    Track(s.AddButton(second, "top", {1000, 1000}, {200, 200}));
    engine::GameObject& world = s.AddCanvas("World", engine::CanvasRenderMode::WorldSpace)->Owner();
    Track(s.AddButton(world, "world", {1500, 1500}, {200, 200}));
  }
  // The listener copies the name because the local string is gone when a click arrives. Names must
  // be unique, or two buttons would share a count and one map entry.
  engine::Button* Track(engine::Button* button) {
    const std::string name = button->Owner().Name();
    button->OnClick().Add([this, name] { ++clicks[name]; });
    buttons[name] = button;
    return button;
  }

  UiTestScene s;
  std::map<std::string, int> clicks;
  std::map<std::string, engine::Button*> buttons;
};

struct TapCase {
  Vec2 at;
  const char* clicked;  // nullptr: nothing
  // Kept apart from clicked because a locked button still covers the screen: (250, 250) is over
  // the interface yet clicks nothing.
  bool overUi;
};

TEST_F(UiClicks, TapReachesTheTopmostActiveInteractableButton) {
  const TapCase cases[] = {
      {{400, 600}, "back", true},    {{560, 500}, "child", true},  // a child lies over its parent
      {{620, 500}, "front", true},   // a later sibling lies over an earlier one and its children
      {{350, 350}, "back", true},    // the locked button takes no click, the one below does
      {{250, 250}, nullptr, true},   // only the locked button: no click, but still a button
      {{100, 100}, nullptr, false},  // inactive
      {{1000, 1000}, "top", true},   // a later canvas lies over an earlier one
      {{1120, 1120}, "under", true}, {{1500, 1500}, nullptr, false},  // world-space canvases take no pointer
      {{50, 1800}, nullptr, false},
  };
  for (const TapCase& c : cases) {
    clicks.clear();
    EXPECT_EQ(s.Ui().IsPointerOverUi(c.at), c.overUi) << c.at.x << "," << c.at.y;
    s.Tap(c.at);
    // Comparing whole maps also catches a second button that received the same tap, or one button
    // counted twice.
    std::map<std::string, int> expected;
    if (c.clicked) expected[c.clicked] = 1;
    EXPECT_EQ(clicks, expected) << c.at.x << "," << c.at.y;
  }
}

TEST_F(UiClicks, PressOnOneButtonAndReleaseOnAnotherClicksNothing) {
  // In turn: onto a sibling lying on top, from a child to its parent, and off every button.
  s.Tap({400, 600}, {620, 500});
  s.Tap({560, 500}, {400, 600});
  s.Tap({400, 600}, {50, 1800});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiClicks, ButtonLockedBetweenPressAndReleaseIsNotClicked) {
  engine::Input& input = s.t.App().GetInput();
  // Tap() is spelled out here because the lock has to fall between the press frame and the release
  // frame.
  input.BeginFrame();
  input.FeedPointer({400, 600}, true);
  s.t.App().Frame(0.1f);
  buttons.at("back")->SetInteractable(false);
  input.BeginFrame();
  input.FeedPointer({400, 600}, false);
  s.t.App().Frame(0.1f);
  EXPECT_TRUE(clicks.empty());
}

TEST(UiButton, ClickRaisesListenersOnlyWhenItCouldBeTapped) {
  UiTestScene s;
  engine::Button* button = s.AddButton(s.AddCanvas("Canvas")->Owner(), "b", {0, 0}, {10, 10});
  int first = 0;
  int second = 0;
  const engine::ListenerId id = button->OnClick().Add([&] { ++first; });
  button->OnClick().Add([&] { ++second; });
  EXPECT_TRUE(button->Click());
  button->OnClick().Remove(id);
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  button->SetInteractable(false);
  EXPECT_FALSE(button->Click());
  // Made interactable again so that only the inactive object can refuse the next click.
  button->SetInteractable(true);
  button->Owner().SetActive(false);
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(second, 2);
}

TEST(UiButton, ScaledNodeHitsWhereItIsDrawn) {
  UiTestScene s;
  engine::Button* button = s.AddButton(s.AddCanvas("Canvas")->Owner(), "b", {100, 100}, {20, 20});
  // A 20-pixel node centred on 100 spans 90 to 110, so 118 misses; at scale 2 it spans 80 to 120.
  // No frame runs in between, so the new scale must count at once.
  EXPECT_FALSE(s.Ui().IsPointerOverUi({118, 100}));
  button->Owner().SetLocalScale(engine::Vec3(2.0f));
  EXPECT_TRUE(s.Ui().IsPointerOverUi({118, 100}));
}

}  // namespace
