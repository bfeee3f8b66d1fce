/*
 * Drives the broadphase through Bullet's own interface, with a dispatcher but no collision world.
 * The fixture's helpers create and move proxies, and Search runs the pair search before it reads
 * the cache, so moves made since the last search are taken in. Pairs are compared as sets with the
 * lower address first, which makes the order inside a pair irrelevant. A seeded random test checks
 * the cache against a test of every two boxes, and the query tests gather what is found in a
 * callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/BoxListBroadphase.h"

// The physics world's broadphase: which pairs it hands the pair cache as boxes meet and
// part, and what ray and box queries find.
namespace engine {
namespace {

using Proxy = btBroadphaseProxy;
constexpr int kAll = Proxy::AllFilter;

class BoxListBroadphaseTest : public ::testing::Test {
 protected:
  // A proxy for a collider of the given motion with a box of half size `half` round `at`.
  Proxy* Add(btVector3 at, btScalar half = 0.5f, bool isStatic = false, int group = Proxy::DefaultFilter,
             int mask = kAll) {
    btCollisionObject& object = objects.emplace_back();
    // Bullet creates a collision object with the static flag set, so a movable one has to have it
    // cleared.
    if (!isStatic) object.setCollisionFlags(object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    if (isStatic) {
      group = Proxy::StaticFilter;
      // The mask is every bit but the static group's, so two static proxies refuse each other. For
      // a static collider the group and mask passed in are replaced.
      mask = kAll ^ Proxy::StaticFilter;
    }
    const btVector3 extent(half, half, half);
    return broadphase.createProxy(at - extent, at + extent, BOX_SHAPE_PROXYTYPE, &object, group, mask, &dispatcher);
  }
  void Move(Proxy* proxy, btVector3 to, btScalar half = 0.5f) {
    const btVector3 extent(half, half, half);
    broadphase.setAabb(proxy, to - extent, to + extent, &dispatcher);
  }
  // The pairs in the cache after a search, each as its two proxies in the order given.
  std::set<std::pair<Proxy*, Proxy*>> Search() {
    broadphase.calculateOverlappingPairs(&dispatcher);
    std::set<std::pair<Proxy*, Proxy*>> pairs;
    const btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
      Proxy* a = array[i].m_pProxy0;
      Proxy* b = array[i].m_pProxy1;
      pairs.insert({std::min(a, b), std::max(a, b)});
    }
    // The set swallows repeats, so a pair held twice, in either order, shows up as a set smaller
    // than the array.
    EXPECT_EQ(pairs.size(), static_cast<size_t>(array.size())) << "a pair is in the cache twice";
    return pairs;
  }
  static std::pair<Proxy*, Proxy*> PairOf(Proxy* a, Proxy* b) { return {std::min(a, b), std::max(a, b)}; }

  // Has to stay above the dispatcher, whose initialiser takes its address.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  // A deque leaves its elements where they are when it grows at the end, so the object pointers
  // given to createProxy stay good. A vector would move them.
  std::deque<btCollisionObject> objects;
  // Being the last member it is destroyed first, while the dispatcher and the objects its proxies
  // refer to still exist.
  BoxListBroadphase broadphase;
};

using Pairs = std::set<std::pair<Proxy*, Proxy*>>;

TEST_F(BoxListBroadphaseTest, PairsAppearWhenBoxesMeetAndGoWhenTheyPart) {
  Proxy* a = Add(btVector3(0, 0, 0));
  Proxy* b = Add(btVector3(3, 0, 0));
  Proxy* c = Add(btVector3(0, 0, 3));
  EXPECT_EQ(Search(), Pairs{});
  Move(b, btVector3(0.9f, 0, 0));
  EXPECT_EQ(Search(), Pairs{PairOf(a, b)});
  // Both sides moving in the same frame make one pair, and a search with nothing changed keeps it.
  Move(c, btVector3(0.5f, 0, 0.9f));
  Move(a, btVector3(0.2f, 0, 0.2f));
  // Every two centres are now at most 0.9 apart on each axis, less than the 1.0 that two half
  // sizes add up to, so all three boxes meet.
  EXPECT_EQ(Search(), (Pairs{PairOf(a, b), PairOf(a, c), PairOf(b, c)}));
  EXPECT_EQ(Search(), (Pairs{PairOf(a, b), PairOf(a, c), PairOf(b, c)}));
  Move(c, btVector3(0, 0, 5));
  Move(b, btVector3(-5, 0, 0));
  EXPECT_EQ(Search(), Pairs{});
}

TEST_F(BoxListBroadphaseTest, BoxesGrowByTheMarginAndStayWhileTheBoundsFitInside) {
  Proxy* a = Add(btVector3(0, 0, 0));
  Proxy* b = Add(btVector3(1.0f + 0.09f, 0, 0));  // apart by 0.09, less than both margins
  // The distances here suit a margin between 0.045 and 0.145: two margins must bridge the gap of
  // 0.09 at the start, but not the gap of 0.29 after the last move.
  const btScalar m = BoxListBroadphase::kMargin;
  EXPECT_EQ(broadphase.BoxOf(*a).low, btVector3(-0.5f - m, -0.5f - m, -0.5f - m));
  EXPECT_EQ(broadphase.BoxOf(*a).high, btVector3(0.5f + m, 0.5f + m, 0.5f + m));
  EXPECT_EQ(Search(), Pairs{PairOf(a, b)});

  const uint64_t changes = broadphase.MovableChanges();
  // A copy, because the box is read again after the move and compared with this one.
  const BoxListBroadphase::Box kept = broadphase.BoxOf(*a);
  Move(a, btVector3(-0.03f, 0.02f, 0));  // inside its box: the box, and the pair, stay
  EXPECT_EQ(broadphase.BoxOf(*a).low, kept.low);
  EXPECT_EQ(broadphase.MovableChanges(), changes);
  btVector3 low;
  btVector3 high;
  // getAabb gives back the exact bounds last set, not the grown box: the centre less 0.5, with no
  // margin.
  broadphase.getAabb(a, low, high);
  EXPECT_EQ(low, btVector3(-0.03f, 0.02f, 0) - btVector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Search(), Pairs{PairOf(a, b)});

  Move(a, btVector3(-0.2f, 0, 0));  // out of its box: a new one, which no longer meets b's
  EXPECT_GT(broadphase.MovableChanges(), changes);
  EXPECT_EQ(Search(), Pairs{});
}

TEST_F(BoxListBroadphaseTest, FiltersDecideWhichMeetingBoxesPair) {
  Proxy* floor = Add(btVector3(0, 0, 0), 2.0f, true);
  Proxy* wall = Add(btVector3(1, 1, 0), 2.0f, true);
  Proxy* body = Add(btVector3(0, 1, 0));
  Proxy* trigger = Add(btVector3(0, 1, 0.5f), 0.5f, false, Proxy::SensorTrigger, kAll);
  // Both sides have to accept. The trigger's mask takes every group, but this mask lacks the
  // trigger's group, and that alone keeps the two apart.
  Proxy* unseen = Add(btVector3(0.5f, 1, 0), 0.5f, false, Proxy::DefaultFilter, kAll & ~Proxy::SensorTrigger);
  const Pairs pairs = Search();
  EXPECT_EQ(pairs.count(PairOf(floor, wall)), 0u) << "static colliders never pair";
  EXPECT_EQ(pairs.count(PairOf(trigger, unseen)), 0u);
  EXPECT_EQ(pairs, (Pairs{PairOf(floor, body), PairOf(floor, trigger), PairOf(floor, unseen), PairOf(wall, body),
                          PairOf(wall, trigger), PairOf(wall, unseen), PairOf(body, trigger), PairOf(body, unseen)}));
  // A static collider's new box leaves the count of the movable ones' changes alone.
  const uint64_t changes = broadphase.MovableChanges();
  Move(wall, btVector3(1, 3, 0), 2.0f);
  EXPECT_EQ(broadphase.MovableChanges(), changes);
}

TEST_F(BoxListBroadphaseTest, ADestroyedProxysPairsGoAndItsMemoryServesANewOne) {
  Proxy* a = Add(btVector3(0, 0, 0));
  Proxy* b = Add(btVector3(0.5f, 0, 0));
  Proxy* c = Add(btVector3(0, 0.5f, 0));
  Move(c, btVector3(0, 0.6f, 0));  // changed and not searched yet when it goes
  EXPECT_EQ(Search(), (Pairs{PairOf(a, b), PairOf(a, c), PairOf(b, c)}));
  const int oldId = b->getUid();
  broadphase.destroyProxy(b, &dispatcher);
  // No search runs between this move and the destruction, so the next search meets a change whose
  // proxy is gone.
  Move(c, btVector3(0, 0.7f, 0));
  broadphase.destroyProxy(c, &dispatcher);
  EXPECT_EQ(Search(), Pairs{});

  Proxy* d = Add(btVector3(5, 0, 0));
  Proxy* e = Add(btVector3(0.5f, 0, 0));
  // New proxies must not take over the destroyed proxy's id, even where they take over its memory.
  EXPECT_NE(d->getUid(), oldId);
  EXPECT_NE(e->getUid(), oldId);
  EXPECT_NE(d->getUid(), e->getUid());
  EXPECT_EQ(Search(), Pairs{PairOf(a, e)});
  Move(d, btVector3(0, 0.5f, 0));
  EXPECT_EQ(Search(), (Pairs{PairOf(a, e), PairOf(a, d), PairOf(d, e)}));
}

// Bodies wandering about, a few or many of them moved between searches, passing each
// other along x: the cache holds exactly the pairs whose boxes meet.
class WanderingBoxesTest : public BoxListBroadphaseTest, public ::testing::WithParamInterface<int> {};

TEST_P(WanderingBoxesTest, TheCacheHoldsEveryPairOfMeetingBoxesAndNoOther) {
  const int movedPerRound = GetParam();
  uint32_t seed = 12345;
  auto random = [&seed](btScalar range) {
    // A linear congruential step that relies on unsigned wrap-around. The top 24 bits divided by
    // 2^24 give a fraction from 0 to just under 1, scaled by the range; the fixed seed repeats the
    // same sequence in each run.
    seed = seed * 1664525u + 1013904223u;
    return range * static_cast<btScalar>(seed >> 8) / static_cast<btScalar>(1u << 24);
  };
  std::vector<Proxy*> proxies;
  std::vector<btVector3> places;
  proxies.push_back(Add(btVector3(5, -1, 5), 5.0f, true));  // a floor under all
  places.emplace_back(5, -1, 5);
  for (int i = 0; i < 40; ++i) {
    places.emplace_back(random(10), random(2), random(10));
    // Every eighth box is static, which makes 5 of the 40. The floor takes index 0, so box i is
    // proxy i + 1.
    proxies.push_back(Add(places.back(), 0.4f, i % 8 == 0));
  }
  size_t pairsSeen = 0;
  for (int round = 0; round < 60; ++round) {
    for (int m = 0; m < movedPerRound; ++m) {
      // Picks one of the 40 boxes and skips the floor at index 0. The remainder keeps the index in
      // range should rounding give 40 itself. A box may be picked more than once in a round.
      const size_t i = 1 + static_cast<size_t>(random(40)) % 40;
      places[i] += btVector3(random(0.6f) - 0.3f, random(0.2f) - 0.1f, random(0.6f) - 0.3f);
      Move(proxies[i], places[i], 0.4f);
    }
    Pairs expected;
    for (size_t i = 0; i < proxies.size(); ++i) {
      for (size_t j = i + 1; j < proxies.size(); ++j) {
        // The expected pairs come from the grown boxes, since those are what the broadphase pairs
        // by; the exact bounds would miss pairs that meet only through the margin. Boxes that just
        // touch count as meeting.
        const BoxListBroadphase::Box& a = broadphase.BoxOf(*proxies[i]);
        const BoxListBroadphase::Box& b = broadphase.BoxOf(*proxies[j]);
        const bool meet = a.low.x() <= b.high.x() && b.low.x() <= a.high.x() && a.low.y() <= b.high.y() &&
                          b.low.y() <= a.high.y() && a.low.z() <= b.high.z() && b.low.z() <= a.high.z();
        // Undoes the shift of one: proxies 1, 9, 17, 25 and 33 are static, and so is the floor.
        // Testing i == 0 first keeps i - 1 from wrapping round.
        const bool bothStatic = (i == 0 || (i - 1) % 8 == 0) && (j - 1) % 8 == 0;
        if (meet && !bothStatic) expected.insert(PairOf(proxies[i], proxies[j]));
      }
    }
    ASSERT_EQ(Search(), expected) << "round " << round;
    pairsSeen += expected.size();
  }
  // The floor can pair with the 35 movable boxes at most, 2100 times in 60 rounds, so exceeding
  // 2400 also needs pairs among the small boxes. Without this, rounds with nothing to find would
  // pass.
  EXPECT_GT(pairsSeen, 60u * 40u);  // the floor's pairs and more
}

INSTANTIATE_TEST_SUITE_P(FewOrMany, WanderingBoxesTest, ::testing::Values(3, 30));

// Collects what a query hands its callback.
struct Collect final : btBroadphaseRayCallback {
  Collect(btVector3 from, btVector3 to) {
    // The two points must differ, as a zero vector cannot be normalised.
    btVector3 direction = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // The ray callback carries values worked out beforehand for slab tests. From (0, 0, 0) to
      // (5, 0, 0) the inverse is 1 for x and BT_LARGE_FLOAT for y and z, which avoids dividing by
      // zero, and the greatest lambda is the length, 5.
      m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = direction.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    found.insert(proxy);
    return true;
  }
  std::set<const btBroadphaseProxy*> found;
};

TEST_F(BoxListBroadphaseTest, RayAndBoxQueriesFindTheBoxesTheyMeet) {
  Proxy* near = Add(btVector3(2, 0, 0));
  Proxy* far = Add(btVector3(8, 0, 0));
  Proxy* above = Add(btVector3(2, 3, 0));
  Proxy* behind = Add(btVector3(-2, 0, 0));
  Search();

  // The ray ends at x = 5, past the near box, which starts at 1.5, and short of the far one, which
  // starts at 7.5.
  Collect ray(btVector3(0, 0, 0), btVector3(5, 0, 0));
  broadphase.rayTest(btVector3(0, 0, 0), btVector3(5, 0, 0), ray);
  EXPECT_EQ(ray.found, std::set<const btBroadphaseProxy*>{near});
  Collect longer(btVector3(0, 0, 0), btVector3(10, 0, 0));
  broadphase.rayTest(btVector3(0, 0, 0), btVector3(10, 0, 0), longer);
  EXPECT_EQ(longer.found, (std::set<const btBroadphaseProxy*>{near, far}));
  // A sweep's box widens what the ray meets.
  Collect passing(btVector3(0, 1, 0), btVector3(5, 1, 0));
  broadphase.rayTest(btVector3(0, 1, 0), btVector3(5, 1, 0), passing);
  EXPECT_EQ(passing.found, std::set<const btBroadphaseProxy*>{});
  Collect swept(btVector3(0, 1, 0), btVector3(5, 1, 0));
  // The swept box reaches from y = 0.5 to 1.5, so it meets the near box, whose top is at 0.5
  // before its margin, and stays under the upper one, which starts at 2.5.
  broadphase.rayTest(btVector3(0, 1, 0), btVector3(5, 1, 0), swept, btVector3(-0.5f, -0.5f, -0.5f),
                     btVector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(swept.found, std::set<const btBroadphaseProxy*>{near});
  Collect up(btVector3(2, 0, 0), btVector3(2, 5, 0));  // from inside a box
  broadphase.rayTest(btVector3(2, 0, 0), btVector3(2, 5, 0), up);
  EXPECT_EQ(up.found, (std::set<const btBroadphaseProxy*>{near, above}));

  Collect box(btVector3(0, 0, 0), btVector3(1, 0, 0));
  // The box overlaps each of the two neighbours by 0.1, as their faces are at x = 1.5 and -1.5.
  // The points given to the collector only serve to construct it.
  broadphase.aabbTest(btVector3(-1.6f, -0.5f, -0.5f), btVector3(1.6f, 0.5f, 0.5f), box);
  EXPECT_EQ(box.found, (std::set<const btBroadphaseProxy*>{near, behind}));

  btVector3 low;
  btVector3 high;
  // The bounds enclose all the grown boxes: the low x comes from the box behind, the high x from
  // the far one and the high y from the one above.
  broadphase.getBroadphaseAabb(low, high);
  const btScalar m = BoxListBroadphase::kMargin;
  EXPECT_EQ(low, btVector3(-2.5f - m, -0.5f - m, -0.5f - m));
  EXPECT_EQ(high, btVector3(8.5f + m, 3.5f + m, 0.5f + m));
}

}  // namespace
}  // namespace engine
