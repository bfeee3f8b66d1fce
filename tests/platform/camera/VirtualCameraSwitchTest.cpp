/*
 * Checks which virtual camera the camera system names as live while rigs are switched on, off or
 * destroyed. The tests change the rigs' objects, components or parents and ask LiveRig() right
 * after each change, with no frame run in between. The rule they pin down is an order of
 * activation: the newest rig still active wins, and losing it hands the role back to the one
 * before.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "CameraTestScene.h"

namespace {

using camera_testing::CameraTestScene;

struct Step {
  int rig;           // index into the rigs a, b, c
  bool active;       // activate or deactivate its object
  int expectedLive;  // index of the live rig afterwards, -1 for none
};

TEST(VirtualCameraSwitch, MostRecentlyActivatedRigStillActiveIsLive) {
  CameraTestScene s;
  const std::array<engine::VirtualCamera*, 3> rigs = {s.AddRig("a", {}, false), s.AddRig("b", {}, false),
                                                      s.AddRig("c", {}, false)};
  EXPECT_EQ(s.System().LiveRig(), nullptr);
  // Switching a rig on again moves it to the front: in the sixth step rig 0 returns and overtakes
  // rig 1, although it was first activated earlier. Switching off a rig that is not live, as in
  // the fifth step, changes nothing.
  const Step steps[] = {
      {0, true, 0}, {1, true, 1},  {2, true, 2},   {2, false, 1}, {0, false, 1},
      {0, true, 0}, {0, false, 1}, {1, false, -1}, {2, true, 2},  {1, true, 1},
  };
  int n = 0;
  for (const Step& step : steps) {
    rigs[static_cast<size_t>(step.rig)]->Owner().SetActive(step.active);
    engine::VirtualCamera* expected = step.expectedLive < 0 ? nullptr : rigs[static_cast<size_t>(step.expectedLive)];
    EXPECT_EQ(s.System().LiveRig(), expected) << "after step " << n;
    ++n;
  }
}

TEST(VirtualCameraSwitch, DisablingOrDestroyingTheLiveRigGivesBackThePreviousOne) {
  CameraTestScene s;
  engine::VirtualCamera* a = s.AddRig("a");
  engine::VirtualCamera* b = s.AddRig("b");
  engine::VirtualCamera* c = s.AddRig("c");
  EXPECT_EQ(s.System().LiveRig(), c);
  c->SetEnabled(false);
  EXPECT_EQ(s.System().LiveRig(), b);
  s.Scene().DestroyImmediate(&b->Owner());
  EXPECT_EQ(s.System().LiveRig(), a);
  // Enabling counts as a new activation, so c goes ahead of a.
  c->SetEnabled(true);
  EXPECT_EQ(s.System().LiveRig(), c);
}

TEST(VirtualCameraSwitch, RigUnderAnInactiveParentIsNotLive) {
  CameraTestScene s;
  engine::VirtualCamera* a = s.AddRig("a");
  engine::GameObject* battle = s.Scene().CreateObject("Battle");
  battle->SetActive(false);
  engine::GameObject* follow = s.Scene().CreateObject("Follow Camera", battle);
  // The rig's own object is active, but its parent is not, so adding the component must not make
  // it live.
  auto* b = follow->AddComponent<engine::VirtualCamera>();
  EXPECT_EQ(s.System().LiveRig(), a);
  battle->SetActive(true);
  EXPECT_EQ(s.System().LiveRig(), b);
  battle->SetActive(false);
  EXPECT_EQ(s.System().LiveRig(), a);
}

}  // namespace
