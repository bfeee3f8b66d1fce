#pragma once

namespace engine {
class GameObject;
}

namespace zurlings {

struct CardData;
struct PlayerCategory;

// The skin's card: its trainer template's PlayerDataInfo().CardInfo; nullptr when the
// template has no trainer or the trainer no catalogue entry.
const CardData* SkinCard(const PlayerCategory& skin);
// The card of the trainer worn now, the first child of holder; nullptr when none.
const CardData* WornCard(const engine::GameObject& holder);
// Replaces the trainer worn in holder (its first child, destroyed at once) by a new
// instance of skin's trainer template at the holder's origin, unscaled and unrotated.
// A holder that holds only its trainer has the new one as its first child at once.
void WearSkin(engine::GameObject& holder, const PlayerCategory& skin);

}  // namespace zurlings
