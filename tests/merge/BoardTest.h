#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "characters/Player.h"
#include "characters/Zurling.h"
#include "merge/GridCell.h"
#include "merge/Merging.h"
#include "merge/Tutorials.h"
#include "platform/animation/AnimatorComponent.h"
#include "platform/content/Template.h"
#include "platform/ui/Text.h"
#include "support/GameSceneTest.h"

namespace testing_support {

// The game's scene with a board rebuilt from a stored board: cell index to
// (category index, Zurling index), as the backup keys hold them.
class BoardTest : public GameSceneTest {
 public:
  using Board = std::map<int, std::pair<int, int>>;

 protected:
  void LoadBoard(const Board& stored, bool tutorialFinished) {
    for (const auto& [cell, kind] : stored) zurlings::GridCell::BackUpZurling(cell, kind.first, kind.second);
    if (tutorialFinished) zurlings::Tutorials::SetIsMergeTutorialFinished(true);
    LoadGame();
    RunFor(0.2f);  // the board's set-up rebuilds it 0.1 s after its first frame
    board = zurlings::Merging::Instance();
    ASSERT_NE(board, nullptr);
    ComponentOn<engine::Text>("Message").SetText("");
  }

  zurlings::GridCell& Cell(int n) {
    zurlings::GridCell* cell = board->AllCells().at(static_cast<size_t>(n)).Get();
    if (!cell) throw std::runtime_error("no cell " + std::to_string(n));
    return *cell;
  }
  zurlings::Zurling* In(int n) {
    const zurlings::GridCell* cell = board->AllCells().at(static_cast<size_t>(n)).Get();
    return cell ? cell->Zurling.Get() : nullptr;
  }
  // The Zurling in cell n; throws (failing the test) when the cell is empty.
  zurlings::Zurling& ZurlingIn(int n) {
    zurlings::Zurling* z = In(n);
    if (!z) throw std::runtime_error("cell " + std::to_string(n) + " is empty");
    return *z;
  }
  // Catagory and Generation of the Zurling in cell n; (0, 0) for an empty cell.
  std::pair<int, int> KindIn(int n) {
    const zurlings::CardData* card = CardOf(In(n));
    return card ? std::make_pair(card->Catagory, card->Generation) : std::make_pair(0, 0);
  }
  static const zurlings::CardData* CardOf(const zurlings::Zurling* z) {
    return z && z->ZurlingDataInfo() ? &z->ZurlingDataInfo()->CardInfo : nullptr;
  }
  // The card of the template of generation g + 1 of the category at list position c.
  const zurlings::CardData& TemplateCard(int c, int g) {
    const zurlings::Zurling* z =
        board->AllCategories().at(static_cast<size_t>(c)).ListOfZurlings.at(static_cast<size_t>(g)).Prototype<zurlings::Zurling>();
    const zurlings::CardData* card = CardOf(z);
    if (!card) throw std::runtime_error("template without a card");
    return *card;
  }
  // The stored backup of cell n, (-1, -1) when it has none.
  std::pair<int, int> Stored(int n) { return {zurlings::GridCell::GetCategory(n), zurlings::GridCell::GetZurlingIdx(n)}; }
  // Drops z as a finger would leave it: floating over the middle of cell n.
  void DropOn(zurlings::Zurling& z, int n) {
    z.Owner().SetPosition(Cell(n).Owner().Position() + engine::Vec3(0.0f, 0.25f, 0.0f));
    board->TryMerging(&z);
  }
  engine::AnimatorComponent& TrainerAnimator() {
    auto* trainer = ObjectNamed("TrainerHolder").GetChild(0)->GetComponent<zurlings::Player>();
    return *trainer->Animator();
  }
  bool Cheered() { return TrainerAnimator().IsTriggerSet("yes"); }
  bool Sulked() { return TrainerAnimator().IsTriggerSet("cry"); }
  std::string Toast() { return TextOf("Message"); }

  zurlings::Merging* board = nullptr;
};

}  // namespace testing_support
