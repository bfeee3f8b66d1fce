/*
 * Owns a tree of game objects and drives their components through creation, per-frame work and
 * destruction. New objects are linked into the tree first and activated afterwards;
 * OnComponentEnabled then runs Awake and OnEnable and queues the component for RunStarts. Frame
 * runs starts, fixed steps, updates, timers, tweens and late updates in a set order, and
 * EndOfFrame serves the queued destruction. Destruction runs the callbacks first, then makes Refs
 * read as none, and frees the memory last, from the graveyards.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/content/Template.h"
#include "platform/core/Application.h"

namespace engine {

namespace {
// Guards against a spiral of death after a long stall: at most this many physics
// steps per frame; the rest of the backlog is dropped.
constexpr int kMaxPhysicsStepsPerFrame = 8;
}  // namespace

Scene::Scene(Application& app, std::string name, int buildIndex)
    : m_App(app), m_Name(std::move(name)), m_BuildIndex(buildIndex), m_Cloner(app.Objects(), app.Types()) {}

Scene::~Scene() {
  // Unloading: every object is destroyed with its callbacks, roots in order. They
  // stay in the list until all are done (taking each out of its front would cost the
  // square of their number); objects made by the callbacks go in later rounds.
  // The component index and the phase lists end with the scene, so a released
  // component stays in them (no longer active and enabled, so no query lists it)
  // instead of being searched out of them one by one; they are emptied before any
  // object's memory goes.
  m_Unloading = true;
  for (bool destroyedAny = true; destroyedAny;) {
    destroyedAny = false;
    for (size_t i = 0; i < m_Roots.size(); ++i) {
      GameObject& root = *m_Roots[i];
      if (root.m_Destroyed) continue;
      DestroySubtree(root);
      // A callback may have destroyed this root through DestroyImmediate. Its memory then waits in
      // m_Graveyard, so the flag can still be read and the subtree is not released and counted
      // down twice.
      if (!root.m_Destroyed) ReleaseSubtree(root);
      destroyedAny = true;
    }
  }
  m_Index = ComponentIndex();
  m_FixedUpdates = ComponentList();
  m_Updates = ComponentList();
  m_LateUpdates = ComponentList();
  m_Roots.clear();
  m_Graveyard.clear();
  m_ComponentGraveyard.clear();
  // Systems go last, so they still exist while the destructors of objects and components run.
  m_Systems.clear();
}

void Scene::SetFixedDeltaTime(float seconds) {
  // A step of 0 would keep the loop in RunFixedSteps going to its step limit on every frame, so 0,
  // negative values and NaN leave the old step in place.
  if (seconds > 0.0f) m_FixedDeltaTime = seconds;
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> object(new GameObject(m_App.Objects(), this, std::move(name)));
  GameObject* raw = object.get();
  ++m_ObjectCount;
  // A parent from another scene or one already destroyed is not an error: the object becomes a
  // root.
  if (parent && parent->GetScene() == this && !parent->m_Destroyed) {
    raw->m_Parent = parent;
    parent->m_Children.push_back(std::move(object));
    raw->RefreshActivation(parent->ActiveInHierarchy());
  } else {
    AddRoot(std::move(object));
  }
  return raw;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
  GameObject* raw = root.get();
  raw->m_Parent = nullptr;
  m_Roots.push_back(std::move(root));
  // A root counts as having an active parent, so its own active flag decides.
  raw->RefreshActivation(true);
}

// Links a finished copy into the tree and registers its components, but leaves activation to the
// caller, who must call RefreshActivation once the copy is placed.
GameObject* Scene::Attach(std::unique_ptr<GameObject> copy, GameObject* parent) {
  GameObject* raw = copy.get();
  if (parent && (parent->GetScene() != this || parent->m_Destroyed)) parent = nullptr;
  raw->m_Parent = parent;
  (parent ? parent->m_Children : m_Roots).push_back(std::move(copy));
  RegisterSubtree(*raw);
  return raw;
}

void Scene::RegisterSubtree(GameObject& object) {
  ++m_ObjectCount;
  // Numbers the components depth first, an object's own before those of its children.
  for (auto& c : object.m_Components) OnComponentAdded(*c);
  for (auto& child : object.m_Children) RegisterSubtree(*child);
}

GameObject* Scene::CloneOne(const GameObject& original, GameObject* parent, const Vec3* position,
                            const Quat* rotation) {
  GameObject* root = Attach(m_Cloner.CloneOne(original, this), parent);
  // The position and rotation are world values, so they need the parent linked; they are set
  // before activation so that Awake and OnEnable already see them.
  if (position) root->SetPosition(*position);
  if (rotation) root->SetRotation(*rotation);
  // Reads m_Parent instead of parent, because Attach may have turned down the parent it was given.
  root->RefreshActivation(root->m_Parent ? root->m_Parent->ActiveInHierarchy() : true);
  return root;
}

GameObject* Scene::Instantiate(const TemplateRef& original, GameObject* parent) {
  return original.Root() ? CloneOne(*original.Root(), parent, nullptr, nullptr) : nullptr;
}

GameObject* Scene::Instantiate(const TemplateRef& original, Vec3 position, Quat rotation, GameObject* parent) {
  return original.Root() ? CloneOne(*original.Root(), parent, &position, &rotation) : nullptr;
}

// The copy does not inherit the original's parent: without a parent argument it becomes a root.
GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
  return CloneOne(original, parent, nullptr, nullptr);
}

void Scene::InstantiateAll(const std::vector<const GameObject*>& roots) {
  auto copies = m_Cloner.Clone(roots, this);
  std::vector<GameObject*> attached;
  for (auto& copy : copies) attached.push_back(Attach(std::move(copy), nullptr));
  // Activation waits until every copy is attached, so an Awake in the first root can already find
  // objects under the later ones.
  for (GameObject* root : attached) root->RefreshActivation(true);
}

GameObject* Scene::FindObject(std::string_view name) const {
  std::vector<const GameObject*> stack;
  // Pushing in reverse makes the stack pop in sibling order: with roots A and B and a child C of
  // A, the visit goes A, C, B. Inactive objects are found too.
  for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (o->Name() == name && !o->m_Destroyed) return const_cast<GameObject*>(o);
    for (auto it = o->m_Children.rbegin(); it != o->m_Children.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system) {
  const uint32_t slot = detail::TypeSlotFor(type);
  if (slot >= m_SystemsBySlot.size()) m_SystemsBySlot.resize(slot + 1, nullptr);
  // The table serves lookup by type, with nullptr in unused slots; m_Systems owns the systems and
  // runs them in the order they were added.
  m_SystemsBySlot[slot] = system.get();
  m_Systems.push_back(std::move(system));
}

SceneSystem* Scene::SystemAt(uint32_t slot) const {
  return slot < m_SystemsBySlot.size() ? m_SystemsBySlot[slot] : nullptr;
}

// ---- component bookkeeping

void Scene::OnComponentAdded(Component& component) {
  ++m_ComponentChanges;
  // The number is the component's key in the index and the phase lists, so it must not change
  // while the component is in any of them.
  component.m_Sequence = m_NextSequence++;
  m_Index.Add(component, component.m_Sequence);
}

void Scene::JoinPhases(Component& c) {
  if (c.m_Phases & kFixedUpdatePhase) m_FixedUpdates.Insert(c, c.m_Sequence);
  if (c.m_Phases & kUpdatePhase) m_Updates.Insert(c, c.m_Sequence);
  if (c.m_Phases & kLateUpdatePhase) m_LateUpdates.Insert(c, c.m_Sequence);
}

void Scene::LeavePhases(const Component& c) {
  if (c.m_Phases & kFixedUpdatePhase) m_FixedUpdates.Remove(c.m_Sequence);
  if (c.m_Phases & kUpdatePhase) m_Updates.Remove(c.m_Sequence);
  if (c.m_Phases & kLateUpdatePhase) m_LateUpdates.Remove(c.m_Sequence);
}

void Scene::OnComponentEnabled(Component& c) {
  // Called right after its active-and-enabled state was refreshed, before any callback.
  ++m_ComponentChanges;
  if (c.m_Destroyed) return;
  GameObject& owner = *c.m_Owner;
  // Awake runs once, when the owner is first active, even if the component itself is disabled. The
  // flag is set before the call so that a nested activation cannot run it again.
  if (owner.ActiveInHierarchy() && !c.m_Awoken) {
    c.m_Awoken = true;
    c.Awake();
    if (c.m_Destroyed) return;
  }
  // Worked out after Awake, which may have disabled the component or deactivated its owner.
  const bool shouldRun = c.m_Enabled && owner.ActiveInHierarchy() && !c.m_Destroyed;
  // m_CallbacksEnabled pairs each OnEnable with one OnDisable. It changes before the callback
  // runs, so a nested call sees the new state and does not repeat it.
  if (shouldRun && !c.m_CallbacksEnabled) {
    c.m_CallbacksEnabled = true;
    if (c.m_Started) {
      JoinPhases(c);
    } else {
      // A component gets no updates before its Start; RunStarts puts it in the phase lists.
      m_PendingStart.emplace_back(&c);
    }
    c.OnEnable();
  } else if (!shouldRun && c.m_CallbacksEnabled) {
    c.m_CallbacksEnabled = false;
    if (c.m_Started) LeavePhases(c);
    c.OnDisable();
  }
}

void Scene::OnComponentRemoved(Component& component) {
  ++m_ComponentChanges;
  m_Index.Remove(component, component.m_Sequence);
  // A component disabled earlier has already left its lists, so Remove must accept a number that
  // is no longer there.
  if (component.m_Started) LeavePhases(component);
}

// ---- destruction

void Scene::Destroy(GameObject* object) {
  // An object may be queued twice: after the first entry is served the second Ref reads as none,
  // and DestroyImmediate ignores nullptr.
  if (object && object->GetScene() == this && !object->m_Destroyed) m_DestroyQueue.emplace_back(object);
}

void Scene::Destroy(Component* component) {
  if (component && !component->m_Destroyed) m_ComponentDestroyQueue.emplace_back(component);
}

// Runs OnDisable and OnDestroy only; the marking is left to ReleaseSubtree. The loops go by index
// because a callback may add components or children, which would invalidate iterators.
void Scene::DestroySubtree(GameObject& object) {
  // Callbacks first, for the whole subtree, while every object is still reachable.
  for (size_t i = 0; i < object.m_Components.size(); ++i) {
    Component& c = *object.m_Components[i];
    if (c.m_Destroyed) continue;
    if (c.m_CallbacksEnabled) {
      c.m_CallbacksEnabled = false;
      c.OnDisable();
    }
    if (c.m_Awoken) c.OnDestroy();
  }
  for (size_t i = 0; i < object.m_Children.size(); ++i) DestroySubtree(*object.m_Children[i]);
}

// Runs no scene callbacks: it marks the subtree destroyed and ends its Refs, while the memory
// stays with its owner.
void Scene::ReleaseSubtree(GameObject& object) {
  object.m_Destroyed = true;
  object.m_ActiveInHierarchy = false;
  for (auto& c : object.m_Components) {
    if (!c->m_Destroyed) {
      if (m_Unloading) {
        ++m_ComponentChanges;
      } else {
        OnComponentRemoved(*c);
      }
    }
    c->m_Destroyed = true;
    c->m_ActiveAndEnabled = false;
    c->Unregister();
  }
  for (auto& child : object.m_Children) ReleaseSubtree(*child);
  object.Unregister();
  --m_ObjectCount;
}

void Scene::DestroyImmediate(GameObject* object) {
  if (!object || object->GetScene() != this || object->m_Destroyed) return;
  DestroySubtree(*object);
  if (object->m_Destroyed) return;  // a callback destroyed it already
  ReleaseSubtree(*object);
  std::unique_ptr<GameObject> owned;
  object->DetachFromParent(owned);
  // The memory is kept until the end of the frame, since the caller may be a method of this very
  // object's component.
  if (owned) m_Graveyard.push_back(std::move(owned));
}

void Scene::DestroyImmediate(Component* c) {
  if (!c || c->m_Destroyed) return;
  if (c->m_CallbacksEnabled) {
    c->m_CallbacksEnabled = false;
    c->OnDisable();
  }
  if (c->m_Awoken) c->OnDestroy();
  if (c->m_Destroyed) return;
  OnComponentRemoved(*c);
  c->m_Destroyed = true;
  c->m_ActiveAndEnabled = false;
  c->Unregister();
  auto& list = c->m_Owner->m_Components;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    // Moved out before the erase, which would otherwise free a component whose own method may
    // still be running.
    m_ComponentGraveyard.push_back(std::move(*it));
    list.erase(it);
  }
}

// ---- frame

void Scene::RunStarts() {
  std::vector<Ref<Component>> pending;
  // The swap leaves m_PendingStart empty, so components enabled by a Start wait for the next call
  // and do not disturb this loop.
  pending.swap(m_PendingStart);
  for (const Ref<Component>& ref : pending) {
    Component* c = ref.Get();
    // Enabling, disabling and enabling again before the first Start queues a component twice; the
    // second entry stops here.
    if (!c || c->m_Started) continue;
    if (!c->IsActiveAndEnabled()) continue;  // queued again when it is next enabled
    // Set before Start, because OnComponentEnabled takes a component out of the phase lists only
    // if it has started.
    c->m_Started = true;
    JoinPhases(*c);  // Start may disable it again, which takes it out
    c->Start();
  }
}

void Scene::RunFixedSteps(float dt) {
  Time& time = m_App.Clock();
  time.SetFixedDeltaTime(m_FixedDeltaTime);
  // Unused time carries over: with a step of 0.02 and a dt of 0.05, two steps run and 0.01 remains
  // for the next frame.
  m_FixedAccumulator += dt;
  int steps = 0;
  // A small tolerance keeps float drift from skipping a step on exact multiples.
  while (m_FixedAccumulator >= m_FixedDeltaTime * 0.9999f && steps < kMaxPhysicsStepsPerFrame) {
    m_FixedAccumulator -= m_FixedDeltaTime;
    ++steps;
    time.SetInFixedStep(true);
    m_FixedUpdates.ForEach([](Component& c) {
      if (c.IsActiveAndEnabled()) [[likely]] c.FixedUpdate();
    });
    // Systems step after the components, so what a FixedUpdate sets can count in the same step.
    for (auto& s : m_Systems) s->FixedStep(m_FixedDeltaTime);
    time.SetInFixedStep(false);
  }
  // With a step of 0.02 and a dt of 1.0, eight steps use 0.16 and the remaining 0.84 is cut to
  // 0.02, one step for the next frame.
  if (steps == kMaxPhysicsStepsPerFrame) m_FixedAccumulator = std::min(m_FixedAccumulator, m_FixedDeltaTime);
  // The tolerance can overdraw slightly: 0.019999 passes for a step of 0.02 and leaves -0.000001.
  if (m_FixedAccumulator < 0.0f) m_FixedAccumulator = 0.0f;
}

void Scene::Frame(float dt) {
  RunStarts();
  for (auto& s : m_Systems) s->BeforeUpdate(dt);
  RunFixedSteps(dt);
  m_Updates.ForEach([](Component& c) {
    if (c.IsActiveAndEnabled()) [[likely]] c.Update();
  });
  // Timers and tweens advance between the updates and the late updates, so LateUpdate sees what
  // they changed this frame.
  m_Timers.Advance(dt);
  m_Tweens.Advance(dt);
  for (auto& s : m_Systems) s->AfterUpdate(dt);
  m_LateUpdates.ForEach([](Component& c) {
    if (c.IsActiveAndEnabled()) [[likely]] c.LateUpdate();
  });
  for (auto& s : m_Systems) s->AfterLateUpdate(dt);
  EndOfFrame();
}

void Scene::EndOfFrame() {
  // Destroy requests made by OnDestroy callbacks are served in the same pass.
  while (!m_DestroyQueue.empty() || !m_ComponentDestroyQueue.empty()) {
    std::vector<Ref<Component>> components;
    // The queue is swapped out because the callbacks may add to it during the loop; the outer loop
    // picks up those requests.
    components.swap(m_ComponentDestroyQueue);
    for (const auto& ref : components) DestroyImmediate(ref.Get());
    std::vector<Ref<GameObject>> objects;
    objects.swap(m_DestroyQueue);
    for (const auto& ref : objects) DestroyImmediate(ref.Get());
  }
  // Freed only after both queues are empty, so raw pointers to objects destroyed in this pass stay
  // readable throughout it.
  m_Graveyard.clear();
  m_ComponentGraveyard.clear();
  m_Index.Compact();
  m_FixedUpdates.Compact();
  m_Updates.Compact();
  m_LateUpdates.Compact();
}

}  // namespace engine
