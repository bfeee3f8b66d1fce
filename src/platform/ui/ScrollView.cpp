/*
 * Scrolls by shifting the content object vertically until its top edge is where the position asks.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/content/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/ui/RectNode.h"

namespace engine {

void ScrollView::Describe(Fields<ScrollView>& f) {
  f.Add("VerticalNormalizedPosition", &ScrollView::m_VerticalNormalizedPosition).Add("Content", &ScrollView::m_Content);
}

float ScrollView::VerticalNormalizedPosition() const { return Clamp01(m_VerticalNormalizedPosition); }

void ScrollView::Apply() {
  RectNode* content = m_Content.Get();
  const RectNode* window = Owner().GetComponent<RectNode>();
  if (!content || !window) return;
  const PixelRect view = window->ScreenRect();
  const PixelRect shown = content->ScreenRect();
  // Content 500 high in a window 200 high hides 300; at position 0.25 its top belongs 225 above
  // the window's top.
  const float hidden = std::max(0.0f, shown.Size().y - view.Size().y);
  const float wantedTop = view.max.y + hidden * (1.0f - VerticalNormalizedPosition());
  GameObject& object = content->Owner();
  Vec3 position = object.Position();
  // Shifting by the distance between the tops works for every pivot, and a repeated Apply adds
  // nothing.
  position.y += wantedTop - shown.max.y;
  object.SetPosition(position);
}

}  // namespace engine
