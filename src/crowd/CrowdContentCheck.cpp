/*
 * Compares list sizes of the crowds found under a root and turns mismatches into lines of text.
 * The tests are independent, so one crowd can add up to three lines.
 */
#include "crowd/CrowdContentCheck.h"

#include <vector>

#include "characters/Player.h"
#include "crowd/Cult.h"
#include "platform/core/GameObject.h"

namespace zurlings {

namespace {

// The object's path from the tree's root ("Gameplay 1 Variant/RivalCult0").
std::string PathOf(const engine::GameObject& object) {
  std::string path = object.Name();
  // Climbs to the object without a parent, putting each name in front, so the root's name comes
  // first.
  for (const engine::GameObject* o = object.Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
  return path;
}

}  // namespace

std::vector<std::string> CheckCrowds(const std::string& file, const engine::GameObject& root) {
  std::vector<std::string> warnings;
  std::vector<Cult*> crowds;
  root.GetComponentsInChildren(crowds, true);
  for (const Cult* crowd : crowds) {
    const std::string where = file + ": crowd '" + PathOf(crowd->Owner()) + "': ";
    // This counts list entries, so a reference that resolves to nothing still counts as a member.
    const size_t members = crowd->Zurlings().size();
    const size_t slots = crowd->AttackAssemblyPoints().size();
    const zurlings::Player* trainer = crowd->Player();
    const size_t points = trainer ? trainer->FollowPoints().size() : 0;
    // Without a trainer the point count is 0 by default and says nothing, so the test is skipped.
    // With a trainer, 5 members and 3 points give a warning.
    if (trainer && points < members)
      warnings.push_back(where + std::to_string(members) + " members but " + std::to_string(points) +
                         " follow points: the extra members stand still");
    if (slots < members)
      warnings.push_back(where + std::to_string(members) + " members but " + std::to_string(slots) +
                         " fight slots: the extra members do not march into a fight");
    const engine::GameObject* confetti = crowd->ConfettiTrans();
    const engine::GameObject* first = confetti ? confetti->GetChild(0) : nullptr;
    const engine::GameObject* second = confetti ? confetti->GetChild(1) : nullptr;
    const size_t bursts = first ? first->ChildCount() : 0;
    const size_t partners = second ? second->ChildCount() : 0;
    // CelebrateConfetti uses one index for both children: with 4 bursts and 3 partners, index 3
    // finds no partner. Extra partners are not reported, and without a confetti root both counts
    // are 0.
    if (partners < bursts)
      warnings.push_back(where + "confetti child 1 holds " + std::to_string(partners) + " effects, fewer than the " +
                         std::to_string(bursts) + " of child 0");
  }
  return warnings;
}

}  // namespace zurlings
