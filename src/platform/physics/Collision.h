#pragma once

#include "platform/math/Math.h"

namespace engine {

class Collider;
class GameObject;

// One solid contact as the receiving side sees it. The pointers are valid for
// the duration of the callback only; keep a Ref to hold on to them.
struct Collision {
  Collider* collider = nullptr;      // the other side's collider
  GameObject* gameObject = nullptr;  // the object carrying that collider
  Vec3 point{0.0f};                  // deepest contact point, world space
  Vec3 normal{0.0f};                 // unit normal on the other side's surface, pointing at the receiver
};

}  // namespace engine
