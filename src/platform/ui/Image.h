#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

// A picture on its object's RectNode: a sprite (by name, see the sprite manifest)
// tinted by a colour. Shown while the component is enabled and its object active.
class Image final : public Component {
 public:
  static void Describe(Fields<Image>& f) { f.Add("Sprite", &Image::m_Sprite).Add("Color", &Image::m_Color); }

  const Sprite& GetSprite() const { return m_Sprite; }
  void SetSprite(Sprite sprite) { m_Sprite = std::move(sprite); }
  Color GetColor() const { return m_Color; }
  void SetColor(Color color) { m_Color = color; }

 private:
  Sprite m_Sprite;
  Color m_Color{1.0f};
};

}  // namespace engine
