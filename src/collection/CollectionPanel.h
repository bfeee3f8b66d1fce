#pragma once

#include <vector>

#include "data/ZurlingData.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class ScrollView;
}  // namespace engine

namespace zurlings {

class CollectionVisual;

// The card collection: one card for every Zurling kind of the three purchase
// categories, row by row (categories 1, 2 and 3 of generation 1, then of generation
// 2, ...), unlocked kinds in colour and the others as silhouettes. The cards are
// built once per scene, hidden, and refresh themselves from the store each time the
// panel opens.
class CollectionPanel final : public engine::Component {
 public:
  static void Describe(engine::Fields<CollectionPanel>& f);

  // Hooks the cross button, closes the panel and builds the cards. Lists of
  // different lengths (or empty ones) build none and say so in the log.
  void Start() override;

  // Shows the panel scrolled to its top. Bound to a button of the board's interface.
  void OpenPanel();
  void ClosePanel();

  // The cards built, in build order.
  const std::vector<engine::Ref<CollectionVisual>>& Cards() const { return m_CadList; }

 private:
  void BuildCard(const engine::AssetRef<ZurlingData>& kind);

  engine::Ref<engine::GameObject> m_ParentGO;
  engine::Ref<engine::GameObject> m_ContentRT;
  engine::TemplateRef m_CollectionVisualPrefabs;
  std::vector<engine::AssetRef<ZurlingData>> m_Category1List;
  std::vector<engine::AssetRef<ZurlingData>> m_Category2List;
  std::vector<engine::AssetRef<ZurlingData>> m_Category3List;
  engine::Ref<engine::Button> m_CrossButton;
  engine::Ref<engine::ScrollView> m_ScrollView;
  std::vector<engine::Ref<CollectionVisual>> m_CadList;
};

}  // namespace zurlings
