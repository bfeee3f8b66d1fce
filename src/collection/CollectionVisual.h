#pragma once

#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace zurlings {

// One card of the collection: the kind's colour face while unlocked, its silhouette
// while locked, its name and the "Level " label with the background of its number.
// Each time the card is shown it asks its panel to refresh it.
class CollectionVisual final : public engine::Component {
 public:
  static void Describe(engine::Fields<CollectionVisual>& f);

  // Hooks the button on the card's own object to OnCardClickObserver.
  void Start() override;
  // Raises OnCardVisibleObserver (the panel opening shows the card).
  void OnEnable() override;

  // The lock state last set; setting it shows the locked face or the unlocked one.
  bool IsLocked() const { return _isLocked; }
  void SetIsLocked(bool locked);
  void SetDisplay(const engine::Sprite& sprite);
  void SetSiloet(const engine::Sprite& sprite);
  void SetCardName(const std::string& name);
  // Shows background variant value (variant i for value i) and "Level " + value.
  void SetGeneration(int value);

  engine::Event<> OnCardClickObserver;
  engine::Event<> OnCardVisibleObserver;

 private:
  std::vector<engine::Ref<engine::GameObject>> m_AlBgs;
  engine::Ref<engine::Image> m_Display;
  engine::Ref<engine::Image> m_Siloet;
  engine::Ref<engine::Text> m_NameTxt;
  engine::Ref<engine::Text> m_LevelTxt;
  engine::Ref<engine::GameObject> m_Locked;
  engine::Ref<engine::GameObject> m_Unlocked;
  bool _isLocked = false;
};

}  // namespace zurlings
