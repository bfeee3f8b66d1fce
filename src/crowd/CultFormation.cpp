// The crowd step: the trainer's walk flag, the fight step and the formation that
// keeps every member on its follow point over the navigation mesh; and the
// player's steering of the crowd's root.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "characters/Player.h"
#include "characters/Zurling.h"
#include "crowd/Cult.h"
#include "level/GlobalParameters.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavPath.h"
#include "platform/physics/Rigidbody.h"

namespace zurlings {

namespace {
// |q1 . q2| at or above this: the two turns differ by less than about 0.16 degrees.
constexpr float kSameFacing = 1.0f - 1e-6f;

// Bit for bit, so that a kept answer is only reused for the very same question.
bool SameBits(engine::Vec3 a, engine::Vec3 b) { return std::memcmp(&a, &b, sizeof(engine::Vec3)) == 0; }

// The turn about the vertical that faces straight ahead (+z) along from -> to seen
// from above, worked out directly: half the angle's turn points along (1 + cos, sin).
// Where to lies (almost) straight over or under from, the general facing decides.
engine::Quat LevelFacing(engine::Vec3 from, engine::Vec3 to) {
  const float x = to.x - from.x;
  const float z = to.z - from.z;
  const float flat = std::sqrt(x * x + z * z);
  if (!(flat > 1e-6f)) return engine::YawOnly(engine::LookRotation(engine::SafeNormalize(to - from)));
  const float w = flat + z;  // flat * (1 + cos)
  if (!(w > 1e-6f * flat)) return engine::Quat(0.0f, 0.0f, 1.0f, 0.0f);  // straight behind: half a turn
  const float length = std::sqrt(w * w + x * x);
  return engine::Quat(w / length, 0.0f, x / length, 0.0f);
}
}  // namespace

void Cult::SetTrainerBool(TrainerBool flag, bool value) {
  const zurlings::Player* trainer = m_Player.Get();
  engine::AnimatorComponent* animator = trainer ? trainer->Animator() : nullptr;
  if (!animator) return;
  TrainerParameters& kept = m_TrainerParameters;
  if (!kept.found || kept.animator.Get() != animator) {
    kept.animator = animator;
    kept.found = animator->HasController();
    kept.moving = animator->FindParameter("moving");
    kept.fighting = animator->FindParameter("fighting");
  }
  // An animator without the flag ignores it, as it would the name.
  if (const std::optional<size_t> index = flag == TrainerBool::Moving ? kept.moving : kept.fighting)
    animator->SetBool(*index, value);
}

const engine::NavMeshSurface* Cult::Surface() {
  if (const engine::NavMeshSurface* kept = m_Surface.Get()) return kept;
  m_Surface = GetScene().FindObjectOfType<engine::NavMeshSurface>();
  return m_Surface.Get();
}

void Cult::LateLateUpdate() {
  if (_isBossFightMode) return;
  const engine::Vec3 position = Owner().Position();
  SetTrainerBool(TrainerBool::Moving, engine::Distance(position, _previousFramePos) > 0.0f);
  _previousFramePos = position;
  engine::DebugLog([this] {
    const engine::Rigidbody* body = Body();
    const bool moving = body && glm::length(body->Velocity()) > 0.0f;
    return std::string(moving ? "True" : "False");
  });

  CheckDeath();
  FightStep();

  if (m_Engage || m_AttackMode || !m_Player || m_AllZurlings.empty()) return;
  KeepFormation(engine::Application::Current().Clock().DeltaTime());
  FaceTrainer();
}

void Cult::KeepFormation(float dt) {
  const engine::NavMeshSurface* surface = Surface();
  const GlobalParameters* globals = GlobalParameters::Instance();
  const zurlings::Player* trainer = m_Player.Get();
  if (!m_Path || !trainer || !surface) return;  // before the first frame there is no path buffer
  const float nearFactor = globals ? globals->ZurlingMoveLerpFactor : 1.0f;
  const float farFactor = globals ? globals->ZurlingMoveLerpClampFactor : 1.0f;
  const float clampDistance = globals ? globals->ZurlingMoveLerpClampDistance : 0.0f;
  const uint64_t meshVersion = surface->MeshVersion();

  const std::vector<engine::Ref<engine::GameObject>>& points = trainer->FollowPoints();
  const size_t count = std::min(points.size(), m_AllZurlings.size());
  if (m_SnappedSlots.size() < count) m_SnappedSlots.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const engine::GameObject* point = points[i].Get();
    Zurling* member = m_AllZurlings[i].Get();
    if (!point || !member) continue;
    // The slot snapped onto the mesh: where a path from the slot to itself starts;
    // asked again only once the point has moved or the mesh was rebuilt.
    SnappedSlot& kept = m_SnappedSlots[i];
    const engine::Vec3 slot = point->Position();
    if (!kept.asked || kept.meshVersion != meshVersion || !SameBits(kept.slot, slot))
      SnapSlot(*surface, kept, slot);
    if (!kept.found) continue;
    const engine::Vec3 destination = kept.onMesh;

    engine::GameObject& node = member->Owner();
    const engine::Vec3 p = node.Position();
    const engine::Vec3 toSlot = destination - p;
    const float d = glm::length(toSlot);
    // The facing is worked out again only once the member or its slot has moved.
    if (!kept.faced || !SameBits(kept.facedFrom, p) || !SameBits(kept.facedTo, destination))
      FaceSlot(kept, p, destination);
    const engine::Quat facing = kept.facing;
    const bool walks = d > kArriveDistance;
    member->SetMoving(walks);
    // A standing member already facing its slot is left alone: turning it again
    // would move its body, waking it and its neighbours, and a standing crowd
    // could never come to rest.
    if (!walks && std::abs(glm::dot(facing, node.Rotation())) >= kSameFacing) continue;
    // The member's body as GetComponent finds it: the first live one on its object,
    // which stays first while it lives (components are only ever appended).
    engine::Rigidbody* body = kept.body.Get();
    if (!body || &body->Owner() != &node) {
      body = node.GetComponent<engine::Rigidbody>();
      kept.body = body;
    }
    engine::Vec3 next = p;
    if (walks) {
      const float t = std::clamp(d <= clampDistance ? nearFactor : farFactor, 0.0f, 1.0f);
      next += t * (toSlot / d) * m_ZurlingGoSpeed * dt;
    }
    if (body) {
      // Through the body, so that the step's own read-back does not undo the move;
      // a standing member turns where it stands.
      if (walks) body->Stop();
      body->Move(next, facing);
    } else {
      if (walks) node.SetPosition(next);
      node.SetRotation(facing);
    }
  }
}

