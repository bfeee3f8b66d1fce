/*
 * Turns resource paths into files under the assets root, reads and parses them, and keeps the
 * results by path. A request for a template or data asset looks in its cache, then in m_Failed,
 * and only then on disk. New entries are cached before they are filled, so references that loop
 * back find them. A ContentError while filling takes the entry out again and leaves the fault in
 * m_Failed, which templates, data assets and the sprite manifest share. The free functions at the
 * end resolve references and decode or copy records field by field.
 */
#include "platform/content/AssetLoader.h"

#include <fstream>
#include <cstdint>
#include <sstream>
#include <system_error>

#include "platform/content/ContentError.h"
#include "platform/content/ContentJson.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Template.h"
#include "platform/content/TemplateLoader.h"

namespace engine {

// Keeps references to both registries, so they must outlive the loader. Reads nothing yet.
AssetLoader::AssetLoader(std::filesystem::path root, ObjectRegistry& objects, TypeRegistry& types)
    : m_Root(std::move(root)), m_Objects(objects), m_Types(types) {}

// Defined here because the header only declares Template, and destroying the unique_ptrs needs the
// complete type.
AssetLoader::~AssetLoader() = default;

std::filesystem::path AssetLoader::FileOf(const std::string& resourcePath, const char* extension) const {
  // Resource paths are relative, forward-slashed and never climb out of assets/.
  const auto refuse = [&](const char* why) { throw ContentError(resourcePath, "", "", why); };
  if (resourcePath.empty()) refuse("empty resource path");
  // A backslash separates folders on Windows but is an ordinary character elsewhere, so one path
  // could name different files.
  if (resourcePath.find('\0') != std::string::npos || resourcePath.find('\\') != std::string::npos)
    refuse("resource path with a forbidden character");
  const std::filesystem::path rel(resourcePath);
  // is_absolute alone is not enough: on Windows "C:x" and "/x" both count as relative.
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
    refuse("resource path must be relative to the assets folder");
  // Compares whole parts: "a..b" passes, while "a/../b" is refused although it would stay inside.
  for (const auto& part : rel)
    if (part == "..") refuse("resource path leaves the assets folder");
  // The extension is appended, not replaced, so a dot in the name survives: "door.v2" gives
  // "door.v2.json".
  return m_Root / (resourcePath + extension);
}

namespace {

// The whole file in one read, straight into the string the parser reads.
std::string ReadWhole(const std::filesystem::path& file, const std::string& resourcePath) {
  // The size comes from the file system, which refuses folders and other non-files.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  std::ifstream in(file, std::ios::binary);
  std::string bytes;
  if (!error && in) {
    bytes.resize(static_cast<size_t>(size));
    // A file that shrank since it was measured fails the read, and one that grew fails the peek.
    // An empty file passes both and gives an empty string.
    if (in.read(bytes.data(), static_cast<std::streamsize>(size)) && in.peek() == std::ifstream::traits_type::eof())
      return bytes;
  }
  throw ContentError(resourcePath, "", "", "cannot read " + file.string());
}

}  // namespace

nlohmann::json AssetLoader::ReadJson(const std::string& resourcePath) const {
  return ParseContentJson(ReadWhole(FileOf(resourcePath), resourcePath), resourcePath);
}

std::optional<std::string> AssetLoader::ReadBytes(const std::string& resourcePath, const char* extension) const {
  const std::filesystem::path file = FileOf(resourcePath, extension);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    // Absence may show as a clear error or as a not-found code; not_a_directory means that a
    // parent in the path is itself a file.
    if (!error || error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
      return std::nullopt;
    throw ContentError(resourcePath, "", "", "cannot be looked up: " + error.message());
  }
  return ReadWhole(file, resourcePath);
}

void AssetLoader::ThrowIfFailedBefore(const std::string& resourcePath) const {
  // Throws a copy, so the stored fault stays as it was for the next request.
  if (auto it = m_Failed.find(resourcePath); it != m_Failed.end()) throw it->second;
}

const Template* AssetLoader::LoadTemplateFile(const std::string& resourcePath) {
  // The entry may still be loading, when a template read on its behalf names it again; the pointer
  // is good, but the content is not complete yet.
  if (auto it = m_Templates.find(resourcePath); it != m_Templates.end()) return it->second.get();
  ThrowIfFailedBefore(resourcePath);
  // Cached before it is read, so templates that name each other share one entry.
  Template* made = m_Templates.emplace(resourcePath, std::make_unique<Template>(resourcePath)).first->second.get();
  try {
    TemplateLoader(*this).Load(*made, ReadJson(resourcePath));
  } catch (const ContentError& e) {
    // Templates read meanwhile may name the failed one: it stays alive, never ready.
    auto node = m_Templates.extract(resourcePath);
    m_Broken.push_back(std::move(node.mapped()));
    m_Failed.emplace(resourcePath, e);
    throw;
  }
  return made;
}

bool AssetLoader::Exists(const std::string& resourcePath) const {
  std::error_code error;
  const bool found = std::filesystem::is_regular_file(FileOf(resourcePath), error);
  // A path the file system cannot even look up (too long, say) is a fault, not a missing file.
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
    throw ContentError(resourcePath, "", "", "cannot be looked up: " + error.message());
  return found;
}

// Both maps are asked before the disk. A path that failed earlier goes on to LoadTemplateFile,
// which raises its fault again; a missing file is not remembered, so a later call looks anew.
TemplateRef AssetLoader::TryLoadTemplate(const std::string& resourcePath) {
  if (m_Templates.find(resourcePath) == m_Templates.end() && m_Failed.find(resourcePath) == m_Failed.end() &&
      !Exists(resourcePath))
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
    // doc is const, and reading an absent key of a const object is not allowed, so contains has to
    // come before the lookup.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
      throw ContentError("scenes", "", "scenes", "expected a list of scene paths");
    std::vector<std::string> list;
    for (const auto& s : doc["scenes"]) {
      if (!s.is_string()) throw ContentError("scenes", "", "scenes", "expected scene paths as texts");
      list.push_back(s.get<std::string>());
    }
    if (list.empty()) throw ContentError("scenes", "", "scenes", "names no scene: the game has nothing to start");
    // Stored only once the whole list has passed; after a fault m_Scenes stays empty and the next
    // call reads the file again.
    m_Scenes = std::move(list);
  }
  return *m_Scenes;
}

