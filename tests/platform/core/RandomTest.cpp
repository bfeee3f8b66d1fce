/*
 * Checks that two generators with one seed give the same integers and that ranges keep their
 * bounds.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace {

TEST(Random, SameSeedReplaysAndBoundsHold) {
  engine::Random a(42), b(42);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = a.Range(20, 30);
    EXPECT_EQ(v, b.Range(20, 30));
    EXPECT_GE(v, 20);
    EXPECT_LT(v, 30);  // upper bound exclusive
    sawLow |= v == 20;
    sawHigh |= v == 29;
    const float f = a.Range(-1.0f, 1.0f);
    // Drawn and dropped so that b takes the same draws as a and the next integers still match.
    b.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(a.Range(5, 5), 5);  // empty range gives its lower bound
}

}  // namespace
