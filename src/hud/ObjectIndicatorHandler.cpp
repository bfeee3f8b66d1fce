#include "hud/ObjectIndicatorHandler.h"

#include <algorithm>

#include "characters/Zurling.h"

namespace zurlings {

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

void ObjectIndicatorHandler::UnSubAll() { m_Zurlings.clear(); }

}  // namespace zurlings
