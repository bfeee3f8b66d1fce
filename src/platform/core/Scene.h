#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/content/TemplateCloner.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/ComponentIndex.h"
#include "platform/core/ComponentList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/Timers.h"
#include "platform/core/Tweens.h"
#include "platform/core/TypeSlot.h"

namespace engine {

class Application;

// One loaded scene: its objects, their components, timers, tweens and the per-scene
// engine services. Frame order (docs/ARCHITECTURE.md):
//   1 first frames (Start)  2 systems before update (clicks)
//   3 physics steps: FixedUpdate, then the physics systems, zero or more times
//   4 Update  5 timers, tweens, systems after update (animation)
//   6 LateUpdate  7 systems after late update (cameras)  8 end of frame: destroys.
class Scene {
 public:
  Scene(Application& app, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Application& App() const { return m_App; }
  const std::string& Name() const { return m_Name; }
  int BuildIndex() const { return m_BuildIndex; }

  // Seconds per physics step, set by the scene's content (default 0.02).
  float FixedDeltaTime() const { return m_FixedDeltaTime; }
  void SetFixedDeltaTime(float seconds);

  // ---- objects
  // A new active object at the origin, under parent (nullptr: at the root).
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroys at the end of the frame; repeated or stale requests are ignored.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Destroys now: OnDisable and OnDestroy run, every Ref reads as none on return.
  // The memory itself is released at the end of the frame, so a component may
  // destroy its own object at once from inside a callback.
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return m_Roots; }

  // A copy of the template under parent (nullptr: at the root) with the template's
  // own local transform; it awakes before this returns. nullptr for an empty ref.
  GameObject* Instantiate(const TemplateRef& original, GameObject* parent = nullptr);
  // As above, placed at a world position and rotation.
  GameObject* Instantiate(const TemplateRef& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  // A copy of any object of this scene or of a template.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  // Every root of a scene file, copied together; all exist before any of them awakes.
  void InstantiateAll(const std::vector<const GameObject*>& roots);

  // Active and enabled components of type T (or derived from it), in creation order
  // (the engine's enumeration order). Costs in proportion to the live components of
  // those types, whatever else the scene holds.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    m_Index.ForEachActive(m_Index.GroupsOf(detail::QuerySlotOf<T>(), &IsA<T>),
                          [&](Component& c) { out.push_back(CastTo<T>(c)); });
  }
  // Calls visit(T&) for the components FindObjectsOfType<T> lists, in its order, without
  // copying them out. visit must not add, remove, enable, disable, activate or deactivate
  // components (debug builds check); it may read and query the scene.
  template <class T, class F>
  void ForEachObjectOfType(F&& visit) const {
    [[maybe_unused]] const uint64_t changes = m_ComponentChanges;
    m_Index.ForEachActiveInOrder(m_Index.GroupsOf(detail::QuerySlotOf<T>(), &IsA<T>), [&](Component& c) {
      visit(*CastTo<T>(c));
      assert(m_ComponentChanges == changes && "components changed during ForEachObjectOfType");
    });
  }
  // Grows whenever a component comes, goes, or may have become or stopped being active
  // and enabled: while it holds still, FindObjectsOfType and ForEachObjectOfType list
  // the same components in the same order.
  uint64_t ComponentChanges() const { return m_ComponentChanges; }
  template <class T>
  T* FindObjectOfType() const {
    Component* found = m_Index.FirstActive(m_Index.GroupsOf(detail::QuerySlotOf<T>(), &IsA<T>));
    return found ? CastTo<T>(*found) : nullptr;
  }
  // First root or descendant with this name, depth first, active or not.
  GameObject* FindObject(std::string_view name) const;

