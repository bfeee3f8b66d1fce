#include "platform/content/TemplateLoader.h"

#include "platform/content/AssetLoader.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Template.h"
#include "platform/content/TemplateCloner.h"
#include "platform/content/TypeRegistry.h"

namespace engine {

namespace {
bool IsObjectKey(const std::string& key) {
  static const char* const kKeys[] = {"name", "id", "active", "position", "rotation",
                                      "scale", "components", "children", "template", "overrides"};
  for (const char* k : kKeys)
    if (key == k) return true;
  return false;
}
}  // namespace

void TemplateLoader::Load(Template& into, const nlohmann::json& doc) {
  DecodeContext ctx{m_Assets, into.Path(), "", "", {}, {}, {}};
  ctx.Expect(doc.is_object(), "expected a content object at the top of the file");
  if (doc.contains("root")) {
    for (const auto& [key, value] : doc.items()) {
      ctx.field = key;
      if (key != "root") ctx.Fail("unknown key at the top of a template");
    }
    ctx.field.clear();
    into.m_Roots.push_back(BuildObject(doc["root"], "", ctx));
  } else if (doc.contains("objects")) {
    into.m_IsScene = true;
    for (const auto& [key, value] : doc.items()) {
      ctx.field = key;
      if (key == "fixedDeltaTime") {
        ctx.Expect(value.is_number() && value.get<float>() > 0.0f, "expected a positive number of seconds");
        into.m_FixedDeltaTime = value.get<float>();
      } else if (key != "objects") {
        ctx.Fail("unknown key at the top of a scene");
      }
    }
    ctx.field = "objects";
    ctx.Expect(doc["objects"].is_array(), "expected a list of objects");
    ctx.field.clear();
    for (const auto& node : doc["objects"]) into.m_Roots.push_back(BuildObject(node, "", ctx));
  } else {
    ctx.Fail("expected \"root\" (a template) or \"objects\" (a scene)");
  }
  for (auto& fix : ctx.fixups) fix();
  into.m_Links = std::move(ctx.links);
  into.m_Ready = true;
}

std::unique_ptr<GameObject> TemplateLoader::BuildObject(const nlohmann::json& node, const std::string& parentPath,
                                                        DecodeContext& ctx) {
  ctx.object = parentPath;
  ctx.field.clear();
  ctx.Expect(node.is_object(), "expected an object");
  std::string name = "Object";
  if (node.contains("name")) {
    ctx.field = "name";
    DecodeField(node["name"], name, ctx);
  }
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  ctx.object = path;
  for (const auto& [key, value] : node.items()) {
    ctx.field = key;
    if (!IsObjectKey(key)) ctx.Fail("unknown object key");
  }

  std::unique_ptr<GameObject> object;
  if (node.contains("template")) {
    ctx.field = "template";
    ctx.Expect(!node.contains("components"), "an instance of a template cannot add components");
    ctx.Expect(node["template"].is_string(), "expected a template path");
    TemplateRef nested = ResolveTemplateReference(m_Assets, node["template"].get<std::string>(), ctx);
    if (!nested.Get()->IsReady() || nested.Get()->IsScene() || !nested.Root())
      ctx.Fail("template '" + nested.Path() + "' cannot be placed here (it contains itself or is a scene)");
    ctx.links.push_back({nested.Path(), ctx.object, ctx.field});
    const GameObject* source = nested.Root();
    auto copies = TemplateCloner(m_Assets.Objects(), m_Assets.Types()).Clone({&source, 1}, nullptr);
    object = std::move(copies.front());
    if (node.contains("name")) object->SetName(name);
    if (node.contains("overrides")) ApplyOverrides(*object, node["overrides"], ctx);
  } else {
    ctx.field = "overrides";
    ctx.Expect(!node.contains("overrides"), "only an instance of a template can override fields");
    object.reset(new GameObject(m_Assets.Objects(), nullptr, name));
  }

  if (node.contains("id")) {
    ctx.field = "id";
    std::string id;
    DecodeField(node["id"], id, ctx);
    if (!ctx.ids.emplace(id, object.get()).second) ctx.Fail("id '" + id + "' is used twice in this file");
  }
  if (node.contains("active")) {
    ctx.field = "active";
    bool active = true;
    DecodeField(node["active"], active, ctx);
    object->m_ActiveSelf = active;
  }
  ApplyTransform(*object, node, ctx);
  if (node.contains("components")) BuildComponents(*object, node["components"], ctx);
  if (node.contains("children")) {
    ctx.field = "children";
    ctx.Expect(node["children"].is_array(), "expected a list of objects");
    for (const auto& child : node["children"]) {
      auto built = BuildObject(child, path, ctx);
      built->m_Parent = object.get();
      object->m_Children.push_back(std::move(built));
    }
  }
  ctx.object = parentPath;
  return object;
}

void TemplateLoader::ApplyTransform(GameObject& object, const nlohmann::json& node, DecodeContext& ctx) {
  if (node.contains("position")) {
    ctx.field = "position";
    DecodeField(node["position"], object.m_LocalPosition, ctx);
  }
  if (node.contains("rotation")) {
    ctx.field = "rotation";
    Vec3 euler{0.0f};
    DecodeField(node["rotation"], euler, ctx);
    object.m_LocalRotation = EulerDegrees(euler);
  }
  if (node.contains("scale")) {
    ctx.field = "scale";
    const auto& s = node["scale"];
    if (s.is_number()) {
      object.m_LocalScale = Vec3(s.get<float>());
    } else {
      DecodeField(s, object.m_LocalScale, ctx);
    }
  }
}

void TemplateLoader::ApplyOverrides(GameObject& object, const nlohmann::json& list, DecodeContext& ctx) {
  ctx.field = "overrides";
  ctx.Expect(list.is_array(), "expected a list of component fields");
  for (const auto& entry : list) {
    ctx.field = "overrides";
    ctx.Expect(entry.is_object() && entry.contains("type") && entry["type"].is_string(),
               "expected a component with a \"type\"");
    const std::string typeName = entry["type"].get<std::string>();
    Component* target = nullptr;
    for (const auto& c : object.m_Components)
      if (c->Type() && c->Type()->Name() == typeName) {
        target = c.get();
        break;
      }
    ctx.field = "type";
    if (!target) ctx.Fail("the template's root has no component '" + typeName + "' to override");
    DecodeFields(*target, *target->Type(), entry, ctx);
  }
  ctx.field.clear();
}

void TemplateLoader::DecodeFields(Component& c, const ComponentType& type, const nlohmann::json& entry,
                                  DecodeContext& ctx) {
  const std::string& typeName = type.Name();
  for (const auto& [key, value] : entry.items()) {
    if (key == "type") continue;
    ctx.field = typeName + "." + key;
    if (key == "enabled") {
      bool enabled = true;
      DecodeField(value, enabled, ctx);
      c.SetEnabled(enabled);
      continue;
    }
    const FieldInfo* field = type.FindField(key);
    if (!field) ctx.Fail("unknown field");
    field->decode(type.Raw(c), value, ctx);
  }
}

void TemplateLoader::BuildComponents(GameObject& object, const nlohmann::json& list, DecodeContext& ctx) {
  ctx.field = "components";
  ctx.Expect(list.is_array(), "expected a list of components");
  for (const auto& entry : list) {
    ctx.field = "components";
    ctx.Expect(entry.is_object() && entry.contains("type") && entry["type"].is_string(),
               "expected a component with a \"type\"");
    const std::string typeName = entry["type"].get<std::string>();
    const ComponentType* type = m_Assets.Types().Find(typeName);
    ctx.field = "type";
    if (!type) ctx.Fail("unknown component type '" + typeName + "'");
    std::unique_ptr<Component> made = type->Create();
    Component* c = made.get();
    object.Attach(std::move(made), type);  // no scene: nothing awakes
    ctx.field = typeName;
    ExpectRequiredFields(type->FieldList(), entry, ctx);
    DecodeFields(*c, *type, entry, ctx);
  }
  ctx.field.clear();
}

}  // namespace engine
