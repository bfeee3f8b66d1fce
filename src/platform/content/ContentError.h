#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

// Raised when authored content cannot be used. The message always names the
// file, and the object and field where they are known, so an author can find
// the fault without a debugger.
class ContentError : public std::runtime_error {
 public:
  // file: resource path or file name; object: object path inside it (may be empty);
  // field: field or key name (may be empty); what: the fault in plain words.
  ContentError(std::string file, std::string object, std::string field, const std::string& what)
      : std::runtime_error(Compose(file, object, field, what)),
        m_Message(runtime_error::what()),
        m_File(std::move(file)),
        m_Object(std::move(object)),
        m_Field(std::move(field)) {}

  const std::string& File() const { return m_File; }
  const std::string& Object() const { return m_Object; }
  const std::string& Field() const { return m_Field; }
  // The fault at the bottom of a chain of references (this error's own message when it
  // is not a consequence of another), so one fault is told once however often it is met.
  const std::string& Cause() const { return m_Cause.empty() ? m_Message : m_Cause; }
  // This error, as a consequence of cause (a fault in a file it refers to).
  ContentError& Because(const ContentError& cause) {
    m_Cause = cause.Cause();
    return *this;
  }

 private:
  static std::string Compose(const std::string& file, const std::string& object,
                             const std::string& field, const std::string& what) {
    std::string text = file;
    if (!object.empty()) text += ": object '" + object + "'";
    if (!field.empty()) text += ": field '" + field + "'";
    return text + ": " + what;
  }

  std::string m_Message;
  std::string m_Cause;
  std::string m_File;
  std::string m_Object;
  std::string m_Field;
};

}  // namespace engine
