#pragma once

namespace engine {

// Game seconds since the running application started, for time-stamping
// analytics lines; 0 when no application runs.
double GameSecondsNow();

}  // namespace engine
