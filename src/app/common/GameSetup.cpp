#include "app/common/GameSetup.h"

#include "platform/core/Application.h"

namespace zurlings {

void InstallGame(engine::Application& app) {
  (void)app;
}

}  // namespace zurlings
