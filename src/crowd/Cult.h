#pragma once

#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zurlings {

class Player;
class Zurling;

// A crowd: one trainer and the Zurlings that follow it. Its side is its trainer's
// player type. For now it holds its roster and its hold flag.
class Cult : public engine::Component {
 public:
  static void Describe(engine::Fields<Cult>& f);

  // The trainer leading the crowd, or nullptr.
  zurlings::Player* Player() const;
  // Holds the crowd still (sets the hold flag).
  void Engage() { m_Engage = true; }
  bool IsEngaged() const { return m_Engage; }
  // The first member, in roster order, with health above 0 whose object is active;
  // nullptr when there is none (the crowd is beaten).
  Zurling* GetAlieveZurling() const;

 private:
  engine::Ref<zurlings::Player> m_Player;
  // Members in join order; destroyed members read as none and are passed over.
  std::vector<engine::Ref<Zurling>> m_AllZurlings;
  bool m_Engage = true;
};

}  // namespace zurlings
