/*
 * Checks the easing curves on their own and then whole tweens running on a scene. The tween tests
 * start one through the scene's Tweens(), adjust it by chained calls, advance frames of 0.02 s and
 * compare the object's transform or the written values with the point reached. They cover
 * completion, pausing, killing, a destroyed target and a delayed start.
 */
#include <gtest/gtest.h>

#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

struct EaseCase {
  engine::Ease ease;
  float at;        // progress
  float expected;  // eased value
};

class Eases : public ::testing::TestWithParam<EaseCase> {};

TEST_P(Eases, CurvesHitKnownValues) {
  EXPECT_NEAR(engine::Evaluate(GetParam().ease, GetParam().at), GetParam().expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Tweens, Eases,
                         ::testing::Values(EaseCase{engine::Ease::Linear, 0.25f, 0.25f},
                                           EaseCase{engine::Ease::OutQuad, 0.5f, 0.75f},
                                           EaseCase{engine::Ease::InQuad, 0.5f, 0.25f},
                                           EaseCase{engine::Ease::InOutQuad, 0.25f, 0.125f},
                                           EaseCase{engine::Ease::OutBack, 1.0f, 1.0f},
                                           EaseCase{engine::Ease::OutBack, 0.0f, 0.0f},
                                           EaseCase{engine::Ease::InBack, 0.5f, -0.0876975f}));

TEST(Tweens, MoveReachesItsEndValueAndCompletesOnce) {
  TestApp t;
  auto* o = t.Scene().CreateObject("o");
  int completed = 0;
  t.Scene().Tweens().Move(*o, {10, 0, 0}, 1.0f).SetEase(engine::Ease::Linear).OnComplete([&] { ++completed; });
  t.Frames(25, 0.02f);  // half way
  EXPECT_NEAR(o->Position().x, 5.0f, 1e-3);
  // This brings the total to 1.3 s, past the end at 1 s, so an overshoot or a second completion
  // would show.
  t.Frames(40, 0.02f);
  EXPECT_FLOAT_EQ(o->Position().x, 10.0f);
  EXPECT_EQ(completed, 1);
}

TEST(Tweens, DefaultEaseIsOutQuad) {
  TestApp t;
  auto* o = t.Scene().CreateObject("o");
  t.Scene().Tweens().MoveY(*o, 4.0f, 1.0f);
  t.Frames(25, 0.02f);
  EXPECT_NEAR(o->Position().y, 3.0f, 1e-3);  // out-quad at half way is 0.75
}

TEST(Tweens, PauseKeepsProgressAndPlayResumes) {
  TestApp t;
  auto* o = t.Scene().CreateObject("o");
  engine::Tween tw = t.Scene().Tweens().Scale(*o, 3.0f, 1.0f).SetEase(engine::Ease::Linear);
  o->SetLocalScale(engine::Vec3(1.0f));
  t.Frames(25, 0.02f);
  tw.Pause();
  EXPECT_FALSE(tw.IsPlaying());
  const float paused = o->LocalScale().x;
  // A full second passes while paused, enough to finish the tween if the pause did not hold.
  t.Frames(50, 0.02f);
  EXPECT_FLOAT_EQ(o->LocalScale().x, paused);
  tw.Play();
  // Half a second remains, which is 25 frames; the 26th leaves room for rounding in the summed
  // frame times.
  t.Frames(26, 0.02f);
  EXPECT_FLOAT_EQ(o->LocalScale().x, 3.0f);
  EXPECT_FALSE(tw.IsActive());
}

TEST(Tweens, KillStopsWithoutCompletingAndDestroyedTargetEndsSilently) {
  TestApp t;
  auto* a = t.Scene().CreateObject("a");
  auto* b = t.Scene().CreateObject("b");
  int completed = 0;
  engine::Tween killed = t.Scene().Tweens().Move(*a, {1, 0, 0}, 0.5f).OnComplete([&] { ++completed; });
  engine::Tween orphan = t.Scene().Tweens().Move(*b, {1, 0, 0}, 0.5f).OnComplete([&] { ++completed; });
  // Only 0.1 s of the 0.5 s has run, so both tweens are still under way when one is killed and the
  // other loses its target.
  t.Frames(5, 0.02f);
  killed.Kill();
  t.Scene().DestroyImmediate(b);
  t.Frames(50, 0.02f);
  EXPECT_EQ(completed, 0);
  // Killing leaves the object where it had got to instead of jumping to the end value.
  EXPECT_LT(a->Position().x, 1.0f);
  EXPECT_FALSE(killed.IsActive());
  EXPECT_FALSE(orphan.IsActive());
  EXPECT_EQ(t.Scene().Tweens().ActiveCount(), 0u);
}

TEST(Tweens, IntTweenReadsStartAfterDelayAndRoundsSteps) {
  TestApp t;
  auto* owner = t.Scene().CreateObject("o");
  int value = 0;
  std::vector<int> seen;
  t.Scene()
      .Tweens()
      .Int(*owner, [&] { return value; }, [&](int v) { value = v; seen.push_back(v); }, 100, 1.0f)
      .SetDelay(0.5f)
      .SetEase(engine::Ease::Linear);
  value = 20;  // changed before the delay ends: the tween starts from here
  // Two seconds cover the 0.5 s delay and the 1 s run.
  t.Frames(100, 0.02f);
  ASSERT_FALSE(seen.empty());
  // The first value written is the start itself, 20, which shows that the getter was read after
  // the change above and not when the tween was made.
  EXPECT_EQ(seen.front(), 20);
  EXPECT_EQ(seen.back(), 100);
  // Rounding to whole numbers may repeat a value but must never step backwards on the way from 20
  // to 100.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

}  // namespace
