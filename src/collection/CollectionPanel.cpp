/*
 * Builds the collection's cards once in Start and keeps them current through events. BuildCard
 * instantiates a card, fills it from its kind and subscribes to the card's visible event, so
 * showing the panel makes the cards read their lock state again. Opening and closing only switch
 * the panel's object, and nothing is rebuilt.
 */
#include "collection/CollectionPanel.h"

#include <string>

#include "collection/CollectionVisual.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace zurlings {

namespace {

// The scroll position is normalized, so 1 is the top however many rows there are.
constexpr float kScrollTop = 1.0f;

// Shows card's stored lock state and its faces, name and category.
void Refresh(CollectionVisual& visual, const CardData& card) {
  // The lock state is read afresh on every call, which is how an unlock made after the build
  // reaches the card.
  visual.SetIsLocked(card.IsLocked());
  visual.SetDisplay(card.Logo);
  visual.SetSiloet(card.Silhouette);
  visual.SetCardName(card.Name);
  // The category, not the generation: it picks the background and the "Level " number.
  visual.SetGeneration(card.Catagory);
}

}  // namespace

void CollectionPanel::Describe(engine::Fields<CollectionPanel>& f) {
  f.Add("m_ParentGO", &CollectionPanel::m_ParentGO)
      .Add("m_ContentRT", &CollectionPanel::m_ContentRT)
      .Add("m_CollectionVisualPrefabs", &CollectionPanel::m_CollectionVisualPrefabs)
      .Add("m_Category1List", &CollectionPanel::m_Category1List)
      .Add("m_Category2List", &CollectionPanel::m_Category2List)
      .Add("m_Category3List", &CollectionPanel::m_Category3List)
      .Add("m_CrossButton", &CollectionPanel::m_CrossButton)
      .Add("m_ScrollView", &CollectionPanel::m_ScrollView)
      .Method("OpenPanel", &CollectionPanel::OpenPanel)
      .Method("ClosePanel", &CollectionPanel::ClosePanel);
}

void CollectionPanel::Start() {
  if (engine::Button* cross = m_CrossButton.Get()) cross->OnClick().Add(*this, [this] { ClosePanel(); });
  // Closing comes before the checks below, so the panel ends up hidden even when no card can be
  // built.
  ClosePanel();

  engine::GameObject* content = m_ContentRT.Get();
  if (!content) return;
  // Walking backwards visits every child whether a destroyed one leaves the list at once or later.
  for (size_t i = content->ChildCount(); i-- > 0;) GetScene().Destroy(content->GetChild(i));

  const size_t rows = m_Category1List.size();
  // One row number indexes all three lists below, so unequal lengths are refused: with 5, 5 and 4
  // kinds, row 4 would read past the end of the third list.
  if (rows == 0 || m_Category2List.size() != rows || m_Category3List.size() != rows) {
    engine::Application::Current().Log().Write(
        "Collection '" + Owner().Name() + "': the three category lists hold " + std::to_string(m_Category1List.size()) +
        ", " + std::to_string(m_Category2List.size()) + " and " + std::to_string(m_Category3List.size()) +
        " kinds; they must be equal and not empty, so no card is built");
    return;
  }
  // Interleaves the lists: row 0 gives the first kind of categories 1, 2 and 3, row 1 the second
  // of each. With every entry set, the kind at row 2 of category 1 is the seventh card.
  for (size_t row = 0; row < rows; ++row) {
    BuildCard(m_Category1List[row]);
    BuildCard(m_Category2List[row]);
    BuildCard(m_Category3List[row]);
  }
}

void CollectionPanel::BuildCard(const engine::AssetRef<ZurlingData>& kind) {
  // An empty entry builds no card, so the cards after it move up one place.
  if (!kind) return;
  engine::GameObject* made = GetScene().Instantiate(m_CollectionVisualPrefabs, m_ContentRT.Get());
  CollectionVisual* visual = made ? made->GetComponent<CollectionVisual>() : nullptr;
  if (!visual) return;
  m_CadList.emplace_back(visual);
  // The first fill is done directly, because the listener is added only afterwards and would miss
  // a visible event raised during Instantiate. The handler may hold the plain pointer, as the
  // event is a member of that same card; it holds its own copy of the kind reference.
  Refresh(*visual, kind->CardInfo);
  // A click changes nothing: the panel does not listen to OnCardClickObserver.
  visual->OnCardVisibleObserver.Add(*this, [visual, kind] { Refresh(*visual, kind->CardInfo); });
}

void CollectionPanel::OpenPanel() {
  // Activating the panel is also what refreshes the cards, each through its own OnEnable.
  if (engine::GameObject* parent = m_ParentGO.Get()) parent->SetActive(true);
  if (engine::ScrollView* scroll = m_ScrollView.Get()) scroll->SetVerticalNormalizedPosition(kScrollTop);
}

void CollectionPanel::ClosePanel() {
  if (engine::GameObject* parent = m_ParentGO.Get()) parent->SetActive(false);
}

}  // namespace zurlings
