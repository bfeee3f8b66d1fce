#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

class RectNode;

// A component that arranges the user-interface nodes below its object. The
// scene's user-interface system applies every enabled layout once per frame,
// before it handles the pointer, parents before children; Apply may also be
// called at once after changing the children.
class UiLayout : public Component {
 public:
  // Arranges the nodes now.
  virtual void Apply() = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The owner's active children that carry a RectNode, in sibling order.
  std::vector<RectNode*> ChildNodes() const;
  // The owner's own rectangle in its local pixels, relative to its pivot; without
  // a RectNode an empty one at the object's position.
  struct LocalArea {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
  };
  LocalArea OwnArea() const;
  // Puts child's pivot where it belongs when its rectangle is to cover cellMin..cellMin+cellSize
  // (the parent's local pixels), keeping its depth.
  static void PlaceInCell(RectNode& child, Vec2 cellMin, Vec2 cellSize);
};

}  // namespace engine
