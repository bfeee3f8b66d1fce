/*
 * Opens a chest once and pays out what it holds. Open tilts the lid, turns off the collider, and
 * then handles coins and balls separately, each skipped when its amount is not positive. Coins go
 * straight into the wallet, while balls are created as objects in the scene.
 */
#include "crowd/ChestBox.h"

#include <algorithm>
#include <climits>

#include "crowd/Cult.h"
#include "data/CoinSystem.h"
#include "level/GlobalParameters.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace zurlings {

void ChestBox::Describe(engine::Fields<ChestBox>& f) {
  f.Add("m_pivot", &ChestBox::m_pivot)
      .Add("m_OpenAngle", &ChestBox::m_OpenAngle)
      .Add("m_CoinAmount", &ChestBox::m_CoinAmount)
      .Add("m_BallAmount", &ChestBox::m_BallAmount)
      .Add("m_CoinPaticle", &ChestBox::m_CoinPaticle)
      .Add("m_BallParticle", &ChestBox::m_BallParticle)
      .Add("m_BallPrefabs", &ChestBox::m_BallPrefabs);
}

void ChestBox::Start() {
  // The global angle replaces the authored one; the authored value stays in use only when no
  // globals exist at this point.
  if (const GlobalParameters* globals = GlobalParameters::Instance()) m_OpenAngle = globals->ChestBosOpenAngle;
}

void ChestBox::Open(Cult& cult) {
  if (isOpen) return;
  // Set before anything is paid out, so a further call, even one made during this opening, returns
  // at once.
  isOpen = true;
  // The angle is negated about the x axis: 90 turns the lid to -90.
  if (engine::GameObject* lid = m_pivot.Get()) lid->SetLocalEulerAngles(engine::Vec3(-m_OpenAngle, 0.0f, 0.0f));
  if (engine::Collider* collider = Owner().GetComponent<engine::Collider>()) collider->SetEnabled(false);

  engine::Scene& scene = GetScene();
  const engine::Vec3 here = Owner().Position();
  if (m_CoinAmount > 0) {
    scene.Instantiate(m_CoinPaticle, here, engine::kIdentity);
    // The coin effect plays for either side, but only a CLIENT crowd adds to the wallet.
    if (cult.Side() == PlayerType::CLIENT) {
      CoinSystem& wallet = CoinSystem::Instance();
      // Kept within the store's 32 bits: the stored balance is trusted as it is.
      const long long sum = static_cast<long long>(wallet.Coins()) + m_CoinAmount;
      // The sum is formed in 64 bits and then capped: a balance 10 below INT_MAX plus 25 coins
      // gives INT_MAX instead of overflowing.
      wallet.SetCoins(static_cast<int>(std::min<long long>(sum, INT_MAX)));
    }
  }
  if (m_BallAmount > 0) {
    scene.Instantiate(m_BallParticle, here, engine::kIdentity);
    const engine::Vec3 drop = here + engine::Vec3(0.0f, kBallDropHeight, 0.0f);
    // Every ball starts at the same point, kBallDropHeight above the chest's position.
    for (int i = 0; i < m_BallAmount; ++i) scene.Instantiate(m_BallPrefabs, drop, engine::kIdentity);
  }
}

}  // namespace zurlings
