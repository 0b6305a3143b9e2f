/*
 * Works out how the board fits the screen. FreeBoardArea starts from the whole screen and lets
 * each visible framing panel cut an edge inward; PlaceBoard turns a pixel area into a world scale
 * and position through the camera. FittedOrthographicSize separately derives a camera size from
 * the stage's rows and columns.
 */
#include "game/board/BoardFit.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"

namespace game {
namespace {

// The screen rectangle of a framing screen that takes room now.
std::optional<engine::PixelRect> FramingRect(const char* name) {
  const engine::GameObject* object = engine::GameObject::Find(name);
  if (object == nullptr || !object->activeInHierarchy()) return std::nullopt;
  const auto* rect = object->GetComponent<engine::RectTransform>();
  if (rect == nullptr) return std::nullopt;
  const auto graphics = object->GetComponentsInChildren<engine::Graphic>();
  // An active panel with no enabled, active graphic takes no room.
  const bool draws = std::any_of(graphics.begin(), graphics.end(), [](const engine::Graphic* graphic) {
    return graphic->enabled() && graphic->gameObject()->activeInHierarchy();
  });
  if (!draws) return std::nullopt;
  return rect->ScreenRect();
}

struct Edges {
  float left, top, right, bottom;
};

// A panel crossing the vertical centre line cuts the top or bottom, by the half its middle lies
// in; others cut a side. The deepest cut wins when panels share an edge. On a 1000 by 800 screen,
// a panel at 0,0 sized 1000 by 100 moves top to 100.
void TakeRoom(Edges& free, const engine::PixelRect& panel, float screenWidth, float screenHeight) {
  const float middleX = screenWidth * 0.5f;
  if (panel.x < middleX && panel.x + panel.width > middleX) {
    if (panel.y + panel.height * 0.5f < screenHeight * 0.5f) {
      free.top = std::max(free.top, panel.y + panel.height);
    } else {
      free.bottom = std::min(free.bottom, panel.y);
    }
  } else if (panel.x + panel.width <= middleX) {
    free.left = std::max(free.left, panel.x + panel.width);
  } else {
    free.right = std::min(free.right, panel.x);
  }
}

}  // namespace

std::optional<float> FittedOrthographicSize() {
  const StageLoader* loader = StageLoader::instance;
  if (loader == nullptr || engine::Camera::screenWidth() <= 0 || engine::Camera::screenHeight() <= 0) {
    return std::nullopt;
  }
  const float aspect =
      static_cast<float>(engine::Camera::screenWidth()) / static_cast<float>(engine::Camera::screenHeight());
  const float halfHeight = static_cast<float>(loader->row) * itemGrid::NodeSize * 0.5f;
  const float halfWidth = static_cast<float>(loader->column) * itemGrid::NodeSize * 0.5f;
  // Dividing by the aspect turns the half width into the half height needed to show it. Half
  // height 4, half width 3 and aspect 0.5 give 1.1 * max(4, 6) = 6.6.
  return 1.1f * std::max(halfHeight, halfWidth / aspect);
}

engine::PixelRect FreeBoardArea() {
  const float width = static_cast<float>(engine::Camera::screenWidth());
  const float height = static_cast<float>(engine::Camera::screenHeight());
  Edges free{0.0f, 0.0f, width, height};
  for (const char* name : {kTopBarName, kTargetPanelName, kBoosterBarName}) {
    if (const auto panel = FramingRect(name)) TakeRoom(free, *panel, width, height);
  }
  // Cuts that cross give a zero size, which PlaceBoard refuses.
  return {free.left, free.top, std::max(0.0f, free.right - free.left), std::max(0.0f, free.bottom - free.top)};
}

std::optional<BoardPlacement> PlaceBoard(const engine::Camera& camera, const engine::PixelRect& area,
                                         const BoardExtent& board, float padding) {
  if (area.width <= 0.0f || area.height <= 0.0f || board.size.x <= 0.0f || board.size.y <= 0.0f) return std::nullopt;
  const engine::Vec3 topLeft = camera.ScreenToWorldPoint({area.x, area.y});
  const engine::Vec3 bottomRight = camera.ScreenToWorldPoint({area.x + area.width, area.y + area.height});
  const float worldWidth = bottomRight.x - topLeft.x;
  // Screen y grows downward but world y upward, hence the swapped order.
  const float worldHeight = topLeft.y - bottomRight.y;
  if (worldWidth <= 0.0f || worldHeight <= 0.0f) return std::nullopt;
  BoardPlacement placement;
  placement.scale = padding * std::min(worldWidth / board.size.x, worldHeight / board.size.y);
  const float centreX = 0.5f * (topLeft.x + bottomRight.x);
  const float centreY = 0.5f * (topLeft.y + bottomRight.y);
  // Scaling also moves the board's centre away from its origin, so that offset is taken off: area
  // centre 5, scale 2 and board centre 3 give -1, and -1 + 2 * 3 is 5 again.
  placement.position = {centreX - placement.scale * board.centre.x, centreY - placement.scale * board.centre.y, 0.0f};
  return placement;
}

}  // namespace game
