#pragma once

namespace engine {
class GameObject;
}

namespace game {

// Builds the booster bar "BoosterBar" with its Booster component on the level scene's
// canvas "Canvas" (made by the in-level screens, which must come first): five buttons,
// each with its icon, armed ring, count badge and "+" badge, and the openers of their
// purchase dialogs. On a portrait screen it runs across the bottom above the target
// panel; on a wide one, where the board takes the middle, it stands at the right.
// Null without a canvas.
engine::GameObject* BuildBoosterBar();

}  // namespace game
