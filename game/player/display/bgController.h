#pragma once

#include <array>
#include <string>

#include "engine/scene/Component.h"

namespace game {

// Picks the board background by level at Start: levels up to 19 take sprite 0, then one
// sprite per 15 levels up to 7 for levels 110 to 120; above 120 (or with an empty entry)
// the designed sprite stays. Sets the sprite of the object's SpriteRenderer or Image.
class bgController : public engine::Component {
 public:
  std::string current_Bgsprite;                  // the sprite in use, a path under resources/
  std::array<std::string, 8> levels_Bgsprite{};  // sprite paths by index

  // The sprite index for a level, -1 when the designed sprite stays.
  [[nodiscard]] static int BackgroundIndex(int stage) noexcept;

 protected:
  void Start() override;
};

}  // namespace game
