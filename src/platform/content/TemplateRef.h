#pragma once

#include <memory>
#include <string>

namespace engine {

class GameObject;
class Template;

// A reference to an authored template (by resource path). Templates are content:
// loaded once, shared, never changed, and they outlive scenes.
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::shared_ptr<const Template> t) : m_Template(std::move(t)) {}

  explicit operator bool() const { return m_Template != nullptr; }
  const Template* Get() const { return m_Template.get(); }
  // The template's root object (never awake, never in a scene), or nullptr.
  const GameObject* Root() const;
  // The component T on the template's root, for reading authored data without an
  // instance; nullptr when there is none.
  template <class T>
  const T* Prototype() const;
  const std::string& Path() const;
  friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.m_Template == b.m_Template; }

 private:
  std::shared_ptr<const Template> m_Template;
};

}  // namespace engine
