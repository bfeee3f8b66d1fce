#pragma once

#include <string>

namespace engine {

class GameObject;
class Template;

// Where one template names another: in a component field (spawned at run time) or as
// a placed instance. object and field say where, for messages.
struct TemplateLink {
  std::string target;
  std::string object;
  std::string field;
};

// A reference to an authored template (by resource path). Templates are content:
// loaded once, never changed, owned by the asset loader and kept for the
// application's life, so they outlive scenes. A reference does not own its template:
// templates and data assets name each other freely without keeping each other alive.
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(const Template* t) : m_Template(t) {}

  explicit operator bool() const { return m_Template != nullptr; }
  const Template* Get() const { return m_Template; }
  // The template's root object (never awake, never in a scene), or nullptr.
  const GameObject* Root() const;
  // The component T on the template's root, for reading authored data without an
  // instance; nullptr when there is none.
  template <class T>
  const T* Prototype() const;
  const std::string& Path() const;
  friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.m_Template == b.m_Template; }

 private:
  const Template* m_Template = nullptr;
};

}  // namespace engine
