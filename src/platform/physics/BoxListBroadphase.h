#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine {

// Bullet's broadphase for a small world (tens of colliders): every collider's box in one
// flat list, kept in order along x, and one sweep over it when pairs are looked for, which
// tests the pairs with a box changed since the last search. Cheaper, for so few colliders,
// than a tree re-threaded at every move and walked at every search.
//
// A collider's box is the bounds it was given grown by kMargin on every side, and kept
// while the bounds it is given stay inside it; so a body that moves a little keeps its box
// and its pairs, and a pair does not come and go while two bodies hover near each other.
// Two colliders are a pair in the cache while their boxes meet and the cache's filter lets
// them (static colliders never pair with each other there). Pairs are added and removed
// only when pairs are looked for (calculateOverlappingPairs) and when a collider goes
// (destroyProxy). Ray and box queries test the same boxes.
class BoxListBroadphase final : public btBroadphaseInterface {
 public:
  struct Box {
    btVector3 low;
    btVector3 high;
  };
  // As much as Bullet's own tree grows the leaves of moving bodies by.
  static constexpr btScalar kMargin = btScalar(0.05);

  BoxListBroadphase() = default;
  ~BoxListBroadphase() override = default;
  BoxListBroadphase(const BoxListBroadphase&) = delete;
  BoxListBroadphase& operator=(const BoxListBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  // Removes the proxy's pairs from the cache, then the proxy.
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  // New bounds; the box changes (and its pairs are looked for again) only when they leave it.
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  // The bounds last given, not the box.
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  // Hands the callback every proxy whose box, grown by the given box, the ray meets within
  // the callback's length.
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  // Hands the callback every proxy whose box meets the given one.
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  // Adds the pairs whose boxes came to meet and removes those whose boxes parted since the
  // last call: only pairs with a box changed since then are tested.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return &m_Pairs; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &m_Pairs; }
  // The common bounds of every box (a point at the origin without any).
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  // With no proxy left, lets go of the memory proxies took and numbers them from 1 again.
  void resetPool(btDispatcher* dispatcher) override;
  void printStats() override {}

  // The box the proxy's pairs are looked for with (one of this broadphase's proxies).
  const Box& BoxOf(const btBroadphaseProxy& proxy) const { return m_Boxes[static_cast<const Proxy&>(proxy).place]; }
  // Counts the changes that may give a movable (not static) collider's proxy another box,
  // or add or take away a proxy, so that what is worked out from the boxes can be kept
  // while the count stays. Starts at 1 and only grows.
  uint64_t MovableChanges() const { return m_MovableChanges; }

 private:
  struct Proxy : btBroadphaseProxy {
    uint32_t place = 0;  // in the arrays below
  };
  struct Entry {
    btScalar lowX;  // of the box at the place, as at the last search
    uint32_t place;
  };

  void MarkChanged(Proxy& proxy);
  // Takes out of the cache the pairs with a changed box that no longer meets the other.
  void RemoveParted(btDispatcher* dispatcher);
  // Adds the pairs with a changed box that came to meet the other: one sweep over the
  // boxes in order along x.
  void AddMet();

  btHashedOverlappingPairCache m_Pairs;
  std::deque<Proxy> m_Store;  // never moves a proxy: Bullet keeps pointers to them
  std::vector<Proxy*> m_Free;
  // By place, every proxy: its box, its box at the last pair search, and whether its box
  // changed since then (or it is new).
  std::vector<Proxy*> m_Proxies;
  std::vector<Box> m_Boxes;
  std::vector<Box> m_Searched;
  std::vector<uint8_t> m_IsChanged;
  std::vector<Proxy*> m_Changed;  // the proxies whose box changed since the last search
  std::vector<Entry> m_Order;     // every place, by the low x of its box
  int m_LastId = 0;
  uint64_t m_MovableChanges = 1;
};

}  // namespace engine