void Cult::SnapSlot(const engine::NavMeshSurface& surface, SnappedSlot& kept, engine::Vec3 slot) {
  if (kept.meshVersion != surface.MeshVersion()) kept.hint.Reset();  // a polygon of another mesh guesses nothing
  kept.found = surface.PathStart(slot, kept.onMesh, kept.hint);
  kept.slot = slot;
  kept.meshVersion = surface.MeshVersion();
  kept.asked = true;
}

void Cult::FaceSlot(SnappedSlot& kept, engine::Vec3 from, engine::Vec3 to) {
  kept.facing = LevelFacing(from, to);
  kept.facedFrom = from;
  kept.facedTo = to;
  kept.faced = true;
}

void Cult::FaceTrainer() {
  const engine::Vec3 position = Owner().Position();
  if (engine::Distance(position, m_lastPosition) > kFacingThreshold) {
    zurlings::Player* trainer = m_Player.Get();
    if (engine::GameObject* body = trainer ? trainer->GetPlayerActor() : nullptr) {
      const engine::Vec3 local = body->LocalPosition();
      body->SetRotation(LevelFacing(m_lastPosition, position));
      body->SetLocalPosition(local);
    }
  }
  m_lastPosition = position;
}

void Cult::OnControllerMove(engine::Vec2 drag) {
  if (m_AttackMode || m_Engage || _isBossFightMode) return;
  const float length = glm::length(drag);
  const engine::Vec2 d = length > 0.0f ? drag / length : engine::Vec2(0.0f);
  const engine::Camera* camera = engine::Camera::Main(GetScene());
  const engine::Quat view = camera ? camera->Owner().Rotation() : engine::kIdentity;
  const engine::Vec3 v = view * engine::Vec3(d.x, d.y, d.y);

  engine::Rigidbody* body = Body();
  const engine::Vec3 p = Owner().Position();
  const float step = m_CultMoveSpeed * engine::Application::Current().Clock().FixedDeltaTime();
  const engine::Vec3 next(p.x + v.x * step, p.y, p.z + v.z * step);
  if (body) {
    body->Stop();
    body->MovePosition(next);
  } else {
    Owner().SetPosition(next);
  }
}

}  // namespace zurlings