// The pointer leads into m_Sprites, which is not changed once set, so it stays good as long as the
// loader.
const nlohmann::json* AssetLoader::SpriteInfo(const std::string& name) {
  if (!m_Sprites) {
    static const std::string kManifest = "sprites/manifest";
    ThrowIfFailedBefore(kManifest);
    try {
      if (!Exists(kManifest))
        throw ContentError(kManifest, "", "", "missing: " + FileOf(kManifest).string() + " names every sprite");
      nlohmann::json doc = ReadJson(kManifest);
      if (!doc.is_object()) throw ContentError(kManifest, "", "", "expected an object of sprites");
      m_Sprites = std::move(doc);
    } catch (const ContentError& e) {
      m_Failed.emplace(kManifest, e);  // one fault, told once, not once per sprite
      throw;
    }
  }
  auto it = m_Sprites->find(name);
  return it == m_Sprites->end() ? nullptr : &*it;
}

bool AssetLoader::HasSprite(const std::string& name) { return SpriteInfo(name) != nullptr; }

std::shared_ptr<void> AssetLoader::LoadData(
    const std::string& resourcePath, const std::string& typeName,
    const std::function<std::shared_ptr<void>()>& make,
    const std::function<void(void*, const nlohmann::json&, DecodeContext&)>& fill) {
  // As with templates, the value found may still be in the middle of its own fill.
  if (auto it = m_Data.find(resourcePath); it != m_Data.end()) {
    if (it->second.type != typeName)
      throw ContentError(resourcePath, "", "type", "is a " + it->second.type + ", expected a " + typeName);
    return it->second.value;
  }
  ThrowIfFailedBefore(resourcePath);
  nlohmann::json doc;
  try {
    doc = ReadJson(resourcePath);
  } catch (const ContentError& e) {
    m_Failed.emplace(resourcePath, e);
    throw;
  }
  // Asked for as the wrong type is the asker's fault, not the file's: not remembered.
  if (!doc.is_object() || !doc.contains("type") || doc["type"] != typeName)
    throw ContentError(resourcePath, "", "type", "expected a data asset of type " + typeName);
  std::shared_ptr<void> value = make();
  try {
    m_Data.emplace(resourcePath, DataEntry{typeName, value});
    // "type" has served its check; DecodeRecord would refuse it as an unknown field if the record
    // has none of that name.
    doc.erase("type");
    DecodeContext ctx{*this, resourcePath, "", "", {}, {}, {}};
    fill(value.get(), doc, ctx);
    // Run inside the try, so a ContentError from a fixup drops the entry just as a decoding fault
    // does.
    for (auto& fix : ctx.fixups) fix();
  } catch (const ContentError& e) {
    m_Data.erase(resourcePath);
    m_Failed.emplace(resourcePath, e);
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
    // A fault that already names the file being decoded goes on unchanged, not wrapped as the
    // fault of another file.
    if (e.File() == ctx.file) throw;
    ctx.FailBecause("referenced template is broken: ", e);
  }
}

