#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Referable;

// A generational id: index into the registry's slot table plus the generation the
// slot had when the target was registered. Generation 0 never names anything.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(Handle, Handle) = default;
};

// Slot table behind every Ref. A slot's generation moves on when its target is
// destroyed, so old handles resolve to nullptr instead of to freed memory.
// Owned by the Application; every Ref must die before it.
class ObjectRegistry {
 public:
  // One entry of the table. An entry never moves while the registry lives, so a Ref
  // keeps the entry itself and reads its target with one comparison.
  struct Slot {
    Referable* target = nullptr;
    uint32_t generation = 1;
  };

  ObjectRegistry() = default;
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  // Returns a fresh handle for target; target must stay valid until Unregister.
  Handle Register(Referable* target);
  // Makes every handle to this slot stale; a stale or empty handle is ignored.
  void Unregister(Handle handle);
  // The live target of handle, or nullptr when it was destroyed or never set.
  Referable* Resolve(Handle handle) const {
    if (handle.index >= m_Count) return nullptr;
    const Slot& slot = At(handle.index);
    return slot.generation == handle.generation ? slot.target : nullptr;
  }
  // The entry behind a handle this registry issued; it stays where it is until the
  // registry ends.
  const Slot* SlotOf(Handle handle) const { return &At(handle.index); }
  // Number of live targets (for leak checks in tests and benchmarks).
  size_t LiveCount() const { return m_Count - m_Free.size(); }
  // How many live targets were unregistered so far: while it stays the same, every
  // Ref that read a target still reads it (stale and empty handles do not count).
  uint64_t Unregistrations() const { return m_Unregistrations; }

 private:
  // The table grows by blocks that are never moved or given back.
  static constexpr uint32_t kBlockBits = 10;
  static constexpr uint32_t kBlockSlots = 1u << kBlockBits;
  Slot& At(uint32_t index) const { return m_Blocks[index >> kBlockBits][index & (kBlockSlots - 1)]; }

  std::vector<std::unique_ptr<Slot[]>> m_Blocks;
  uint32_t m_Count = 0;  // slots handed out so far
  std::vector<uint32_t> m_Free;
  uint64_t m_Unregistrations = 0;
};

namespace detail {
// What an empty Ref keeps: an entry no handle names, whose target is none.
inline constexpr ObjectRegistry::Slot kNoTarget{nullptr, 0};
}  // namespace detail

// Base of everything a Ref can point to: scene objects and components.
class Referable {
 public:
  Referable() = default;
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;
  virtual ~Referable() { Unregister(); }

  Handle GetHandle() const { return m_Handle; }
  const ObjectRegistry* Registry() const { return m_Registry; }
  // True once registered and until destroyed.
  bool IsAlive() const { return m_Registry != nullptr; }

 protected:
  friend class GameObject;
  friend class TemplateCloner;
  ObjectRegistry* MutableRegistry() const { return m_Registry; }
  void Register(ObjectRegistry& registry) {
    m_Registry = &registry;
    m_Handle = registry.Register(this);
  }
  // Every Ref to this object reads as none from now on.
  void Unregister() {
    if (m_Registry) m_Registry->Unregister(m_Handle);
    m_Registry = nullptr;
  }

 private:
  ObjectRegistry* m_Registry = nullptr;
  Handle m_Handle;
};

}  // namespace engine
