#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/ContentError.h"
#include "platform/content/TemplateRef.h"

namespace engine {

class ObjectRegistry;
class TypeRegistry;
class Template;
struct DecodeContext;

// Finds and caches authored content under the assets folder by resource path:
// "levels/Gameplay 0 Variant" names assets/levels/Gameplay 0 Variant.json. Paths that
// would leave the assets folder are refused. Content is loaded once and kept for the
// application's life; a file that failed to load is remembered with its fault, which
// is raised again for every later use without reading the file again.
class AssetLoader {
 public:
  AssetLoader(std::filesystem::path root, ObjectRegistry& objects, TypeRegistry& types);
  ~AssetLoader();

  const std::filesystem::path& Root() const { return m_Root; }
  // The file behind a resource path; throws ContentError for a path leaving assets/.
  std::filesystem::path FileOf(const std::string& resourcePath, const char* extension = ".json") const;
  // Parsed JSON of a content file; throws ContentError when missing or malformed.
  nlohmann::json ReadJson(const std::string& resourcePath) const;
  // The bytes of the content file with that extension (".navmesh", say), or nothing
  // when there is no such file; throws ContentError for a path leaving assets/ and
  // for a file that exists but cannot be read. Not cached.
  std::optional<std::string> ReadBytes(const std::string& resourcePath, const char* extension) const;
  // True when the content file exists; throws ContentError for a path the file
  // system cannot look up (too long, say).
  bool Exists(const std::string& resourcePath) const;

  // The template at path, or an empty reference when no such file exists. A file
  // that exists but is broken throws ContentError.
  TemplateRef TryLoadTemplate(const std::string& resourcePath);
  // As TryLoadTemplate, but a missing file throws ContentError too.
  TemplateRef LoadTemplate(const std::string& resourcePath);
  // Scene paths by build index, from assets/scenes.json.
  const std::vector<std::string>& SceneList();
  // True when the sprite manifest (assets/sprites/manifest.json) names the sprite.
  bool HasSprite(const std::string& name);
  // The sprite manifest entry (colour and shape for the renderer), or null.
  const nlohmann::json* SpriteInfo(const std::string& name);

  // Data assets shared by their users, by path; type must match the file's "type".
  std::shared_ptr<void> LoadData(const std::string& resourcePath, const std::string& typeName,
                                 const std::function<std::shared_ptr<void>()>& make,
                                 const std::function<void(void*, const nlohmann::json&, DecodeContext&)>& fill);

  ObjectRegistry& Objects() { return m_Objects; }
  TypeRegistry& Types() { return m_Types; }

 private:
  const Template* LoadTemplateFile(const std::string& resourcePath);
  void ThrowIfFailedBefore(const std::string& resourcePath) const;

  std::filesystem::path m_Root;
  ObjectRegistry& m_Objects;
  TypeRegistry& m_Types;
  // Owns every template; references to them do not.
  std::unordered_map<std::string, std::unique_ptr<Template>> m_Templates;
  std::vector<std::unique_ptr<Template>> m_Broken;  // failed, kept for references into them
  std::unordered_map<std::string, ContentError> m_Failed;
  struct DataEntry {
    std::string type;
    std::shared_ptr<void> value;
  };
  std::unordered_map<std::string, DataEntry> m_Data;
  std::optional<nlohmann::json> m_Sprites;
  std::optional<std::vector<std::string>> m_Scenes;
};

}  // namespace engine
