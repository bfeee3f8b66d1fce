#pragma once

#include <vector>

#include "level/SceneInstance.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace zurlings {

class GridCell;
class Zurling;

// The merge tutorial of the first level played: a tap pointer over the first
// purchase button until two first-generation Zurlings of the first category stand
// in cells 0 and 1, a pointer sliding between the two cells until they are merged,
// then the tap pointer over Battle. Every other button is off until its step is
// done. Pressing Battle at the end stores the tutorial as finished, and from then
// on it never shows again.
class Tutorials final : public engine::Component, public SceneInstance<Tutorials> {
 public:
  static void Describe(engine::Fields<Tutorials>& f);

  void Awake() override { Publish(this); }
  // Hides both pointers.
  void Start() override;
  // During the merge step, slides the merge pointer from cell 0's screen position to
  // cell 1's in 1 / speed seconds, then starts again at cell 0.
  void Update() override;
  void OnDestroy() override { Withdraw(this); }

  // Starts the tutorial unless it is finished: _allBtns are the purchase buttons in
  // category order; the first is the one to press, the others are switched off. From
  // then on the two tutorial cells' added and merged events drive the steps.
  void Init(const std::vector<engine::Ref<engine::Button>>& _allBtns);
  // A Zurling was placed in cell _idx (a purchase or the board's rebuild). Counts
  // first-generation Zurlings of the first category in cells 0 and 1.
  void OnZurlingAdded(int _idx, Zurling& _zur);
  // A merge produced _zur in cell _idx. The tutorial merge (second generation of the
  // first category, in cell 0 or 1, the other tutorial cell left empty) moves the
  // tutorial to its Battle step.
  void OnZurlingMerge(int _idx, Zurling& _zur);

  // Stored flags; they work without a tutorial in the scene. Setting false does
  // nothing: once stored, a flag stays.
  static bool IsMergeTutorialFinished();
  static void SetIsMergeTutorialFinished(bool finished);
  static bool IsGameplayTutorialFinished();
  static void SetIsGameplayTutorialFinished(bool finished);

  // Progress: tutorial Zurlings placed (0 to 2), 3 after the tutorial merge.
  int ZurSetCount() const { return zurSetCount; }
  // Slides of the merge pointer per second.
  float Speed() const { return speed; }
  // Position of the merge pointer along its slide, 0 to 1.
  float SlidePosition() const { return _t; }

 private:
  void PlaceTapPointerOver(const engine::Button& button);
  void SetInteractable(engine::Button* button, bool interactable);
  void PlaceMergePointer();

  engine::Ref<engine::GameObject> m_TapIt;
  engine::Ref<engine::GameObject> m_mergeIt;
  engine::Ref<engine::Button> m_battle;
  engine::Ref<engine::Button> m_SpawnButton;
  engine::Ref<GridCell> m_Cell1;  // the board's cell 0
  engine::Ref<GridCell> m_Cell2;  // the board's cell 1
  std::vector<engine::Ref<engine::Button>> m_Others;
  float speed = 1.0f;
  int zurSetCount = 0;
  float _t = 0.0f;
  // While true the merge pointer stands still.
  bool engage = true;
  // Set at the tutorial merge; kept for the scene's inspection, nothing reads it.
  bool engageMerge = false;
};

}  // namespace zurlings
