/*
 * Turns a sprite's manifest entry into the shape, colour and letter drawn in its place.
 * LookOfSprite starts from the default look and overwrites just the fields whose JSON has the
 * expected form, so a missing or malformed entry falls back field by field.
 */
#include "render/SpriteLook.h"

#include <cctype>
#include <vector>

#include "platform/content/AssetLoader.h"

namespace render {

namespace {

// Splits at underscores, dropping empty pieces, then searches from the back: "sprout_silhouette"
// skips the last word and gives "S". A name without a usable word gives an empty string.
std::string InitialOf(const std::string& name) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('_', start), name.size());
    if (end > start) words.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  for (auto it = words.rbegin(); it != words.rend(); ++it)
    if (*it != "silhouette")
      return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>((*it)[0]))));
  return "";
}

}  // namespace

SpriteLook LookOfSprite(engine::AssetLoader& assets, const std::string& name) {
  SpriteLook look;
  if (name.empty()) return look;
  const nlohmann::json* info = assets.SpriteInfo(name);
  if (!info || !info->is_object()) return look;
  if (auto c = info->find("color"); c != info->end() && c->is_array() && c->size() == 4) {
    for (size_t i = 0; i < 4; ++i)
      if ((*c)[i].is_number()) look.color[static_cast<glm::length_t>(i)] = (*c)[i].get<float>();
  }
  if (auto s = info->find("shape"); s != info->end() && s->is_string()) {
    if (*s == "rounded") look.shape = SpriteLook::Shape::Rounded;
    if (*s == "icon") look.shape = SpriteLook::Shape::Icon;
  }
  if (look.shape != SpriteLook::Shape::Panel) look.initial = InitialOf(name);
  return look;
}

}  // namespace render
