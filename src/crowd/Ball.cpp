#include "crowd/Ball.h"

#include "platform/content/FieldCodec.h"

namespace zurlings {

void Ball::Describe(engine::Fields<Ball>& f) { f.Add("m_BallFiew", &Ball::m_BallFiew).Add("Animate", &Ball::Animate); }

}  // namespace zurlings
