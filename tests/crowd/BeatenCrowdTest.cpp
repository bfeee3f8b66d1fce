#include <algorithm>

#include "crowd/CrowdSceneTest.h"

namespace {

using testing_support::CrowdSceneTest;
using zurlings::Cult;
using zurlings::PlayerType;
using zurlings::Zurling;

class BeatenCrowdTest : public CrowdSceneTest {};

// A rival beaten in a fight keeps its trigger volume for a while; a free stray that
// walks into it then must not join it, or the level could never be won.
TEST_F(BeatenCrowdTest, ABeatenCrowdAdoptsNoStrayAndStaysBeaten) {
  StartCrowdBattle();
  Cult* rival = nullptr;
  for (Cult* crowd : AllInScene<Cult>())
    if (crowd->Side() == PlayerType::AI) rival = crowd;
  ASSERT_NE(rival, nullptr);
  const engine::Vec3 at = PlayerCult().Owner().Position() + engine::Vec3(2.0f, 0.0f, 0.0f);
  rival->Owner().SetPosition(at);
  for (const engine::Ref<Zurling>& z : rival->Zurlings()) z->Owner().SetPosition(at + engine::Vec3(0.0f, 0.0f, -1.0f));
  for (const engine::Ref<Zurling>& z : rival->Zurlings()) z->SetHealth(1);
  ASSERT_TRUE(StepUntil([&] { return rival->IsCultDead(); }, 10.0f)) << "the player's crowd beats the rival";

  Zurling& stray = *Place("characters/zurlings/Fernling", at + engine::Vec3(1.0f, 0.0f, 1.0f)).GetComponent<Zurling>();
  stray.SetIsStray(true);
  stray.SetStrayBallCost(0);
  PlayerCult().Owner().SetPosition(PlayerCult().Owner().Position() + engine::Vec3(-20.0f, 0.0f, 0.0f));
  Wait(1.5f);  // within the beaten crowd's last seconds of trigger volume
  const auto& members = rival->Zurlings();
  EXPECT_TRUE(std::none_of(members.begin(), members.end(), [&](const engine::Ref<Zurling>& z) { return z.Get() == &stray; }));
  EXPECT_EQ(rival->GetAlieveZurling(), nullptr) << "the beaten crowd stays beaten";
}

}  // namespace
