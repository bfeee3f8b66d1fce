#pragma once

#include <string>
#include <utility>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/content/NonNegative.h"

namespace engine {

// What every text label carries: the text, its colour and its font size (pixels
// on screen, hundredths of a metre in the world). Made concrete by Text (on a
// canvas) and WorldText (in the world).
class TextLabel : public Component {
 public:
  const std::string& GetText() const { return m_Text; }
  void SetText(std::string text) { m_Text = std::move(text); }
  Color GetColor() const { return m_Color; }
  void SetColor(Color color) { m_Color = color; }
  float FontSize() const { return m_FontSize; }
  // Negative sizes count as 0.
  void SetFontSize(float size) { m_FontSize.value = size < 0.0f ? 0.0f : size; }

 protected:
  // The authored fields shared by every kind of label.
  template <class T>
  static void DescribeLabel(Fields<T>& f) {
    f.Add("Text", &TextLabel::m_Text).Add("Color", &TextLabel::m_Color).Add("FontSize", &TextLabel::m_FontSize);
  }

 private:
  std::string m_Text;
  Color m_Color{1.0f};
  NonNegative<float> m_FontSize{36.0f};
};

}  // namespace engine
