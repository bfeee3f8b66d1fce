#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/navigation/NavPath.h"
#include "platform/math/Math.h"

namespace engine {
class Application;
class GameObject;
class NavMeshSurface;
class Scene;
}  // namespace engine

namespace zurlings {

class ClientCultController;
class Cult;

// The built-in player's thumb on the battle field (see Autoplay). While the player's
// crowd is free to walk it holds one finger down and drags it towards what a player
// would go for: first the nearest of the strays the crowd carries enough balls for
// (or that cost nothing), the balls and the closed chests lying on the field, except
// those next to a standing rival; then the weakest rival crowd that still stands, so
// fights and their outcome come from the crowds' own rules. On the way it walks
// around every rival it is not after, beyond the reach at which a fight begins. A
// target the crowd walking straight has come no nearer to for kStraightSeconds is
// then walked to along the navigation mesh's path; one it comes no nearer to along
// that path for kGiveUpSeconds is left alone until everything else has been given
// up too. Deterministic: the same scene gives the same finger.
class CrowdPilot {
 public:
  // Drag length in pixels: any length walks the crowd at the same speed.
  static constexpr float kDragPixels = 120.0f;
  // Game seconds without coming kProgressMetres nearer after which a target is given up.
  static constexpr float kGiveUpSeconds = 3.0f;
  static constexpr float kProgressMetres = 0.1f;
  // Game seconds without progress walking straight after which the crowd follows the
  // navigation mesh's path to its target instead; metres at which a path corner counts
  // as reached.
  static constexpr float kStraightSeconds = 1.0f;
  static constexpr float kCornerReachedMetres = 1.0f;
  // Metres beyond the fight's reach that the crowd keeps off rivals it is not after.
  static constexpr float kAvoidMargin = 2.0f;

  // The finger for this frame (dt seconds long): the pixel it is held at, or none
  // (lifted) when there is no crowd to steer. A new battle scene starts with a
  // lifted frame, so the touch controller sees a fresh press.
  std::optional<engine::Vec2> Finger(engine::Application& app, float dt);
  // What the finger heads for now ("stray", "ball", "chest", "weaker rival" (one
  // weaker than the player's crowd), "rival" or empty); valid for the program's life.
  std::string_view Heading() const { return m_Heading; }

 private:
  // rivals: the standing rivals of crowd this frame (see StandingRivals in the source).
  engine::GameObject* Target(engine::Scene& scene, const Cult& crowd, const std::vector<Cult*>& rivals);
  bool GivenUp(const engine::GameObject& target) const;
  // The next corner of the mesh path from from to to, and the path's length in metres
  // on the ground plane (into length); none without a mesh or a path.
  std::optional<engine::Vec3> PathCorner(engine::Scene& scene, engine::Vec3 from, engine::Vec3 to, float& length);

  // The battle's controller, by Ref: a new battle's controller can be made in the
  // memory the last one left, so its address alone does not tell a new battle.
  engine::Ref<ClientCultController> m_Controller;
  bool m_Pressed = false;
  std::string_view m_Heading;  // one of the literals above: set every frame, never copied
  engine::Ref<engine::GameObject> m_Target;
  engine::Ref<Cult> m_Fought;  // the rival of the fight last told in the debug lines
  float m_Closest = 0.0f;  // metres: the nearest the crowd came to m_Target
  float m_SecondsWithoutProgress = 0.0f;
  bool m_FollowsPath = false;  // walking m_Target's mesh path rather than straight at it
  engine::Ref<engine::NavMeshSurface> m_Surface;
  engine::NavPath m_Path;
  // The polygons under the ends of the last path asked for (guesses for the next one).
  engine::NavPolyRef m_PathFromPoly = 0;
  engine::NavPolyRef m_PathToPoly = 0;
  std::vector<engine::Ref<engine::GameObject>> m_GivenUp;
  // The standing rivals, filled afresh each frame, kept so that it does not allocate.
  std::vector<Cult*> m_Rivals;
};

}  // namespace zurlings