std::shared_ptr<void> ResolveDataAsset(AssetLoader& assets, const std::string& path, const std::string& typeName,
                                       const std::function<std::shared_ptr<void>()>& make,
                                       const std::function<void(void*, const nlohmann::json&, DecodeContext&)>& fill,
                                       DecodeContext& ctx) {
  try {
    return assets.LoadData(path, typeName, make, fill);
  } catch (const ContentError& e) {
    // FailBecause must not return, as no value follows it. A wrong type is reported this way too.
    ctx.FailBecause("referenced data asset is broken: ", e);
  }
}

// Default stream format, six significant digits: 60.0 gives "60", 1234567 gives "1.23457e+06".
std::string FormatNumber(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Checks presence only, so a null value counts as given. The name added to ctx.field is not taken
// off again, since Fail does not come back.
void ExpectRequiredFields(const std::vector<FieldInfo>& fields, const nlohmann::json& entry, DecodeContext& ctx) {
  for (const FieldInfo& f : fields)
    if (f.required && !entry.contains(f.name)) {
      if (!ctx.field.empty()) ctx.field += '.';
      ctx.field += f.name;
      ctx.Fail("required field is missing");
    }
}

// Fields absent from j are not touched and keep what the record already holds. Members come in key
// order, not file order, so no decode may count on an earlier line of the file.
void DecodeRecord(void* record, const std::vector<FieldInfo>& fields, const nlohmann::json& j, DecodeContext& ctx) {
  ctx.Expect(j.is_object(), "expected an object of fields");
  ExpectRequiredFields(fields, j, ctx);
  // Each field's place is written after the record's own in the same text (every
  // decode leaves ctx.field as it found it), so naming places allocates nothing.
  const size_t outer = ctx.field.size();
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* field = nullptr;
    for (const FieldInfo& f : fields)
      if (f.name == key) field = &f;
    // Cuts off the previous key: with "lens" outside, outer is 4, and "lens.far" shrinks to "lens"
    // before ".near" is added.
    ctx.field.resize(outer);
    if (outer != 0) ctx.field += '.';
    ctx.field += key;
    if (!field) ctx.Fail("unknown field");
    field->decode(record, value, ctx);
  }
  ctx.field.resize(outer);
}

// Walks from an id down through child names. For "door/frame/lock" slash is 4 and the id "door";
// next is 10, giving "frame", then npos, giving "lock". Without a slash the loop is skipped and
// the object with that id is the result.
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

// Both pointers must be records of the type that fields describes, as void* lets nothing check it.
// The same ctx goes to each field's copy.
void CopyRecord(const void* from, void* to, const std::vector<FieldInfo>& fields, CloneContext& ctx) {
  for (const FieldInfo& f : fields) f.copy(from, to, ctx);
}

}  // namespace engine
