#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/math/Math.h"

namespace engine {

class Scene;

// A scene object: a named node of the hierarchy with its transform and components.
// Objects are owned by their parent (roots by the scene, template roots by their
// template) and are only ever created by a Scene or a template; hold them by Ref.
class GameObject final : public Referable {
 public:
  ~GameObject() override;

  // Objects live in the engine's component memory too (see ComponentMemory.h): every
  // level load makes and frees its objects by the thousand, and a block of the pool
  // costs less to take and give back than one of the general heap.
  static void* operator new(std::size_t size) { return detail::AllocateComponent(size); }
  static void operator delete(void* block, std::size_t size) noexcept { detail::FreeComponent(block, size); }

  const std::string& Name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  // The scene this object lives in; nullptr for the objects of a template.
  Scene* GetScene() const { return m_Scene; }

  // ---- activation
  bool ActiveSelf() const { return m_ActiveSelf; }
  bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
  // Activates or deactivates this object; components below it get OnEnable / OnDisable.
  void SetActive(bool active);
  // Counts how often this object went inactive in the hierarchy (drops delayed calls).
  uint32_t DeactivationCount() const { return m_DeactivationCount; }

  // ---- hierarchy
  GameObject* Parent() const { return m_Parent; }
  size_t ChildCount() const { return m_Children.size(); }
  // Child at index; nullptr when index is out of range.
  GameObject* GetChild(size_t index) const;
  // First direct child with this name, or nullptr.
  GameObject* FindChild(std::string_view name) const;
  // Index of this object among its parent's children (0 for a root).
  size_t SiblingIndex() const;
  // Moves this object under parent (nullptr: the scene root). With keepWorld the world
  // position, rotation and scale stay as they were; otherwise the local ones do.
  void SetParent(GameObject* parent, bool keepWorld = true);
  // True when ancestor is this object or one of its parents.
  bool IsInside(const GameObject& ancestor) const;

  // ---- transform (world values are cached; a change marks this object and those
  // below it, and the next read recomputes them from the parents)
  Vec3 LocalPosition() const { return m_LocalPosition; }
  void SetLocalPosition(Vec3 p) {
    m_LocalPosition = p;
    Moved();
  }
  Quat LocalRotation() const { return m_LocalRotation; }
  void SetLocalRotation(Quat q) {
    m_LocalRotation = glm::normalize(q);
    Moved();
  }
  Vec3 LocalEulerAngles() const { return ToEulerDegrees(m_LocalRotation); }
  void SetLocalEulerAngles(Vec3 degrees) {
    m_LocalRotation = EulerDegrees(degrees);
    Moved();
  }
  Vec3 LocalScale() const { return m_LocalScale; }
  void SetLocalScale(Vec3 s) {
    m_LocalScale = s;
    Moved();
  }

  Vec3 Position() const { return World().position; }
  void SetPosition(Vec3 world);
  Quat Rotation() const { return World().rotation; }
  void SetRotation(Quat world);
  // SetPosition(position) then SetRotation(rotation), to the last bit, with one mark of
  // the objects below; the world values are made at once (they are usually read next).
  void SetPositionAndRotation(Vec3 position, Quat rotation);
  Vec3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerDegrees(degrees)); }
  // Product of the scales down the hierarchy, axis by axis.
  Vec3 LossyScale() const { return World().scale; }

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  // Local point of this object to world space, and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // Turns the forward axis towards a world point.
  void LookAt(Vec3 worldTarget, Vec3 up = kUp);

  // ---- components
  // Adds a component of type T (awake at once when the object is active in a scene).
  template <class T>
  T* AddComponent() {
    std::unique_ptr<T> owned = MakeComponent<T>();
    T* raw = owned.get();
    Attach(std::move(owned), nullptr);
    return raw;
  }
  // Adds an already created component; type may be nullptr for unregistered types.
  Component* Attach(std::unique_ptr<Component> component, const ComponentType* type);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_Components)
      if (!c->m_Destroyed)
        if (auto* t = As<T>(*c)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : m_Components)
      if (!c->m_Destroyed)
        if (auto* t = As<T>(*c)) out.push_back(t);
  }
  // First T on this object or below it, depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : m_Children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !m_ActiveInHierarchy) return;
    GetComponents(out);
    for (const auto& child : m_Children) child->GetComponentsInChildren(out, includeInactive);
  }
  // First T on this object or one of its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->m_Parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

 private:
  friend class Scene;
  friend class TemplateCloner;
  friend class TemplateLoader;
  friend class PhysicsSystem;

  GameObject(ObjectRegistry& registry, Scene* scene, std::string name);

  // The component as a T, or nullptr: what dynamic_cast answers. A final class has no
  // subclasses, so comparing the component's own class is all the cast would find out,
  // without the walk through the runtime's class hierarchy: by class tag where the
  // component has one, else by type (whose names the runtime may have to compare).
  template <class T>
  static T* As(Component& c) {
    if constexpr (std::is_final_v<T> && requires(Component* p) { static_cast<T*>(p); }) {
      if (c.m_ClassTag != 0) return c.m_ClassTag == detail::ClassTagOf<std::remove_cv_t<T>>() ? static_cast<T*>(&c) : nullptr;
      return typeid(c) == typeid(T) ? static_cast<T*>(&c) : nullptr;
    } else {
      return dynamic_cast<T*>(&c);
    }
  }

  // Recomputes ActiveInHierarchy below this object and runs the enable callbacks.
  void RefreshActivation(bool parentActive);
  void DetachFromParent(std::unique_ptr<GameObject>& out);
  glm::mat4 LocalMatrix() const;
  // The world matrix, made on the first read after a change (most reads of a moved
  // object want only its position, rotation or scale).
  const glm::mat4& WorldMatrix() const {
    const WorldTransform& world = World();
    if (m_MatrixDirty) RefreshMatrix();
    return world.matrix;
  }

  // World values as of the last read after a change.
  struct WorldTransform {
    glm::mat4 matrix{1.0f};
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
  };
  const WorldTransform& World() const {
    if (m_WorldDirty) RefreshWorld();
    return m_World;
  }
  void RefreshWorld() const;
  // The world values from the parent's, which are up to date (parentMatrix made).
  void RefreshUnder(const WorldTransform& parent, const glm::mat4& parentMatrix) const;
  void RefreshMatrix() const;
  // This object's world transform changed: marks it and everything below it (a clean
  // object's parents are clean, so marking stops at objects already marked).
  void Moved() {
    if (!m_WorldDirty) MarkMoved();
  }
  void MarkMoved();
  // Puts this watched object on its scene's list of moved objects (kept out of
  // MarkMoved's walk, which passes it by for nearly every object).
  [[gnu::noinline]] void QueueMove();

  std::string m_Name;
  Scene* m_Scene;
  GameObject* m_Parent = nullptr;
  std::vector<std::unique_ptr<GameObject>> m_Children;
  std::vector<std::unique_ptr<Component>> m_Components;
  Vec3 m_LocalPosition{0.0f};
  Quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 m_LocalScale{1.0f};
  mutable WorldTransform m_World;
  mutable uint64_t m_MatrixStamp = 0;  // which making of m_World.matrix it holds (0: none)
  mutable bool m_WorldDirty = true;
  mutable bool m_MatrixDirty = true;  // m_World.matrix is not yet made for the values beside it
  // Set while a physics world mirrors this object: each change of its world transform
  // then queues it once (m_MoveQueued) in the scene's list of moved objects.
  bool m_TransformWatched = false;
  bool m_MoveQueued = false;
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = false;
  bool m_Destroyed = false;
  uint32_t m_DeactivationCount = 0;
};

}  // namespace engine
