#pragma once

#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
}

namespace zurlings {

class Zurling;

// One square of the merge board: where a Zurling sits, with three looks (normal, lit,
// lit green), the Zurling it holds, two events about Zurlings arriving in it, and the
// cell's entry of the stored board backup. The board decides everything; the cell
// shows, holds, stores and announces. A cell does not know its own index: the board's
// cell list gives it, and every backup call and event takes it as an argument.
class GridCell final : public engine::Component {
 public:
  static void Describe(engine::Fields<GridCell>& f);

  // Shows the normal look.
  void Start() override;

  // Exactly one look is active afterwards: normal when !IsHighlight, else green when
  // showGreen, else the plain lit look.
  void Highlight(bool IsHighlight, bool showGreen);

  // The board backup of cell cellidx in the store (both keys, or none): the category
  // index (Catagory - 1) and the Zurling index in its category (Generation - 1).
  static void BackUpZurling(int cellidx, int CategoryIdx, int _zurlingIdx);
  static void ResetBackup(int cellidx);
  // The stored indexes, -1 when their key is absent.
  static int GetCategory(int cellidx);
  static int GetZurlingIdx(int cellidx);
  // True when both keys of cellidx exist.
  static bool HasBackup(int cellidx);

  // Raise the events (nothing happens without listeners).
  void BroadcastNewZurlingAdded(int _idx, zurlings::Zurling& _zurling);
  void BroadcastZurlingMerged(int _idx, zurlings::Zurling& _zurling);

  // The Zurling in the cell, or none; written only by the board.
  engine::Ref<zurlings::Zurling> Zurling;
  // A purchase or the rebuild from the backup placed a Zurling here: (cell index, Zurling).
  engine::Event<int, zurlings::Zurling&> OnZurlingAddedObserver;
  // A merge produced this Zurling here: (cell index, Zurling).
  engine::Event<int, zurlings::Zurling&> OnZurlingMergeedObserver;

 private:
  engine::Ref<engine::GameObject> NormalCell;
  engine::Ref<engine::GameObject> HighlightedCell;
  engine::Ref<engine::GameObject> HighlightedGreenCell;
};

}  // namespace zurlings
