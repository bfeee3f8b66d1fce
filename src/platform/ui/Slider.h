#pragma once

#include <algorithm>

#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"

namespace engine {

// A value on a bar between MinValue and MaxValue (0 and 1 unless authored). The
// value always reads inside the range; bounds given the wrong way round are
// taken as the range between them.
class Slider final : public Component {
 public:
  static void Describe(Fields<Slider>& f) {
    f.Add("Value", &Slider::m_Value).Add("MinValue", &Slider::m_MinValue).Add("MaxValue", &Slider::m_MaxValue);
  }

  float Value() const { return std::clamp(m_Value, MinValue(), MaxValue()); }
  // Stores the value limited to the range.
  void SetValue(float value) { m_Value = std::clamp(value, MinValue(), MaxValue()); }
  float MinValue() const { return std::min(m_MinValue, m_MaxValue); }
  float MaxValue() const { return std::max(m_MinValue, m_MaxValue); }
  void SetRange(float minValue, float maxValue) {
    m_MinValue = minValue;
    m_MaxValue = maxValue;
  }
  // Share of the way from MinValue to MaxValue, 0..1 (0 for an empty range).
  float NormalizedValue() const;

 private:
  float m_Value = 0.0f;
  float m_MinValue = 0.0f;
  float m_MaxValue = 1.0f;
};

}  // namespace engine
