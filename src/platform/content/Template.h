#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/TemplateRef.h"
#include "platform/core/GameObject.h"

namespace engine {

// A loaded content file: one root object (a template) or several (a scene), kept as
// objects that never awake and belong to no scene. Instantiating copies them.
class Template {
 public:
  explicit Template(std::string path) : m_Path(std::move(path)) {}
  const std::string& Path() const { return m_Path; }
  // The first root (the root, for a template file).
  const GameObject* Root() const { return m_Roots.empty() ? nullptr : m_Roots.front().get(); }
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return m_Roots; }
  // Scene files only: seconds per physics step (0 when not authored).
  float FixedDeltaTime() const { return m_FixedDeltaTime; }
  bool IsScene() const { return m_IsScene; }
  // True once the file is completely loaded (false while it is still being read).
  bool IsReady() const { return m_Ready; }
  // Every template this file names in component fields or places as an instance, in
  // file order (data assets it names are not followed).
  const std::vector<TemplateLink>& Links() const { return m_Links; }

 private:
  friend class TemplateLoader;
  std::string m_Path;
  std::vector<std::unique_ptr<GameObject>> m_Roots;
  std::vector<TemplateLink> m_Links;
  float m_FixedDeltaTime = 0.0f;
  bool m_IsScene = false;
  bool m_Ready = false;
};

inline const GameObject* TemplateRef::Root() const { return m_Template ? m_Template->Root() : nullptr; }
inline const std::string& TemplateRef::Path() const {
  static const std::string kNone;
  return m_Template ? m_Template->Path() : kNone;
}
template <class T>
const T* TemplateRef::Prototype() const {
  const GameObject* root = Root();
  return root ? root->GetComponent<T>() : nullptr;
}

}  // namespace engine
