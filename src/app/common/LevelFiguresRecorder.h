#pragma once

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/common/BalanceFigures.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class Application;
}

namespace zurlings {

class GameController;

// Writes one line of figures per finished level to a file (ToJsonLine), for the
// balance report: it watches the level controller of each loaded scene from the
// outside and changes nothing in the game. A level counts once its result is in;
// its coins are read when the next level's scene begins, or at Finish.
class LevelFiguresRecorder {
 public:
  // Opens (truncates) file; throws std::runtime_error naming it when it cannot.
  explicit LevelFiguresRecorder(const std::filesystem::path& file);
  // Call after every frame of app.
  void Observe(engine::Application& app);
  // Writes the level in progress if its result is in; call once the run is over.
  void Finish();

 private:
  // Writes the current level when its result is in, with the coins earned until now.
  void Flush();

  std::ofstream m_File;
  engine::Ref<GameController> m_Controller;
  engine::Subscription m_ResultListener;
  bool m_BattleRunning = false;
  int m_CoinsBeforeBattle = 0;
  double m_BattleStartSeconds = 0;
  std::optional<LevelFigures> m_Current;  // from battle start; complete once m_ResultIn
  bool m_ResultIn = false;
};

}  // namespace zurlings
