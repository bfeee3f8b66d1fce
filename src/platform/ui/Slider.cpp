/*
 * Turns the value into a share, using the ordered, clamped getters.
 */
#include "platform/ui/Slider.h"

#include "platform/math/Math.h"

namespace engine {

float Slider::NormalizedValue() const { return InverseLerp(MinValue(), MaxValue(), Value()); }

}  // namespace engine
