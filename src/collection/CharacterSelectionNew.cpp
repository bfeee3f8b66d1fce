#include "collection/CharacterSelectionNew.h"

#include <string>

#include "platform/core/Application.h"

namespace zurlings {

void CharacterSelectionNew::UnlockPlayer(int _idx) {
  // The skins' cards (and their stored locks) come with the catalogue; until then the
  // unlock is only written down.
  engine::DebugLog([&] { return "Unlock player skin " + std::to_string(_idx); });
}

}  // namespace zurlings
