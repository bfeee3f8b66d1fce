/*
 * Turns parsed content JSON into a Template's object trees. Load picks template or scene by the
 * top key and calls BuildObject for each root, which recurses through children and hands
 * transform, overrides and components to their own methods. One DecodeContext travels through all
 * of them: its object and field say where an error lies, so they are kept up to date ahead of the
 * checks, and it collects ids, links and reference fixups. The fixups run once all roots are
 * built, and only then is the template marked ready.
 */
#include "platform/content/TemplateLoader.h"

#include <optional>
#include <string_view>

#include "platform/content/AssetLoader.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Template.h"
#include "platform/content/TemplateCloner.h"
#include "platform/content/TypeRegistry.h"

namespace engine {

namespace {

// The keys an object may have. An object's keys are sorted into this table in one
// pass over the object, instead of one search of the object per key asked about.
enum ObjectKey { kName, kId, kActive, kPosition, kRotation, kScale, kComponents, kChildren, kTemplate, kOverrides, kKeyCount };
// In the order of ObjectKey, as SortKeys uses a position here as the key: "scale" is at 5, the
// value of kScale.
constexpr std::string_view kKeyNames[kKeyCount] = {"name",  "id",         "active",   "position", "rotation",
                                                   "scale", "components", "children", "template", "overrides"};

struct ObjectKeys {
  // The value under each key, or nullptr when the object does not have it.
  const nlohmann::json* value[kKeyCount] = {};
  // The first key (in the object's order) that is none of them.
  std::optional<std::string> unknown;
  const nlohmann::json* operator[](ObjectKey key) const { return value[key]; }
};

// The pointers returned point into node, so node must outlive the result. An unknown key is kept
// rather than refused here, because the caller first reads the name to put it in the error.
ObjectKeys SortKeys(const nlohmann::json& node) {
  ObjectKeys keys;
  for (const auto& [key, value] : node.items()) {
    size_t k = 0;
    while (k < kKeyCount && key != kKeyNames[k]) ++k;
    if (k < kKeyCount) {
      keys.value[k] = &value;
    } else if (!keys.unknown) {
      keys.unknown = key;
    }
  }
  return keys;
}

}  // namespace

void TemplateLoader::Load(Template& into, const nlohmann::json& doc) {
  DecodeContext ctx{m_Assets, into.Path(), "", "", {}, {}, {}};
  ctx.Expect(doc.is_object(), "expected a content object at the top of the file");
  // With "root" present the file is a template, and a further "objects" is refused like any other
  // key.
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
  // Each fixup writes to a field inside the built objects and reads ctx.ids, so both must still be
  // alive, and all ids known, at this point.
  for (auto& fix : ctx.fixups) fix();
  into.m_Links = std::move(ctx.links);
  // Set last, so that a load that throws, or a file met again while it is being read, leaves a
  // template that is not ready.
  into.m_Ready = true;
}

std::unique_ptr<GameObject> TemplateLoader::BuildObject(const nlohmann::json& node, const std::string& parentPath,
                                                        DecodeContext& ctx) {
  // Until the name is read, errors are placed at the parent.
  ctx.object = parentPath;
  ctx.field.clear();
  ctx.Expect(node.is_object(), "expected an object");
  const ObjectKeys keys = SortKeys(node);
  std::string name = "Object";
  if (keys[kName]) {
    ctx.field = "name";
    DecodeField(*keys[kName], name, ctx);
  }
  // A child "Wheel" of "Car" gets the path "Car/Wheel".
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  ctx.object = path;
  if (keys.unknown) {
    ctx.field = *keys.unknown;
    ctx.Fail("unknown object key");
  }

  std::unique_ptr<GameObject> object;
  if (keys[kTemplate]) {
    ctx.field = "template";
    ctx.Expect(!keys[kComponents], "an instance of a template cannot add components");
    ctx.Expect(keys[kTemplate]->is_string(), "expected a template path");
    TemplateRef nested = ResolveTemplateReference(m_Assets, keys[kTemplate]->get<std::string>(), ctx);
    // A file still being read is not ready, which is how a template that contains itself is
    // caught.
    if (!nested.Get()->IsReady() || nested.Get()->IsScene() || !nested.Root())
      ctx.Fail("template '" + nested.Path() + "' cannot be placed here (it contains itself or is a scene)");
    ctx.links.push_back({nested.Path(), ctx.object, ctx.field});
    const GameObject* source = nested.Root();
    // A detached copy, so the name, overrides and transform below change this instance and leave
    // the loaded template as it was.
    auto copies = TemplateCloner(m_Assets.Objects(), m_Assets.Types()).Clone({&source, 1}, nullptr);
    object = std::move(copies.front());
    if (keys[kName]) object->SetName(name);
    if (keys[kOverrides]) ApplyOverrides(*object, *keys[kOverrides], ctx);
  } else {
    ctx.field = "overrides";
    ctx.Expect(!keys[kOverrides], "only an instance of a template can override fields");
    object.reset(new GameObject(m_Assets.Objects(), nullptr, name));
  }

  if (keys[kId]) {
    ctx.field = "id";
    std::string id;
    DecodeField(*keys[kId], id, ctx);
    // The stored pointer stays valid when the object is later moved into its parent or the roots,
    // since only the unique_ptr moves.
    if (!ctx.ids.emplace(id, object.get()).second) ctx.Fail("id '" + id + "' is used twice in this file");
  }
  if (keys[kActive]) {
    ctx.field = "active";
    bool active = true;
    DecodeField(*keys[kActive], active, ctx);
    object->m_ActiveSelf = active;
  }
  // Keys left out keep what the object has: the template's values for an instance, the defaults
  // for a new object.
  ApplyTransform(*object, keys[kPosition], keys[kRotation], keys[kScale], ctx);
  if (keys[kComponents]) BuildComponents(*object, *keys[kComponents], ctx);
  if (const nlohmann::json* children = keys[kChildren]) {
    ctx.field = "children";
    ctx.Expect(children->is_array(), "expected a list of objects");
    object->m_Children.reserve(object->m_Children.size() + children->size());
    for (const auto& child : *children) {
      auto built = BuildObject(child, path, ctx);
      built->m_Parent = object.get();
      object->m_Children.push_back(std::move(built));
    }
  }
  ctx.object = parentPath;
  return object;
}

void TemplateLoader::ApplyTransform(GameObject& object, const nlohmann::json* position, const nlohmann::json* rotation,
                                    const nlohmann::json* scale, DecodeContext& ctx) {
  if (position) {
    ctx.field = "position";
    DecodeField(*position, object.m_LocalPosition, ctx);
  }
  if (rotation) {
    ctx.field = "rotation";
    Vec3 euler{0.0f};
    DecodeField(*rotation, euler, ctx);
    object.m_LocalRotation = EulerDegrees(euler);
  }
  if (scale) {
    ctx.field = "scale";
    // One number scales all axes alike: 2 gives (2, 2, 2).
    if (scale->is_number()) {
      object.m_LocalScale = Vec3(scale->get<float>());
    } else {
      DecodeField(*scale, object.m_LocalScale, ctx);
    }
  }
}

// Changes components of the instance's root only, not those of its children. Required fields are
// not asked for, as whatever an entry leaves out keeps the template's value.
void TemplateLoader::ApplyOverrides(GameObject& object, const nlohmann::json& list, DecodeContext& ctx) {
  ctx.field = "overrides";
  ctx.Expect(list.is_array(), "expected a list of component fields");
  for (const auto& entry : list) {
    ctx.field = "overrides";
    ctx.Expect(entry.is_object() && entry.contains("type") && entry["type"].is_string(),
               "expected a component with a \"type\"");
    const std::string typeName = entry["type"].get<std::string>();
    Component* target = nullptr;
    // With several components of one type the first is taken, so two entries of that type both
    // change it.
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
    ctx.field.assign(typeName).append(1, '.').append(key);  // over the same text: no allocation per field
    // Common to all component types, so it is handled before the type's own fields are searched.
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
  object.m_Components.reserve(object.m_Components.size() + list.size());
  for (const auto& entry : list) {
    ctx.field = "components";
    // On a JSON value that is not an object find gives end(), so the check below refuses the entry
    // with a message.
    const auto typeEntry = entry.find("type");
    ctx.Expect(entry.is_object() && typeEntry != entry.end() && typeEntry->is_string(),
               "expected a component with a \"type\"");
    const std::string& typeName = typeEntry->get_ref<const std::string&>();
    const ComponentType* type = m_Assets.Types().Find(typeName);
    ctx.field = "type";
    if (!type) ctx.Fail("unknown component type '" + typeName + "'");
    std::unique_ptr<Component> made = type->Create();
    Component* c = made.get();
    object.Attach(std::move(made), type);  // no scene: nothing awakes
    ctx.field = typeName;
    // Checked before decoding, with the type name alone as the place, since a field left out has
    // no key in the entry to point at.
    ExpectRequiredFields(type->FieldList(), entry, ctx);
    DecodeFields(*c, *type, entry, ctx);
  }
  ctx.field.clear();
}

}  // namespace engine
