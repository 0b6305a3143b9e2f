#pragma once

// What a piece's own explosion and the two-piece operations share: walking a blast
// list and the blast visuals. Used only inside game/pieces.

#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"
#include "game/common/GameEnums.h"

namespace game {

class Item;

namespace item_blast {

[[nodiscard]] bool IsColRow(ITEM_TYPE type);

// Treats every entry of `pieces` in order: an empty entry is skipped; a colour cone not
// yet on its way out first queues every piece of one random level colour; then the
// entry is destroyed, not forced.
void Blast(Item& exploding, const std::vector<Item*>& pieces);

// A breaker's flash at `at` and its beams through it, one per angle (degrees in the
// screen plane, 0 along the column), each removed after the beam's show. Colour 1..6;
// any other colour shows nothing.
void ShowBeams(int color, engine::Vec3 at, std::initializer_list<float> degrees);

// A bomb's burst of colour 1..6 at `at`; any other colour shows nothing.
void ShowBurst(int color, engine::Vec3 at);

}  // namespace item_blast
}  // namespace game
