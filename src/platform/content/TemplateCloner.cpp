#include "platform/content/TemplateCloner.h"

#include "platform/content/FieldCodec.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/GameObject.h"

namespace engine {

namespace {
struct Pending {
  const Component* from;
  Component* to;
  const ComponentType* type;
};
}  // namespace

std::vector<std::unique_ptr<GameObject>> TemplateCloner::Clone(std::span<const GameObject* const> sources,
                                                               Scene* scene) {
  CloneContext ctx;
  std::vector<Pending> components;
  // Pass 1: the objects and empty components, so that every reference has a target.
  std::function<std::unique_ptr<GameObject>(const GameObject&, GameObject*)> copyTree =
      [&](const GameObject& src, GameObject* parent) {
        std::unique_ptr<GameObject> dst(new GameObject(m_Objects, scene, src.m_Name));
        dst->m_Parent = parent;
        dst->m_LocalPosition = src.m_LocalPosition;
        dst->m_LocalRotation = src.m_LocalRotation;
        dst->m_LocalScale = src.m_LocalScale;
        dst->m_ActiveSelf = src.m_ActiveSelf;
        ctx.map.emplace(&src, dst.get());
        for (const auto& c : src.m_Components) {
          if (c->m_Destroyed) continue;
          const ComponentType* type = m_Types.TypeOf(*c);
          if (!type) continue;  // only content-registered types can be copied
          std::unique_ptr<Component> made = type->Create();
          made->Register(m_Objects);
          made->m_Owner = dst.get();
          made->m_Type = type;
          made->m_Enabled = c->m_Enabled;
          ctx.map.emplace(c.get(), made.get());
          components.push_back({c.get(), made.get(), type});
          dst->m_Components.push_back(std::move(made));
        }
        for (const auto& child : src.m_Children) {
          if (child->m_Destroyed) continue;
          dst->m_Children.push_back(copyTree(*child, dst.get()));
        }
        return dst;
      };
  std::vector<std::unique_ptr<GameObject>> copies;
  copies.reserve(sources.size());
  for (const GameObject* src : sources) copies.push_back(copyTree(*src, nullptr));
  // Pass 2: the field values, with references remapped into the copies.
  for (const Pending& p : components) {
    const void* from = p.type->Raw(*p.from);
    void* to = p.type->Raw(*p.to);
    for (const FieldInfo& f : p.type->FieldList()) f.copy(from, to, ctx);
  }
  return copies;
}

}  // namespace engine
