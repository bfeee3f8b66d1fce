#pragma once

#include <cstddef>
#include <cstdint>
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
  ObjectRegistry() = default;
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  // Returns a fresh handle for target; target must stay valid until Unregister.
  Handle Register(Referable* target);
  // Makes every handle to this slot stale; a stale or empty handle is ignored.
  void Unregister(Handle handle);
  // The live target of handle, or nullptr when it was destroyed or never set.
  Referable* Resolve(Handle handle) const {
    if (handle.index >= m_Slots.size()) return nullptr;
    const Slot& slot = m_Slots[handle.index];
    return slot.generation == handle.generation ? slot.target : nullptr;
  }
  // Resolve for a handle this registry issued (what every Ref holds): the same answer
  // without the range check, which such a handle always passes, since slots are never
  // taken out of the table.
  Referable* ResolveIssued(Handle handle) const {
    const Slot& slot = m_Slots[handle.index];
    return slot.generation == handle.generation ? slot.target : nullptr;
  }
  // Number of live targets (for leak checks in tests and benchmarks).
  size_t LiveCount() const { return m_Slots.size() - m_Free.size(); }
  // How many live targets were unregistered so far: while it stays the same, every
  // Ref that read a target still reads it (stale and empty handles do not count).
  uint64_t Unregistrations() const { return m_Unregistrations; }

 private:
  struct Slot {
    Referable* target = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> m_Slots;
  std::vector<uint32_t> m_Free;
  uint64_t m_Unregistrations = 0;
};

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
