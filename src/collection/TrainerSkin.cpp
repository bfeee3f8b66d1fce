/*
 * Links a skin to its trainer and card. Both card lookups end in CardOf, one starting from the
 * template and one from the holder's first child, and WearSkin fills that same child slot.
 */
#include "collection/TrainerSkin.h"

#include "characters/Player.h"
#include "data/PlayerCategory.h"
#include "platform/content/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace zurlings {

namespace {

const CardData* CardOf(const Player* trainer) {
  if (!trainer || !trainer->PlayerDataInfo()) return nullptr;
  return &trainer->PlayerDataInfo()->CardInfo;
}

}  // namespace

// Reads the template's prototype, so a skin's card is available without creating a trainer.
const CardData* SkinCard(const PlayerCategory& skin) { return CardOf(skin.PlayerPrefabs.Prototype<Player>()); }

const CardData* WornCard(const engine::GameObject& holder) {
  const engine::GameObject* worn = holder.GetChild(0);
  return worn ? CardOf(worn->GetComponent<Player>()) : nullptr;
}

void WearSkin(engine::GameObject& holder, const PlayerCategory& skin) {
  engine::Scene* scene = holder.GetScene();
  if (!scene) return;
  // Removed at once so the new trainer can take the first-child place that WornCard reads.
  if (engine::GameObject* worn = holder.GetChild(0)) scene->DestroyImmediate(worn);
  engine::GameObject* made = scene->Instantiate(skin.PlayerPrefabs, &holder);
  if (!made) return;
  made->SetLocalPosition(engine::Vec3(0.0f));
  made->SetLocalScale(engine::Vec3(1.0f));
  // The components are in w, x, y, z order, so this is the identity rotation.
  made->SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace zurlings
