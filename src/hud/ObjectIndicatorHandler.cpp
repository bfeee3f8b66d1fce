#include "hud/ObjectIndicatorHandler.h"

#include <algorithm>
#include <optional>

#include "characters/Player.h"
#include "characters/Zurling.h"
#include "crowd/Ball.h"
#include "crowd/Cult.h"
#include "hud/IndicatorScreenArea.h"
#include "hud/ObjectIndicator.h"
#include "level/GlobalParameters.h"
#include "platform/camera/Camera.h"
#include "platform/content/ContentError.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Template.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace zurlings {

namespace {

template <class T>
bool Holds(const std::vector<engine::Ref<T>>& list, const T& subject) {
  return std::any_of(list.begin(), list.end(), [&](const engine::Ref<T>& r) { return r.Get() == &subject; });
}

// The indicator's world position, computed as reading it would, but without
// refreshing its cached world transform: the placement that follows changes it
// again, and an object whose cache is already stale marks nothing below it moved
// (the indicator's looks, labels and arrow) on each write.
engine::Vec3 PlacedPosition(const engine::GameObject& indicator) {
  const engine::GameObject* layer = indicator.Parent();
  return layer ? layer->TransformPoint(indicator.LocalPosition()) : indicator.LocalPosition();
}

template <class T>
void Forget(std::vector<engine::Ref<T>>& list, const T& subject) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const engine::Ref<T>& r) { return r.Get() == &subject; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

void ObjectIndicatorHandler::Describe(engine::Fields<ObjectIndicatorHandler>& f) {
  f.Add("m_IndicatorPrefabs", &ObjectIndicatorHandler::m_IndicatorPrefabs)
      .Add("m_IndicatorParent", &ObjectIndicatorHandler::m_IndicatorParent)
      .Add("m_SpacingX", &ObjectIndicatorHandler::m_SpacingX)
      .Add("m_SpacingY", &ObjectIndicatorHandler::m_SpacingY)
      .Add("m_Offset", &ObjectIndicatorHandler::m_Offset);
}

void ObjectIndicatorHandler::Awake() {
  if (m_IndicatorPrefabs && !m_IndicatorPrefabs.Prototype<ObjectIndicator>())
    throw engine::ContentError(GetScene().Name(), Owner().Name(), "ObjectIndicatorHandler.m_IndicatorPrefabs",
                               "the root of template '" + m_IndicatorPrefabs.Path() + "' has no ObjectIndicator");
  Publish(this);
}

ObjectIndicator* ObjectIndicatorHandler::CreateIndicator(engine::GameObject& target) {
  // Without an authored template subjects are still tracked, but nothing shows.
  if (!m_IndicatorPrefabs) return nullptr;
  engine::GameObject* made = GetScene().Instantiate(m_IndicatorPrefabs, m_IndicatorParent.Get());
  ObjectIndicator* indicator = made ? made->GetComponent<ObjectIndicator>() : nullptr;
  if (!indicator) return nullptr;
  indicator->Target = &target;
  m_AllIndicators.emplace_back(indicator);
  m_SweepDue = true;
  return indicator;
}

void ObjectIndicatorHandler::DestroyIndicatorOf(const engine::GameObject& target) {
  for (auto it = m_AllIndicators.begin(); it != m_AllIndicators.end(); ++it) {
    ObjectIndicator* indicator = it->Get();
    if (!indicator || indicator->Target.Get() != &target) continue;
    m_AllIndicators.erase(it);
    GetScene().Destroy(&indicator->Owner());
    return;
  }
}

void ObjectIndicatorHandler::SubscribeBall(Ball& ball) {
  if (Holds(m_ALlBalls, ball)) return;
  if (ObjectIndicator* indicator = CreateIndicator(ball.Owner())) indicator->SetIndicatorType(ObjectIndicatorType::BALL);
  m_ALlBalls.emplace_back(&ball);
  m_SweepDue = true;
}

void ObjectIndicatorHandler::UnsubscribeBall(Ball& ball) {
  if (!Holds(m_ALlBalls, ball)) return;
  Forget(m_ALlBalls, ball);
  DestroyIndicatorOf(ball.Owner());
}

void ObjectIndicatorHandler::SubscribeZurling(Zurling& zurling) {
  if (Holds(m_AllStray, zurling)) return;
  if (ObjectIndicator* indicator = CreateIndicator(zurling.Owner())) {
    indicator->SetIndicatorType(ObjectIndicatorType::STRAY);
    indicator->Stray = &zurling;
    if (zurling.ZurlingDataInfo()) indicator->SetSilhouette(zurling.ZurlingDataInfo()->CardInfo.Silhouette);
    indicator->SetBallCount(zurling.StrayBallCost());
  }
  m_AllStray.emplace_back(&zurling);
  m_SweepDue = true;
}

void ObjectIndicatorHandler::UnsubscribeZurling(Zurling& zurling) {
  if (!Holds(m_AllStray, zurling)) return;
  Forget(m_AllStray, zurling);
  DestroyIndicatorOf(zurling.Owner());
}

bool ObjectIndicatorHandler::IsZurlingSubscribed(const Zurling& zurling) const { return Holds(m_AllStray, zurling); }

void ObjectIndicatorHandler::SubscribeCult(Cult& cult, int _health, int _damage) {
  if (Holds(m_AllCults, cult)) return;
  if (ObjectIndicator* indicator = CreateIndicator(cult.Owner())) {
    const Player* trainer = cult.Player();
    const bool players = trainer && trainer->PlayerDataInfo() && trainer->PlayerDataInfo()->PlayerType == PlayerType::CLIENT;
    indicator->SetIndicatorType(players ? ObjectIndicatorType::PLAYER : ObjectIndicatorType::ENEMY);
    indicator->SetHealth(_health);
    indicator->SetFightDamege(_damage);
    // Tied to the indicator: once it is destroyed, later totals of the crowd (a spell
    // landing after the crowd died) reach nothing.
    cult.OnCultHealthChangeObserver.Add(*indicator, [indicator](int health, int damage) {
      indicator->SetHealth(health);
      indicator->SetFightDamege(damage);
    });
  }
  m_AllCults.emplace_back(&cult);
  m_SweepDue = true;
}

void ObjectIndicatorHandler::UnsubscribeCult(Cult& cult) {
  if (!Holds(m_AllCults, cult)) return;
  Forget(m_AllCults, cult);
  DestroyIndicatorOf(cult.Owner());
}

void ObjectIndicatorHandler::UnSubAll() {
  // Subjects destroyed without unsubscribing read as none; their indicators go here too.
  for (size_t i = m_AllCults.size(); i-- > 0;)
    if (Cult* cult = m_AllCults[i].Get()) UnsubscribeCult(*cult);
  for (size_t i = m_ALlBalls.size(); i-- > 0;)
    if (Ball* ball = m_ALlBalls[i].Get()) UnsubscribeBall(*ball);
  for (size_t i = m_AllStray.size(); i-- > 0;)
    if (Zurling* stray = m_AllStray[i].Get()) UnsubscribeZurling(*stray);
  for (const engine::Ref<ObjectIndicator>& ref : m_AllIndicators)
    if (ObjectIndicator* indicator = ref.Get()) GetScene().Destroy(&indicator->Owner());
  m_AllCults.clear();
  m_ALlBalls.clear();
  m_AllStray.clear();
  m_AllIndicators.clear();
}

void ObjectIndicatorHandler::FixAllHiddenIndicator() {
  for (const engine::Ref<ObjectIndicator>& ref : m_AllIndicators)
    if (ObjectIndicator* indicator = ref.Get()) indicator->Owner().SetActive(true);
}

void ObjectIndicatorHandler::DropOrphans() {
  // A Ref reads as none only once its target is unregistered: with no unregistration
  // since the last sweep and no entry added, every entry still reads what it read then.
  const uint64_t unregistrations = Registry()->Unregistrations();
  if (!m_SweepDue && unregistrations == m_SweptAtUnregistrations) return;
  m_SweptAtUnregistrations = unregistrations;
  m_SweepDue = false;
  std::erase_if(m_AllIndicators, [this](const engine::Ref<ObjectIndicator>& ref) {
    ObjectIndicator* indicator = ref.Get();
    if (!indicator) return true;
    if (indicator->Target) return false;
    GetScene().Destroy(&indicator->Owner());
    return true;
  });
  std::erase_if(m_ALlBalls, [](const engine::Ref<Ball>& r) { return !r; });
  std::erase_if(m_AllStray, [](const engine::Ref<Zurling>& r) { return !r; });
  std::erase_if(m_AllCults, [](const engine::Ref<Cult>& r) { return !r; });
}

void ObjectIndicatorHandler::LateUpdate() {
  DropOrphans();
  const engine::Camera* camera = engine::Camera::Main(GetScene());
  if (!camera) return;  // nothing to project with; indicators keep their place

  // Every indicator this frame sees the camera as it stands now.
  const engine::ScreenProjection projection = camera->Projection();
  const IndicatorScreenArea area = IndicatorScreenArea::Of(camera->ScreenSize(), m_SpacingX, m_SpacingY);
  const GlobalParameters* parameters = GlobalParameters::Instance();
  const bool glide = !isFirstTime && parameters && !parameters->DisableIndicatorLerp;
  const float factor = parameters ? std::clamp(parameters->IndicatorLerpFactor, 0.0f, 1.0f) : 1.0f;

  for (const engine::Ref<ObjectIndicator>& ref : m_AllIndicators) {
    ObjectIndicator* placed = ref.Get();
    engine::GameObject* tracked = placed ? placed->Target.Get() : nullptr;
    if (!tracked) continue;  // gone since DropOrphans, through a callback of this loop
    ObjectIndicator& indicator = *placed;
    engine::GameObject& target = *tracked;
    engine::GameObject& object = indicator.Owner();
    const engine::Vec3 projected = projection.WorldToScreen(target.Position());
    const engine::Vec2 point = engine::Vec2(projected) + m_Offset;
    const ObjectIndicatorType type = indicator.IndicatorType();

    const bool inside = area.Contains(point);
    if (type == ObjectIndicatorType::STRAY) indicator.MarcoUpdate(inside);
    // Decided first and set once: an indicator that stays hidden through a fight is
    // not switched on and off again every frame.
    std::optional<bool> shown;
    if (type == ObjectIndicatorType::BALL) shown = !inside;
    if (HideAll)
      shown = std::any_of(HideExcepts.begin(), HideExcepts.end(),
                          [&](const engine::Ref<engine::GameObject>& e) { return e.Get() == &target; });
    if (shown) object.SetActive(*shown);

    engine::Vec3 place(area.Clamp(point), projected.z);
    if (glide) {
      const engine::Vec3 from = PlacedPosition(object);
      place = from + (place - from) * factor;
    }
    // The container is a screen-space overlay: world x and y are screen pixels.
    object.SetPosition(place);

    if (type == ObjectIndicatorType::STRAY)
      if (const Zurling* stray = indicator.Stray.Get()) indicator.SetBallCount(stray->StrayBallCost());
  }

  if (!m_AllIndicators.empty() && isFirstTime) {
    FirstTimerCountDown += engine::Application::Current().Clock().DeltaTime();
    if (FirstTimerCountDown >= kJumpPhase) isFirstTime = false;
  }
}

}  // namespace zurlings
