#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class AssetLoader;
class Component;
class ComponentType;
class GameObject;
class Template;
struct DecodeContext;

// Reads one content file into a Template. File shapes:
//   template: {"root": <object>}
//   scene:    {"fixedDeltaTime": 0.02, "objects": [<object>, ...]}
//   object:   {"name", "id", "active", "position": [x,y,z], "rotation": [Euler degrees],
//              "scale": s or [x,y,z], "components": [{"type": "Name", "enabled": b,
//              <field>: <value>, ...}], "children": [<object>, ...]}
//   or an instance of another template: {"template": "path", plus any of name, id,
//              active, position, rotation, scale, children, and "overrides":
//              [{"type": "Name", <field>: <value>, ...}], which set fields of the first
//              component of that type on the instance's root (a variant of the template)}.
// Every fault throws ContentError naming the file, the object path and the field.
class TemplateLoader {
 public:
  explicit TemplateLoader(AssetLoader& assets) : m_Assets(assets) {}
  void Load(Template& into, const nlohmann::json& document);

 private:
  std::unique_ptr<GameObject> BuildObject(const nlohmann::json& node, const std::string& parentPath,
                                          DecodeContext& ctx);
  // Each of position, rotation and scale is nullptr when the object leaves it out.
  void ApplyTransform(GameObject& object, const nlohmann::json* position, const nlohmann::json* rotation,
                      const nlohmann::json* scale, DecodeContext& ctx);
  void BuildComponents(GameObject& object, const nlohmann::json& list, DecodeContext& ctx);
  void ApplyOverrides(GameObject& object, const nlohmann::json& list, DecodeContext& ctx);
  // Decodes every field of entry but "type" into c.
  void DecodeFields(Component& c, const ComponentType& type, const nlohmann::json& entry, DecodeContext& ctx);

  AssetLoader& m_Assets;
};

}  // namespace engine
