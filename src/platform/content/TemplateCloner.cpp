/*
 * Copies object trees in two passes that share one table of original-to-copy pairs. CopyTree
 * builds the objects and empty components, enters each pair in the table and queues each
 * component; CopyFields then works through the queue and copies the field values, with references
 * remapped through the table. Begin must run before either, since the table does not grow during a
 * copy.
 */
#include "platform/content/TemplateCloner.h"

#include "platform/content/FieldCodec.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/GameObject.h"

namespace engine {

namespace {
// Objects and components below src, src included (an upper bound of what is copied).
size_t CountReferables(const GameObject& src) {
  size_t count = 1 + src.Components().size();
  for (size_t i = 0; i < src.ChildCount(); ++i) count += CountReferables(*src.GetChild(i));
  return count;
}
}  // namespace

// Sizes the table to a power of two at least twice entries, so it stays at most half full and a
// probe reaches an empty slot. For 5 entries bits ends at 4: 16 slots, m_Mask 15, m_Shift 60.
void CloneContext::Reset(size_t entries) {
  unsigned bits = 1;
  while ((size_t{1} << bits) < 2 * entries) ++bits;
  m_Entries.assign(size_t{1} << bits, Entry{});
  m_Mask = m_Entries.size() - 1;
  m_Shift = 64 - bits;
}

// Linear probing that wraps at the end of the table. The first copy entered for an original stays.
// The loop ends only at a match or an empty slot, so adding must stay within the count given to
// Reset.
void CloneContext::Add(const Referable* from, Referable* to) {
  for (size_t i = SlotOf(from);; i = (i + 1) & m_Mask) {
    Entry& e = m_Entries[i];
    if (e.from == from) return;
    if (!e.from) {
      e = {from, to};
      return;
    }
  }
}

class TemplateCloner::CopyUnderWay {
 public:
  explicit CopyUnderWay(bool& copying) : m_Copying(copying) { m_Copying = true; }
  // Runs on a throw too, so a failed copy does not leave the cloner marked busy.
  ~CopyUnderWay() { m_Copying = false; }
  CopyUnderWay(const CopyUnderWay&) = delete;
  CopyUnderWay& operator=(const CopyUnderWay&) = delete;

 private:
  bool& m_Copying;
};

std::vector<std::unique_ptr<GameObject>> TemplateCloner::Clone(std::span<const GameObject* const> sources,
                                                               Scene* scene) {
  // The outer copy is still using m_Context and m_Pending, which Begin would wipe.
  if (m_Copying) return TemplateCloner(m_Objects, m_Types).Clone(sources, scene);
  const CopyUnderWay underWay(m_Copying);
  size_t referables = 0;
  for (const GameObject* src : sources) referables += CountReferables(*src);
  Begin(referables);
  // Pass 1: the objects and empty components, so that every reference has a target.
  std::vector<std::unique_ptr<GameObject>> copies;
  copies.reserve(sources.size());
  for (const GameObject* src : sources) copies.push_back(CopyTree(*src, nullptr, scene));
  // Waits for all trees, so a field in the first source can refer to an object in the last.
  CopyFields();
  return copies;
}

std::unique_ptr<GameObject> TemplateCloner::CloneOne(const GameObject& source, Scene* scene) {
  if (m_Copying) return TemplateCloner(m_Objects, m_Types).CloneOne(source, scene);
  const CopyUnderWay underWay(m_Copying);
  Begin(CountReferables(source));
  std::unique_ptr<GameObject> copy = CopyTree(source, nullptr, scene);
  CopyFields();
  return copy;
}

void TemplateCloner::Begin(size_t referables) {
  m_Context.Reset(referables);
  m_Pending.clear();
  m_Pending.reserve(referables);
}

void TemplateCloner::CopyFields() {
  for (const Pending& p : m_Pending) {
    const void* from = p.type->Raw(*p.from);
    void* to = p.type->Raw(*p.to);
    for (const FieldInfo& f : p.type->FieldList()) f.copy(from, to, m_Context);
  }
}

std::unique_ptr<GameObject> TemplateCloner::CopyTree(const GameObject& src, GameObject* parent, Scene* scene) {
  std::unique_ptr<GameObject> dst(new GameObject(m_Objects, scene, src.m_Name));
  dst->m_Parent = parent;
  dst->m_LocalPosition = src.m_LocalPosition;
  dst->m_LocalRotation = src.m_LocalRotation;
  dst->m_LocalScale = src.m_LocalScale;
  dst->m_ActiveSelf = src.m_ActiveSelf;
  m_Context.Add(&src, dst.get());
  dst->m_Components.reserve(src.m_Components.size());
  for (const auto& c : src.m_Components) {
    if (c->m_Destroyed) continue;
    const ComponentType* type = m_Types.TypeOf(*c);
    if (!type) continue;  // only content-registered types can be copied
    std::unique_ptr<Component> made = type->Create();
    made->Register(m_Objects);
    made->m_Owner = dst.get();
    made->m_Type = type;
    made->m_Enabled = c->m_Enabled;
    m_Context.Add(c.get(), made.get());
    // Moving the unique_ptr below leaves the component at the same address, so the queued pointer
    // stays good.
    m_Pending.push_back({c.get(), made.get(), type});
    dst->m_Components.push_back(std::move(made));
  }
  dst->m_Children.reserve(src.m_Children.size());
  for (const auto& child : src.m_Children) {
    if (child->m_Destroyed) continue;
    dst->m_Children.push_back(CopyTree(*child, dst.get(), scene));
  }
  return dst;
}

}  // namespace engine
