/*
 * Finds overlapping collider pairs by sorting grown boxes along x and sweeping over them. Each
 * proxy has a place that indexes four parallel arrays, and m_Order refers to boxes by that same
 * place, so creating and destroying a proxy must keep all of them in step. Creating a proxy or
 * moving its bounds out of its box only marks it changed; calculateOverlappingPairs later drops
 * parted pairs, adds new ones, and then takes the current boxes as the baseline for the next
 * search. Ray and box queries skip the order and walk every box.
 */
#include "platform/physics/BoxListBroadphase.h"

#include <algorithm>
#include <limits>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine {

namespace {

using Box = BoxListBroadphase::Box;

// Touching counts as meeting, since the comparisons are inclusive; the sweep in AddMet uses the
// same rule, so both agree on which boxes form a pair.
bool Meets(const Box& a, const Box& b) {
  return a.low.x() <= b.high.x() && a.high.x() >= b.low.x() && a.low.y() <= b.high.y() &&
         a.high.y() >= b.low.y() && a.low.z() <= b.high.z() && a.high.z() >= b.low.z();
}

bool Holds(const Box& box, const btVector3& low, const btVector3& high) {
  return box.low.x() <= low.x() && box.low.y() <= low.y() && box.low.z() <= low.z() && high.x() <= box.high.x() &&
         high.y() <= box.high.y() && high.z() <= box.high.z();
}

Box Grown(const btVector3& low, const btVector3& high) {
  const btVector3 margin(BoxListBroadphase::kMargin, BoxListBroadphase::kMargin, BoxListBroadphase::kMargin);
  return Box{low - margin, high + margin};
}

// Meets no box: what a new proxy's box was at the last pair search.
Box Nowhere() {
  const btScalar inf = std::numeric_limits<btScalar>::infinity();
  // Low above high on every axis makes Meets fail even between two such boxes, so two new proxies
  // still count as not yet paired.
  return Box{btVector3(inf, inf, inf), btVector3(-inf, -inf, -inf)};
}

bool IsStatic(const btBroadphaseProxy& proxy) {
  // The cast is unchecked: the user pointer given to createProxy must be a btCollisionObject.
  return static_cast<const btCollisionObject*>(proxy.m_clientObject)->isStaticObject();
}

}  // namespace

btBroadphaseProxy* BoxListBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                  int /*shapeType*/, void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                  btDispatcher* /*dispatcher*/) {
  Proxy* proxy = nullptr;
  if (m_Free.empty()) {
    proxy = &m_Store.emplace_back();
  } else {
    proxy = m_Free.back();
    m_Free.pop_back();
  }
  *proxy = Proxy{};
  static_cast<btBroadphaseProxy&>(*proxy) =
      btBroadphaseProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  // Never reused while the broadphase has proxies: the pair cache tells pairs apart by it.
  proxy->m_uniqueId = ++m_LastId;
  // The place is the index the pushes below are about to fill, so it is read before any of them.
  proxy->place = static_cast<uint32_t>(m_Proxies.size());
  m_Proxies.push_back(proxy);
  m_Boxes.push_back(Grown(aabbMin, aabbMax));
  m_Searched.push_back(Nowhere());
  m_IsChanged.push_back(0);
  // Appended out of order; AddMet sorts it in before the next sweep relies on the order.
  m_Order.push_back(Entry{m_Boxes.back().low.x(), proxy->place});
  MarkChanged(*proxy);
  ++m_MovableChanges;
  return proxy;
}

void BoxListBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
  Proxy& proxy = static_cast<Proxy&>(*base);
  m_Pairs.removeOverlappingPairsContainingProxy(&proxy, dispatcher);
  const uint32_t place = proxy.place;
  const uint32_t last = static_cast<uint32_t>(m_Proxies.size() - 1);
  // Must come before the arrays are overwritten below, while the flag at this place still belongs
  // to the proxy being removed.
  if (m_IsChanged[place] != 0) m_Changed.erase(std::find(m_Changed.begin(), m_Changed.end(), &proxy));
  // The last proxy takes the place left.
  m_Order.erase(std::find_if(m_Order.begin(), m_Order.end(), [place](const Entry& e) { return e.place == place; }));
  // Renaming the place leaves the sort order intact, as the moved box keeps its low x. When the
  // removed proxy was itself the last, its entry is already gone and nothing matches.
  for (Entry& entry : m_Order) {
    if (entry.place == last) entry.place = place;
  }
  Proxy* moved = m_Proxies.back();
  m_Proxies[place] = moved;
  m_Boxes[place] = m_Boxes.back();
  m_Searched[place] = m_Searched.back();
  m_IsChanged[place] = m_IsChanged.back();
  moved->place = place;
  m_Proxies.pop_back();
  m_Boxes.pop_back();
  m_Searched.pop_back();
  m_IsChanged.pop_back();
  proxy.m_clientObject = nullptr;
  m_Free.push_back(&proxy);
  ++m_MovableChanges;
}

void BoxListBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* /*dispatcher*/) {
  Proxy& proxy = static_cast<Proxy&>(*base);
  proxy.m_aabbMin = aabbMin;
  proxy.m_aabbMax = aabbMax;
  Box& box = m_Boxes[proxy.place];
  // With a margin of 0.05, bounds 0 to 1 give a box from -0.05 to 1.05: moving to 0.04 to 1.04
  // keeps it, while 0.1 to 1.1 leaves it and gives 0.05 to 1.15.
  if (Holds(box, aabbMin, aabbMax)) return;
  box = Grown(aabbMin, aabbMax);
  MarkChanged(proxy);
  if (!IsStatic(proxy)) ++m_MovableChanges;
}

void BoxListBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void BoxListBroadphase::rayTest(const btVector3& rayFrom, const btVector3& /*rayTo*/,
                                btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                                const btVector3& aabbMax) {
  // The length is read once, as Bullet's own broadphases do; a callback may shorten it for
  // what it tests itself.
  const btScalar length = rayCallback.m_lambda_max;
  for (size_t place = 0; place < m_Proxies.size(); ++place) {
    // Growing the box by the query's extents lets a plain ray stand for a swept box: a box from 2
    // to 3 and a query from -0.5 to 0.5 give 1.5 to 3.5.
    const btVector3 bounds[2] = {m_Boxes[place].low - aabbMax, m_Boxes[place].high - aabbMin};
    btScalar enter = 1;
    if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, enter, 0, length)) {
      rayCallback.process(m_Proxies[place]);
    }
  }
}

void BoxListBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
  const Box query{aabbMin, aabbMax};
  for (size_t place = 0; place < m_Proxies.size(); ++place) {
    if (Meets(m_Boxes[place], query)) callback.process(m_Proxies[place]);
  }
}

void BoxListBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  if (m_Changed.empty()) return;
  RemoveParted(dispatcher);
  AddMet();
  // Only after both passes, since they read the flags and AddMet compares against the boxes of the
  // previous search.
  for (Proxy* proxy : m_Changed) {
    m_Searched[proxy->place] = m_Boxes[proxy->place];
    m_IsChanged[proxy->place] = 0;
  }
  m_Changed.clear();
}

void BoxListBroadphase::RemoveParted(btDispatcher* dispatcher) {
  btBroadphasePairArray& pairs = m_Pairs.getOverlappingPairArray();
  for (int i = 0; i < pairs.size();) {
    const Proxy& a = static_cast<const Proxy&>(*pairs[i].m_pProxy0);
    const Proxy& b = static_cast<const Proxy&>(*pairs[i].m_pProxy1);
    // A pair with neither box changed still meets as it did at the last search, so it needs no
    // test.
    const bool changed = m_IsChanged[a.place] != 0 || m_IsChanged[b.place] != 0;
    if (changed && !Meets(m_Boxes[a.place], m_Boxes[b.place])) {
      // The cache puts its last pair in the place of the one removed.
      m_Pairs.removeOverlappingPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1, dispatcher);
    } else {
      ++i;
    }
  }
}

void BoxListBroadphase::AddMet() {
  // Boxes move little between searches, so the last search's order is nearly right.
  for (Entry& entry : m_Order) entry.lowX = m_Boxes[entry.place].low.x();
  // Insertion sort, close to linear on a nearly sorted list.
  for (size_t i = 1; i < m_Order.size(); ++i) {
    const Entry entry = m_Order[i];
    size_t j = i;
    for (; j > 0 && m_Order[j - 1].lowX > entry.lowX; --j) m_Order[j] = m_Order[j - 1];
    m_Order[j] = entry;
  }
  // A box meets along x exactly the boxes after it that start before it ends.
  const size_t count = m_Order.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t a = m_Order[i].place;
    const Box& box = m_Boxes[a];
    const btScalar highX = box.high.x();
    const bool changed = m_IsChanged[a] != 0;
    // For a box from 0 to 2 followed by lows 1, 2 and 3, the first two are tested and the third
    // ends the loop; everything after it starts further along still.
    for (size_t j = i + 1; j < count && m_Order[j].lowX <= highX; ++j) {
      const uint32_t b = m_Order[j].place;
      if (!changed && m_IsChanged[b] == 0) continue;  // the pair is as the last search left it
      const Box& other = m_Boxes[b];
      if (box.low.y() > other.high.y() || box.high.y() < other.low.y() || box.low.z() > other.high.z() ||
          box.high.z() < other.low.z()) {
        continue;
      }
      // Boxes that met at the last search are a pair already, when the filter lets them.
      if (!Meets(m_Searched[a], m_Searched[b])) m_Pairs.addOverlappingPair(m_Proxies[a], m_Proxies[b]);
    }
  }
}

void BoxListBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  if (m_Boxes.empty()) {
    aabbMin = aabbMax = btVector3(0, 0, 0);
    return;
  }
  // Starting from a real box rather than the origin keeps the result from being stretched to
  // include zero.
  aabbMin = m_Boxes.front().low;
  aabbMax = m_Boxes.front().high;
  for (const Box& box : m_Boxes) {
    aabbMin.setMin(box.low);
    aabbMax.setMax(box.high);
  }
}

void BoxListBroadphase::resetPool(btDispatcher* /*dispatcher*/) {
  ++m_MovableChanges;
  // Clearing the store would leave dangling pointers in Bullet and in the arrays while any proxy
  // is alive. The free list points into the store too, so both are emptied together.
  if (!m_Proxies.empty()) return;
  m_Store.clear();
  m_Free.clear();
  m_LastId = 0;
}

void BoxListBroadphase::MarkChanged(Proxy& proxy) {
  uint8_t& changed = m_IsChanged[proxy.place];
  // The flag keeps a proxy in the list at most once, which destroyProxy counts on when it erases a
  // single entry.
  if (changed != 0) return;
  changed = 1;
  m_Changed.push_back(&proxy);
}

}  // namespace engine
