#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The board's templates: the node, the tiles and their border pieces, waffles, the
// lock, the cell mask, the collectible exit box, the gold star of the pre-win play-out
// and every piece kind, each with its sprite; pieces also carry an upright box collider
// for the touch hit test.
//
// Registers the templates that are not registered yet, so calling it again (after a
// test cleared the registry, say) is safe. Main thread only.
void RegisterBoardTemplates();

// The sprite (path under resources/) a board template draws; empty for a path that is
// not a board template or a template without a picture (node, mask, none tile).
[[nodiscard]] std::string TemplateSprite(std::string_view templatePath);

// The nine border sprite names of one side ("top", "bottom", "left" or "right").
[[nodiscard]] std::vector<std::string> BorderSpriteNames(std::string_view side);

// Outward offset of border pieces from a tile's centre, world units: half a cell plus
// half the strip thickness, so the strip lies just outside the cell.
inline constexpr float kTileBorderPosition = 0.48f + 0.06f;

}  // namespace game
