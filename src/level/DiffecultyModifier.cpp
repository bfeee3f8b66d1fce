#include "level/DiffecultyModifier.h"

namespace zurlings {

void DiffecultyModifier::FixDiffecultyLevel(int /*hit_count*/) {
  // The rival reinforcement comes with the difficulty rules; every crowd keeps its roster.
}

}  // namespace zurlings
