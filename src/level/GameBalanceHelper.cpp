/*
 * Adds up the card values of the Zurlings standing on the merge cells when B is pressed and writes
 * both sums to labels. The cells are cached as references, while their occupants are looked up
 * anew on each count, so moves and merges between presses are picked up.
 */
#include "level/GameBalanceHelper.h"

#include <string>

#include "characters/Zurling.h"
#include "data/ZurlingData.h"
#include "merge/GridCell.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/TextLabel.h"

namespace zurlings {

void GameBalanceHelper::Describe(engine::Fields<GameBalanceHelper>& f) {
  f.Add("m_H", &GameBalanceHelper::m_H).Add("m_D", &GameBalanceHelper::m_D);
}

void GameBalanceHelper::Update() {
  if (engine::Application::Current().GetInput().KeyDown(engine::Key::B)) CountBoard();
}

void GameBalanceHelper::CountBoard() {
  // An empty search result is not kept as final: the next press searches again.
  if (temp.empty()) {
    std::vector<GridCell*> found;
    GetScene().FindObjectsOfType(found);
    for (GridCell* cell : found) temp.emplace_back(cell);
    if (temp.empty()) return;
  }
  // Restarting from zero keeps repeated presses from piling up. Cards of 30/5 and 20/8 give "HP:
  // 50" and "DM: 13"; empty cells and Zurlings without data add nothing.
  m_HP = 0;
  m_DM = 0;
  for (i = 0; i < static_cast<int>(temp.size()); ++i) {
    const GridCell* cell = temp[static_cast<size_t>(i)].Get();
    const Zurling* zurling = cell ? cell->Zurling.Get() : nullptr;
    if (!zurling || !zurling->ZurlingDataInfo()) continue;
    m_HP += zurling->ZurlingDataInfo()->CardInfo.Health;
    m_DM += zurling->ZurlingDataInfo()->CardInfo.AttackDamage;
  }
  if (engine::TextLabel* label = m_H.Get()) label->SetText("HP: " + std::to_string(m_HP));
  if (engine::TextLabel* label = m_D.Get()) label->SetText("DM: " + std::to_string(m_DM));
}

}  // namespace zurlings
