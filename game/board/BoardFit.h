#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace engine {
class Camera;
}

namespace game {

// Seconds the screen-fitting components wait after they start before acting once.
inline constexpr float kBoardFitDelaySeconds = 0.1f;

// The screens that frame the board, found by their object names: the top bar above it,
// the target panel and the booster bar below it (or beside it on a wide screen).
inline constexpr const char* kTopBarName = "TopBar";
inline constexpr const char* kTargetPanelName = "TargetPanel";
inline constexpr const char* kBoosterBarName = "BoosterBar";

// The orthographic size (half the visible height, world units) that shows the loaded
// level's board with a 10 % margin on the current screen; nullopt without a level
// loader or with an empty screen.
[[nodiscard]] std::optional<float> FittedOrthographicSize();

// The part of the screen (logical pixels, top-left origin, y down) the board may use:
// the whole screen less the room each framing screen takes. A screen that spans the
// screen's vertical centre line takes the band above or below it (by the side its
// centre lies on); one that does not takes the band left or right of it. A framing
// screen takes no room while it is missing, inactive or draws nothing (a booster bar
// without buttons). The area may be empty when the screens cover everything.
[[nodiscard]] engine::PixelRect FreeBoardArea();

// The cells' bounding box in the board's own frame (world units before the board's
// scale): its centre and its full width and height.
struct BoardExtent {
  engine::Vec2 centre{};
  engine::Vec2 size{};
};

// Where the board object (a root object) goes so that its cells, seen by `camera`, fill
// `padding` (0..1) of `area` in the tighter direction and are centred in it: a uniform
// scale and a world position. Nothing for an empty area or board, or a camera that
// shows nothing.
struct BoardPlacement {
  float scale = 1.0f;
  engine::Vec3 position{};
};
[[nodiscard]] std::optional<BoardPlacement> PlaceBoard(const engine::Camera& camera, const engine::PixelRect& area,
                                                       const BoardExtent& board, float padding);

}  // namespace game
