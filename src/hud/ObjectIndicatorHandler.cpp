#include "hud/ObjectIndicatorHandler.h"

#include <algorithm>

#include "characters/Zurling.h"
#include "crowd/Ball.h"
#include "crowd/Cult.h"

namespace zurlings {

namespace {

template <class T>
bool Holds(const std::vector<engine::Ref<T>>& list, const T& subject) {
  return std::any_of(list.begin(), list.end(), [&](const engine::Ref<T>& r) { return r.Get() == &subject; });
}

template <class T>
void Drop(std::vector<engine::Ref<T>>& list, const T& subject) {
  std::erase_if(list, [&](const engine::Ref<T>& r) { return r.Get() == &subject; });
}

}  // namespace

void ObjectIndicatorHandler::SubscribeZurling(Zurling& zurling) {
  if (!IsZurlingSubscribed(zurling)) m_Zurlings.emplace_back(&zurling);
}

void ObjectIndicatorHandler::UnsubscribeZurling(Zurling& zurling) {
  std::erase_if(m_Zurlings, [&](const engine::Ref<Zurling>& z) { return z.Get() == &zurling; });
}

bool ObjectIndicatorHandler::IsZurlingSubscribed(const Zurling& zurling) const {
  return std::any_of(m_Zurlings.begin(), m_Zurlings.end(),
                     [&](const engine::Ref<Zurling>& z) { return z.Get() == &zurling; });
}

void ObjectIndicatorHandler::SubscribeBall(Ball& ball) {
  if (!Holds(m_Balls, ball)) m_Balls.emplace_back(&ball);
}

void ObjectIndicatorHandler::UnsubscribeBall(Ball& ball) { Drop(m_Balls, ball); }

bool ObjectIndicatorHandler::IsBallSubscribed(const Ball& ball) const { return Holds(m_Balls, ball); }

void ObjectIndicatorHandler::SubscribeCult(Cult& cult, int /*_health*/, int /*_damage*/) {
  if (!Holds(m_Cults, cult)) m_Cults.emplace_back(&cult);
}

void ObjectIndicatorHandler::UnsubscribeCult(Cult& cult) { Drop(m_Cults, cult); }

bool ObjectIndicatorHandler::IsCultSubscribed(const Cult& cult) const { return Holds(m_Cults, cult); }

void ObjectIndicatorHandler::UnSubAll() {
  m_Zurlings.clear();
  m_Balls.clear();
  m_Cults.clear();
}

}  // namespace zurlings
