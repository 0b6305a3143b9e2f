#pragma once

#include <array>

#include "engine/scene/Component.h"

namespace game {

// The in-level target panel. Holds the amounts it shows, one per target order; the
// board tells it when a flight has reached the icon of an order.
class UITarget : public engine::Component {
 public:
  // Shown amounts for orders 1..4 (index order - 1).
  std::array<int, 4> shownAmounts{};

  // Takes the board's amount left of target `order` (1..4); other orders are ignored.
  void UpdateTargetAmount(int order);
};

}  // namespace game
