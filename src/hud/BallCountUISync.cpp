/*
 * Writes a ball count into the label that content assigns, and skips the write when the reference
 * yields no label.
 */
#include "hud/BallCountUISync.h"

#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/ui/Text.h"

namespace zurlings {

void BallCountUISync::Describe(engine::Fields<BallCountUISync>& f) {
  f.Add("m_BallCountertext", &BallCountUISync::m_BallCountertext);
}

void BallCountUISync::Start() { SetBallCount(0); }

void BallCountUISync::SetBallCount(int count) {
  if (engine::Text* label = m_BallCountertext.Get()) label->SetText(std::to_string(count));
}

}  // namespace zurlings