  // ---- services
  TimerService& Timers() { return m_Timers; }
  TweenService& Tweens() { return m_Tweens; }
  // Adds a system, found afterwards by GetSystem of that type (a second one of the
  // same type takes the first one's place there; both run).
  void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system);
  // The system added for exactly type T, or nullptr.
  template <class T>
  T* GetSystem() const {
    return static_cast<T*>(SystemAt(detail::TypeSlotOf<T>()));
  }

  // ---- frame
  // Runs one frame of dt seconds of game time (see the order above).
  void Frame(float dt);
  // Components waiting for their first frame.
  size_t PendingStartCount() const { return m_PendingStart.size(); }
  size_t ObjectCount() const { return m_ObjectCount; }

 private:
  friend class GameObject;
  friend class Component;
  friend class TemplateCloner;
  friend class PhysicsSystem;

  template <class T>
  static bool IsA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  // Only ever called on components IsA<T> vouched for.
  template <class T>
  static T* CastTo(Component& c) {
    if constexpr (requires(Component* p) { static_cast<T*>(p); }) {
      return static_cast<T*>(&c);
    } else {
      return dynamic_cast<T*>(&c);  // an interface beside Component
    }
  }

  // The system filed under a type's slot, or nullptr.
  SceneSystem* SystemAt(uint32_t slot) const;
  void RunStarts();
  void RunFixedSteps(float dt);
  // Puts a started, active and enabled component into the lists of its phases, or takes it out.
  void JoinPhases(Component& component);
  void LeavePhases(const Component& component);
  void EndOfFrame();

  // Called by GameObject as components come and go, and (OnComponentEnabled) right
  // after a component's active-and-enabled state was refreshed.
  void OnComponentAdded(Component& component);
  void OnComponentEnabled(Component& component);
  void OnComponentRemoved(Component& component);
  void AddRoot(std::unique_ptr<GameObject> root);
  // Puts a fresh copy into the hierarchy and registers its components, without
  // awaking them yet.
  GameObject* Attach(std::unique_ptr<GameObject> copy, GameObject* parent);
  void RegisterSubtree(GameObject& object);
  GameObject* CloneOne(const GameObject& original, GameObject* parent, const Vec3* position, const Quat* rotation);
  void DestroySubtree(GameObject& object);
  void ReleaseSubtree(GameObject& object);

  Application& m_App;
  std::string m_Name;
  int m_BuildIndex;
  // Makes every copy placed in the scene, keeping its tables between copies.
  TemplateCloner m_Cloner;
  float m_FixedDeltaTime = 0.02f;
  float m_FixedAccumulator = 0.0f;
  std::vector<std::unique_ptr<GameObject>> m_Roots;
  // Every live component by type, and the started, active and enabled ones of each
  // phase; all in creation order, holes closed at the end of the frame.
  ComponentIndex m_Index;
  ComponentList m_FixedUpdates;
  ComponentList m_Updates;
  ComponentList m_LateUpdates;
  uint64_t m_NextSequence = 1;
  // Grows whenever a component comes, goes, or may have become or stopped being
  // active and enabled (bumped before any callback of that change runs), so that
  // others (the physics system's lists of contact hearers per object) can tell with
  // one compare that nothing of the kind happened since they last looked.
  uint64_t m_ComponentChanges = 0;
  // Watched objects whose world transform changed since the physics world last looked
  // (each once: GameObject::m_MoveQueued).
  std::vector<Ref<GameObject>> m_MovedObjects;
  std::vector<Ref<Component>> m_PendingStart;
  std::vector<Ref<GameObject>> m_DestroyQueue;
  std::vector<Ref<Component>> m_ComponentDestroyQueue;
  std::vector<std::unique_ptr<GameObject>> m_Graveyard;
  std::vector<std::unique_ptr<Component>> m_ComponentGraveyard;
  size_t m_ObjectCount = 0;
  // Set while the destructor unloads the whole scene.
  bool m_Unloading = false;
  TimerService m_Timers;
  TweenService m_Tweens;
  std::vector<std::unique_ptr<SceneSystem>> m_Systems;
  std::vector<SceneSystem*> m_SystemsBySlot;  // by detail::TypeSlotOf; null where none
};

}  // namespace engine
