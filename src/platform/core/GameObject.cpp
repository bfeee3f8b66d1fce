#include "platform/core/GameObject.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/core/Scene.h"
#include "platform/core/TransformArithmetic.h"

namespace engine {

using detail::MapPoint;
using detail::Normalized;
using detail::QuatProduct;

namespace {

// Every making of a world matrix gets a number no other making has, on any thread:
// equal numbers mean the very same matrix.
std::atomic<uint64_t> g_MatrixStamps{0};

// glm::inverse of an object's world matrix, kept for the last matrix asked for on
// this thread: objects placed one after another under the same parent (the
// indicators in their layer, the members of a crowd) share one inversion. The
// matrix is known by its stamp; a matrix made again with the same values (a parent
// refreshed after a move that left it where it was) is recognised bit for bit. So
// the result is always exactly that of inverting afresh.
struct LastInverse {
  uint64_t stamp = 0;  // 0: none yet (stamps start at 1)
  glm::mat4 matrix{1.0f};
  glm::mat4 inverse{1.0f};
};
thread_local LastInverse t_LastInverse;

[[gnu::noinline]] void Invert(LastInverse& last, const glm::mat4& matrix, uint64_t stamp) {
  if (last.stamp == 0 || std::memcmp(&last.matrix, &matrix, sizeof matrix) != 0) {
    last.matrix = matrix;
    last.inverse = detail::Inverse(matrix);
  }
  last.stamp = stamp;
}

[[gnu::always_inline]] inline const glm::mat4& InverseOf(const glm::mat4& matrix, uint64_t stamp) {
  LastInverse& last = t_LastInverse;
  if (last.stamp != stamp) [[unlikely]] Invert(last, matrix, stamp);
  return last.inverse;
}

// glm::inverse of a parent's world rotation, kept for the last one asked for on this
// thread (turning the members of a crowd one after another); the rotation is compared
// bit for bit, so the result is exactly that of inverting afresh.
[[gnu::always_inline]] inline Quat InverseRotationOf(const Quat& rotation) {
  struct Last {
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quat inverse{1.0f, 0.0f, 0.0f, 0.0f};
  };
  thread_local Last last;
  if (std::memcmp(&last.rotation, &rotation, sizeof rotation) != 0) [[unlikely]] {
    last.rotation = rotation;
    last.inverse = glm::inverse(rotation);
  }
  return last.inverse;
}

}  // namespace

GameObject::GameObject(ObjectRegistry& registry, Scene* scene, std::string name)
    : m_Name(std::move(name)), m_Scene(scene) {
  Register(registry);
}

GameObject::~GameObject() {
  // Children and components go first so that nothing below outlives its parent.
  m_Children.clear();
  m_Components.clear();
}

GameObject* GameObject::GetChild(size_t index) const {
  return index < m_Children.size() ? m_Children[index].get() : nullptr;
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (const auto& c : m_Children)
    if (c->m_Name == name) return c.get();
  return nullptr;
}

size_t GameObject::SiblingIndex() const {
  if (!m_Parent) return 0;
  const auto& siblings = m_Parent->m_Children;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return i;
  return 0;
}

bool GameObject::IsInside(const GameObject& ancestor) const {
  for (const GameObject* o = this; o; o = o->m_Parent)
    if (o == &ancestor) return true;
  return false;
}

void GameObject::SetActive(bool active) {
  if (m_ActiveSelf == active) return;
  m_ActiveSelf = active;
  if (m_Scene) RefreshActivation(m_Parent ? m_Parent->m_ActiveInHierarchy : true);
}

void GameObject::RefreshActivation(bool parentActive) {
  const bool now = parentActive && m_ActiveSelf && !m_Destroyed && m_Scene != nullptr;
  // Staying inactive changes nothing here or below: an inactive object's components
  // and children are inactive already, fresh copies included.
  if (!now && !m_ActiveInHierarchy) return;
  if (m_ActiveInHierarchy && !now) ++m_DeactivationCount;
  m_ActiveInHierarchy = now;
  // Every component reads its new state before any callback runs, as the object does.
  for (const auto& c : m_Components) c->RefreshActiveAndEnabled(now);
  // Index loops: callbacks may add components or children.
  for (size_t i = 0; i < m_Components.size(); ++i) m_Scene->OnComponentEnabled(*m_Components[i]);
  for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->RefreshActivation(m_ActiveInHierarchy);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const ComponentType* type) {
  Component* raw = component.get();
  raw->m_Owner = this;
  raw->m_Type = type;
  raw->RefreshActiveAndEnabled(m_ActiveInHierarchy);
  if (!raw->IsAlive()) raw->Register(*MutableRegistry());
  m_Components.push_back(std::move(component));
  if (m_Scene) {
    m_Scene->OnComponentAdded(*raw);
    m_Scene->OnComponentEnabled(*raw);
  }
  return raw;
}

void GameObject::DetachFromParent(std::unique_ptr<GameObject>& out) {
  auto& list = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  if (it == list.end()) return;
  out = std::move(*it);
  list.erase(it);
  m_Parent = nullptr;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  if (parent == m_Parent || m_Destroyed) return;
  if (parent && parent->IsInside(*this)) return;  // would make a cycle
  if (!m_Scene || (parent && parent->m_Scene != m_Scene)) return;
  const glm::mat4 world = WorldMatrix();  // a copy: the cache is recomputed below
  const Vec3 worldScale = LossyScale();
  std::unique_ptr<GameObject> self;
  DetachFromParent(self);
  if (!self) return;
  m_Parent = parent;
  if (parent) {
    parent->m_Children.push_back(std::move(self));
  } else {
    m_Scene->m_Roots.push_back(std::move(self));
  }
  if (keepWorld) {
    const glm::mat4 parentInv = parent ? glm::inverse(parent->WorldMatrix()) : glm::mat4(1.0f);
    const glm::mat4 local = parentInv * world;
    m_LocalPosition = Vec3(local[3]);
    const Quat worldRot = glm::quat_cast(glm::mat3(world) * glm::mat3(glm::scale(glm::mat4(1.0f), 1.0f / worldScale)));
    const Quat parentRot = parent ? parent->Rotation() : kIdentity;
    m_LocalRotation = glm::normalize(glm::inverse(parentRot) * glm::normalize(worldRot));
    const Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
    m_LocalScale = worldScale / parentScale;
  }
  Moved();
  RefreshActivation(parent ? parent->m_ActiveInHierarchy : true);
}

glm::mat4 GameObject::LocalMatrix() const {
  glm::mat4 m = glm::mat4_cast(m_LocalRotation);
  m[0] *= m_LocalScale.x;
  m[1] *= m_LocalScale.y;
  m[2] *= m_LocalScale.z;
  m[3] = glm::vec4(m_LocalPosition, 1.0f);
  return m;
}

[[gnu::always_inline]] inline void GameObject::RefreshUnder(const WorldTransform& parent,
                                                            const glm::mat4& parentMatrix) const {
  m_World.position = MapPoint(parentMatrix, m_LocalPosition);
  m_World.rotation = Normalized(QuatProduct(parent.rotation, m_LocalRotation));
  m_World.scale = parent.scale * m_LocalScale;
  m_WorldDirty = false;
  m_MatrixDirty = true;
}

void GameObject::RefreshWorld() const {
  if (m_Parent) {
    const WorldTransform& parent = m_Parent->World();
    RefreshUnder(parent, m_Parent->WorldMatrix());
    return;
  }
  m_World.position = m_LocalPosition;
  m_World.rotation = m_LocalRotation;
  m_World.scale = m_LocalScale;
  m_WorldDirty = false;
  m_MatrixDirty = true;
}

void GameObject::RefreshMatrix() const {
  m_World.matrix = m_Parent ? m_Parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
  m_MatrixStamp = g_MatrixStamps.fetch_add(1, std::memory_order_relaxed) + 1;
  m_MatrixDirty = false;
}

void GameObject::MarkMoved() {
  m_WorldDirty = true;
  if (m_TransformWatched && !m_MoveQueued && m_Scene) QueueMove();
  for (const auto& child : m_Children)
    if (!child->m_WorldDirty) child->MarkMoved();
}

void GameObject::QueueMove() {
  m_MoveQueued = true;
  m_Scene->m_MovedObjects.emplace_back(this);
}

void GameObject::SetPosition(Vec3 world) {
  if (m_Parent) {
    const glm::mat4& parent = m_Parent->WorldMatrix();
    m_LocalPosition = MapPoint(InverseOf(parent, m_Parent->m_MatrixStamp), world);
  } else {
    m_LocalPosition = world;
  }
  Moved();
}

void GameObject::SetRotation(Quat world) {
  m_LocalRotation =
      m_Parent ? Normalized(QuatProduct(InverseRotationOf(m_Parent->World().rotation), world)) : Normalized(world);
  Moved();
}

void GameObject::SetPositionAndRotation(Vec3 position, Quat rotation) {
  if (!m_Parent) {
    m_LocalPosition = position;
    m_LocalRotation = Normalized(rotation);
    Moved();
    RefreshWorld();
    return;
  }
  // SetPosition, SetRotation and then RefreshWorld, reading the parent once: marking
  // this object and those below leaves the parent as it is.
  const glm::mat4& parentMatrix = m_Parent->WorldMatrix();
  const WorldTransform& parent = m_Parent->m_World;
  m_LocalPosition = MapPoint(InverseOf(parentMatrix, m_Parent->m_MatrixStamp), position);
  m_LocalRotation = Normalized(QuatProduct(InverseRotationOf(parent.rotation), rotation));
  Moved();
  RefreshUnder(parent, parentMatrix);
}

Vec3 GameObject::TransformPoint(Vec3 local) const { return MapPoint(WorldMatrix(), local); }

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  const glm::mat4& matrix = WorldMatrix();
  return MapPoint(InverseOf(matrix, m_MatrixStamp), world);
}

void GameObject::LookAt(Vec3 worldTarget, Vec3 up) {
  const Vec3 d = worldTarget - Position();
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, up));
}

}  // namespace engine
