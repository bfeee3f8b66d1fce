#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"

namespace engine {

// Marks an object and everything below it for navigation mesh builds. With
// "IgnoreFromBuild" set, none of that geometry goes into the mesh.
class NavMeshModifier final : public Component {
 public:
  static void Describe(Fields<NavMeshModifier>& f) { f.Add("IgnoreFromBuild", &NavMeshModifier::m_IgnoreFromBuild); }

  bool IgnoreFromBuild() const { return m_IgnoreFromBuild; }
  void SetIgnoreFromBuild(bool ignore) { m_IgnoreFromBuild = ignore; }

 private:
  bool m_IgnoreFromBuild = false;
};

}  // namespace engine
