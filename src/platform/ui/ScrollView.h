#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiLayout.h"

namespace engine {

// A window (its object's RectNode) onto taller content (the Content node). The
// vertical position says which part shows: 1 the top of the content at the top of
// the window, 0 its bottom at the bottom; values outside 0..1 read as the nearest
// end. Content no taller than the window stays with its top at the window's top.
// Dragging to scroll is left to the front end, which sets the position.
class ScrollView final : public UiLayout {
 public:
  static void Describe(Fields<ScrollView>& f);

  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float position) { m_VerticalNormalizedPosition = position; }
  RectNode* Content() const { return m_Content.Get(); }
  void SetContent(RectNode* content) { m_Content = content; }

  // Moves the content to show the part the position asks for.
  void Apply() override;

 private:
  float m_VerticalNormalizedPosition = 1.0f;
  Ref<RectNode> m_Content;
};

}  // namespace engine
