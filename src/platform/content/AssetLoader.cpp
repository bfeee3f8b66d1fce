#include "platform/content/AssetLoader.h"

#include <fstream>
#include <sstream>

#include "platform/content/ContentError.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Template.h"
#include "platform/content/TemplateLoader.h"

namespace engine {

AssetLoader::AssetLoader(std::filesystem::path root, ObjectRegistry& objects, TypeRegistry& types)
    : m_Root(std::move(root)), m_Objects(objects), m_Types(types) {}

AssetLoader::~AssetLoader() = default;

std::filesystem::path AssetLoader::FileOf(const std::string& resourcePath, const char* extension) const {
  // Resource paths are relative, forward-slashed and never climb out of assets/.
  const auto refuse = [&](const char* why) { throw ContentError(resourcePath, "", "", why); };
  if (resourcePath.empty()) refuse("empty resource path");
  if (resourcePath.find('\0') != std::string::npos || resourcePath.find('\\') != std::string::npos)
    refuse("resource path with a forbidden character");
  const std::filesystem::path rel(resourcePath);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
    refuse("resource path must be relative to the assets folder");
  for (const auto& part : rel)
    if (part == "..") refuse("resource path leaves the assets folder");
  return m_Root / (resourcePath + extension);
}

nlohmann::json AssetLoader::ReadJson(const std::string& resourcePath) const {
  const std::filesystem::path file = FileOf(resourcePath);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(resourcePath, "", "", "cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(resourcePath, "", "", std::string("malformed JSON: ") + e.what());
  }
}

std::shared_ptr<Template> AssetLoader::LoadTemplateFile(const std::string& resourcePath) {
  if (auto it = m_Templates.find(resourcePath); it != m_Templates.end()) return it->second;
  // Cached before it is read, so templates that name each other share one entry.
  auto made = std::make_shared<Template>(resourcePath);
  m_Templates.emplace(resourcePath, made);
  try {
    TemplateLoader(*this).Load(*made, ReadJson(resourcePath));
  } catch (...) {
    m_Templates.erase(resourcePath);
    throw;
  }
  return made;
}

TemplateRef AssetLoader::TryLoadTemplate(const std::string& resourcePath) {
  if (m_Templates.find(resourcePath) == m_Templates.end() &&
      !std::filesystem::is_regular_file(FileOf(resourcePath)))
    return {};
  return TemplateRef(LoadTemplateFile(resourcePath));
}

TemplateRef AssetLoader::LoadTemplate(const std::string& resourcePath) {
  TemplateRef t = TryLoadTemplate(resourcePath);
  if (!t) throw ContentError(resourcePath, "", "", "no such template");
  return t;
}

const std::vector<std::string>& AssetLoader::SceneList() {
  if (!m_Scenes) {
    const nlohmann::json doc = ReadJson("scenes");
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
      throw ContentError("scenes", "", "scenes", "expected a list of scene paths");
    std::vector<std::string> list;
    for (const auto& s : doc["scenes"]) {
      if (!s.is_string()) throw ContentError("scenes", "", "scenes", "expected scene paths as texts");
      list.push_back(s.get<std::string>());
    }
    m_Scenes = std::move(list);
  }
  return *m_Scenes;
}

const nlohmann::json* AssetLoader::SpriteInfo(const std::string& name) {
  if (!m_Sprites) {
    const std::filesystem::path file = FileOf("sprites/manifest");
    m_Sprites = std::filesystem::is_regular_file(file) ? ReadJson("sprites/manifest") : nlohmann::json::object();
    if (!m_Sprites->is_object()) throw ContentError("sprites/manifest", "", "", "expected an object of sprites");
  }
  auto it = m_Sprites->find(name);
  return it == m_Sprites->end() ? nullptr : &*it;
}

bool AssetLoader::HasSprite(const std::string& name) { return SpriteInfo(name) != nullptr; }

std::shared_ptr<void> AssetLoader::LoadData(
    const std::string& resourcePath, const std::string& typeName,
    const std::function<std::shared_ptr<void>()>& make,
    const std::function<void(void*, const nlohmann::json&, DecodeContext&)>& fill) {
  if (auto it = m_Data.find(resourcePath); it != m_Data.end()) {
    if (it->second.type != typeName)
      throw ContentError(resourcePath, "", "type", "is a " + it->second.type + ", expected a " + typeName);
    return it->second.value;
  }
  nlohmann::json doc = ReadJson(resourcePath);
  if (!doc.is_object() || !doc.contains("type") || doc["type"] != typeName)
    throw ContentError(resourcePath, "", "type", "expected a data asset of type " + typeName);
  std::shared_ptr<void> value = make();
  m_Data.emplace(resourcePath, DataEntry{typeName, value});
  try {
    doc.erase("type");
    DecodeContext ctx{*this, resourcePath, "", "", {}, {}};
    fill(value.get(), doc, ctx);
    for (auto& fix : ctx.fixups) fix();
  } catch (...) {
    m_Data.erase(resourcePath);
    throw;
  }
  return value;
}

// ---- hooks used by the field codecs

bool SpriteExists(AssetLoader& assets, const std::string& name) { return assets.HasSprite(name); }

TemplateRef ResolveTemplateReference(AssetLoader& assets, const std::string& path, DecodeContext& ctx) {
  try {
    TemplateRef t = assets.TryLoadTemplate(path);
    if (!t) ctx.Fail("reference to missing template '" + path + "'");
    return t;
  } catch (const ContentError& e) {
    if (e.File() == ctx.file) throw;
    ctx.Fail(std::string("referenced template is broken: ") + e.what());
  }
}

std::shared_ptr<void> ResolveDataAsset(AssetLoader& assets, const std::string& path, const std::string& typeName,
                                       const std::function<std::shared_ptr<void>()>& make,
                                       const std::function<void(void*, const nlohmann::json&, DecodeContext&)>& fill,
                                       DecodeContext& ctx) {
  try {
    return assets.LoadData(path, typeName, make, fill);
  } catch (const ContentError& e) {
    ctx.Fail(std::string("referenced data asset is broken: ") + e.what());
  }
}

void DecodeRecord(void* record, const std::vector<FieldInfo>& fields, const nlohmann::json& j, DecodeContext& ctx) {
  ctx.Expect(j.is_object(), "expected an object of fields");
  const std::string outer = ctx.field;
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* field = nullptr;
    for (const FieldInfo& f : fields)
      if (f.name == key) field = &f;
    ctx.field = outer.empty() ? key : outer + "." + key;
    if (!field) ctx.Fail("unknown field");
    field->decode(record, value, ctx);
  }
  ctx.field = outer;
}

GameObject& ResolveObjectReference(const std::unordered_map<std::string, GameObject*>& ids, const std::string& ref,
                                   const std::string& file, const std::string& object, const std::string& field) {
  const size_t slash = ref.find('/');
  const std::string id = ref.substr(0, slash);
  auto it = ids.find(id);
  if (it == ids.end()) throw ContentError(file, object, field, "reference to unknown object id '" + id + "'");
  GameObject* found = it->second;
  for (size_t from = slash; from != std::string::npos;) {
    const size_t next = ref.find('/', from + 1);
    const std::string name = ref.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1);
    GameObject* child = found->FindChild(name);
    if (!child)
      throw ContentError(file, object, field,
                         "reference '" + ref + "': no child '" + name + "' under '" + found->Name() + "'");
    found = child;
    from = next;
  }
  return *found;
}

void CopyRecord(const void* from, void* to, const std::vector<FieldInfo>& fields, CloneContext& ctx) {
  for (const FieldInfo& f : fields) f.copy(from, to, ctx);
}

}  // namespace engine
