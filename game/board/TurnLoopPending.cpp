// The turn loop (touch resolution, falls, destruction, the level-start sequence) is
// built separately; until it joins, these entry points keep a built board exactly as it
// was constructed: no piece reacts, and a level start leaves `state` at PREPARING_LEVEL.
// This file goes away when the turn loop's own definitions arrive.
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"

namespace game {

void Item::Update() {}

void itemGrid::Update() {}

engine::Routine itemGrid::StartTargetPopup() { co_return; }

}  // namespace game
