#pragma once

namespace engine {

// Easing curves for tweens. OutQuad is the tween default.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InBack, OutBack, InOutSine };

// Eased progress for t in 0..1 (the back curves overshoot outside 0..1 on the way).
float Evaluate(Ease ease, float t);

}  // namespace engine
