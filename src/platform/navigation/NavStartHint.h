#pragma once

#include <cstdint>

#include "platform/navigation/NavPath.h"

namespace engine {

class NavMesh;

// What NavMesh::PathStart keeps of its last answer for a point that moves a little at
// a time (a crowd member's follow point): the polygon, as a guess for the next ask,
// and, where that polygon is level and alone and the point lay well inside it, how
// far (seen from above) the point may go from there and still get the same answer
// without measuring again. The reach holds only for the very mesh that measured it,
// as it was then: a rebuild, a change of the search box or a moved-from mesh drops
// it by itself, and a hint of another mesh is no more than a guess.
class NavStartHint {
 public:
  NavStartHint() = default;  // no polygon, no reach
  // The polygon of the last answer; 0 when there was none.
  NavPolyRef Poly() const { return m_Poly; }
  // Forgets everything (as a new hint).
  void Reset() { *this = NavStartHint(); }

 private:
  friend class NavMesh;
  NavPolyRef m_Poly = 0;
  // While m_Stamp is the measuring mesh's spared stamp (0: no reach): a point whose
  // (x, z) lies less than the square root of m_Reach2 from (m_X, m_Z) lies well inside
  // m_Poly, whose height everywhere is m_Level; m_Climb is that mesh's climb.
  std::uint64_t m_Stamp = 0;
  double m_X = 0.0;
  double m_Z = 0.0;
  double m_Reach2 = 0.0;
  float m_Level = 0.0f;
  float m_Climb = 0.0f;
};

}  // namespace engine
