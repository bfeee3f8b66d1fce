#include "platform/physics/BoxListBroadphase.h"

#include <algorithm>
#include <limits>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine {

namespace {

using Box = BoxListBroadphase::Box;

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
  return Box{btVector3(inf, inf, inf), btVector3(-inf, -inf, -inf)};
}

bool IsStatic(const btBroadphaseProxy& proxy) {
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
  proxy->place = static_cast<uint32_t>(m_Proxies.size());
  m_Proxies.push_back(proxy);
  m_Boxes.push_back(Grown(aabbMin, aabbMax));
  m_Searched.push_back(Nowhere());
  m_ChangedAt.push_back(kNotChanged);
  MarkChanged(*proxy);
  ++m_MovableChanges;
  return proxy;
}

void BoxListBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
  Proxy& proxy = static_cast<Proxy&>(*base);
  m_Pairs.removeOverlappingPairsContainingProxy(&proxy, dispatcher);
  const uint32_t place = proxy.place;
  if (const int32_t at = m_ChangedAt[place]; at != kNotChanged) {
    Proxy* last = m_Changed.back();
    m_Changed[static_cast<size_t>(at)] = last;
    m_ChangedAt[last->place] = at;
    m_Changed.pop_back();
  }
  // The last proxy takes the place left.
  Proxy* moved = m_Proxies.back();
  m_Proxies[place] = moved;
  m_Boxes[place] = m_Boxes.back();
  m_Searched[place] = m_Searched.back();
  m_ChangedAt[place] = m_ChangedAt.back();
  moved->place = place;
  m_Proxies.pop_back();
  m_Boxes.pop_back();
  m_Searched.pop_back();
  m_ChangedAt.pop_back();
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
  if (m_Changed.size() <= kFewChanged) {
    AddMetByEach();
  } else {
    AddMetBySweep();
  }
  for (Proxy* proxy : m_Changed) {
    m_Searched[proxy->place] = m_Boxes[proxy->place];
    m_ChangedAt[proxy->place] = kNotChanged;
  }
  m_Changed.clear();
}

void BoxListBroadphase::RemoveParted(btDispatcher* dispatcher) {
  btBroadphasePairArray& pairs = m_Pairs.getOverlappingPairArray();
  for (int i = 0; i < pairs.size();) {
    const Proxy& a = static_cast<const Proxy&>(*pairs[i].m_pProxy0);
    const Proxy& b = static_cast<const Proxy&>(*pairs[i].m_pProxy1);
    const bool changed = m_ChangedAt[a.place] != kNotChanged || m_ChangedAt[b.place] != kNotChanged;
    if (changed && !Meets(m_Boxes[a.place], m_Boxes[b.place])) {
      // The cache puts its last pair in the place of the one removed.
      m_Pairs.removeOverlappingPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1, dispatcher);
    } else {
      ++i;
    }
  }
}

void BoxListBroadphase::AddIfNew(uint32_t a, uint32_t b) {
  // Boxes that met at the last search are a pair already, when the filter lets them.
  if (Meets(m_Searched[a], m_Searched[b])) return;
  m_Pairs.addOverlappingPair(m_Proxies[a], m_Proxies[b]);  // which asks the filter
}

void BoxListBroadphase::AddMetByEach() {
  const size_t count = m_Proxies.size();
  for (size_t turn = 0; turn < m_Changed.size(); ++turn) {
    const uint32_t own = m_Changed[turn]->place;
    const Box box = m_Boxes[own];
    for (uint32_t place = 0; place < count; ++place) {
      if (!Meets(box, m_Boxes[place]) || place == own) continue;
      // A pair of two changed boxes is settled in the turn of the first one.
      const int32_t otherTurn = m_ChangedAt[place];
      if (otherTurn != kNotChanged && static_cast<size_t>(otherTurn) < turn) continue;
      AddIfNew(own, place);
    }
  }
}

void BoxListBroadphase::AddMetBySweep() {
  // Every box in order of its low x; each box is then tested against those that follow
  // it and start before it ends along x.
  m_Order.resize(m_Proxies.size());
  for (uint32_t place = 0; place < m_Order.size(); ++place) m_Order[place] = place;
  std::sort(m_Order.begin(), m_Order.end(),
            [this](uint32_t a, uint32_t b) { return m_Boxes[a].low.x() < m_Boxes[b].low.x(); });
  for (size_t i = 0; i < m_Order.size(); ++i) {
    const uint32_t a = m_Order[i];
    const Box& box = m_Boxes[a];
    const bool changed = m_ChangedAt[a] != kNotChanged;
    for (size_t j = i + 1; j < m_Order.size() && m_Boxes[m_Order[j]].low.x() <= box.high.x(); ++j) {
      const uint32_t b = m_Order[j];
      if ((changed || m_ChangedAt[b] != kNotChanged) && Meets(box, m_Boxes[b])) AddIfNew(a, b);
    }
  }
}

void BoxListBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  if (m_Boxes.empty()) {
    aabbMin = aabbMax = btVector3(0, 0, 0);
    return;
  }
  aabbMin = m_Boxes.front().low;
  aabbMax = m_Boxes.front().high;
  for (const Box& box : m_Boxes) {
    aabbMin.setMin(box.low);
    aabbMax.setMax(box.high);
  }
}

void BoxListBroadphase::resetPool(btDispatcher* /*dispatcher*/) {
  ++m_MovableChanges;
  if (!m_Proxies.empty()) return;
  m_Store.clear();
  m_Free.clear();
  m_LastId = 0;
}

const BoxListBroadphase::Box& BoxListBroadphase::BoxOf(const btBroadphaseProxy& proxy) const {
  return m_Boxes[static_cast<const Proxy&>(proxy).place];
}

void BoxListBroadphase::MarkChanged(Proxy& proxy) {
  int32_t& at = m_ChangedAt[proxy.place];
  if (at != kNotChanged) return;
  at = static_cast<int32_t>(m_Changed.size());
  m_Changed.push_back(&proxy);
}

}  // namespace engine
