#pragma once

#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class TextLabel;
}

namespace zurlings {

class GridCell;

// A designer's aid: B sums the health and damage of the Zurlings on the merge board and
// shows them as "HP: n" and "DM: n". The board's cells are found on the first press and
// kept until the scene is loaded again.
class GameBalanceHelper final : public engine::Component {
 public:
  static void Describe(engine::Fields<GameBalanceHelper>& f);

  void Update() override;

  // Counts the board now; does nothing while the scene has no active cell.
  void CountBoard();

  // The sums of the last count (0 before any).
  int HP() const { return m_HP; }
  int DM() const { return m_DM; }

 private:
  engine::Ref<engine::TextLabel> m_H;
  engine::Ref<engine::TextLabel> m_D;
  std::vector<engine::Ref<GridCell>> temp;
  int m_HP = 0;
  int m_DM = 0;
  int i = 0;
};

}  // namespace zurlings
