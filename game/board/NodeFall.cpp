// The cell rules of the fall and the refill, and the oven booster highlight of a cell.

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Cage.h"
#include "game/board/Effects.h"
#include "game/board/Node.h"
#include "game/board/Tile.h"
#include "game/board/Waffle.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/pieces/Item.h"
#include "game/board/Effects.h"

namespace game {
namespace {

// Asks about cells above a refill target: a piece that can't move blocks the way for new pieces,
// while one that can move doesn't.
bool PassableForNewPieces(const Node* cell) {
  if (!cell->CanGoThrough()) return false;
  const Item* piece = cell->item.get();
  return piece == nullptr || piece->Movable();
}

}  // namespace

// Stricter than CanGoThrough: a tile of another kind than these two, other than NONE, lets pieces
// pass but can't keep one.
bool Node::CanStoreItem() const {
  const Tile* background = tile.get();
  return background != nullptr &&
         (background->type == TILE_TYPE::LIGHT_TILE || background->type == TILE_TYPE::DARD_TILE);
}

bool Node::CanGoThrough() const {
  const Tile* background = tile.get();
  return background != nullptr && background->type != TILE_TYPE::NONE;
}

bool Node::CanGenerateNewItem() const {
  if (!CanStoreItem()) return false;
  // Climbs from the row just above to row 0, and one blocked cell is enough to refuse. For i = 2
  // it tests rows 1 and 0; for i = 0 the loop doesn't run, so a top cell that can store a piece
  // qualifies at once.
  for (int r = i - 1; r >= 0; --r) {
    const Node* above = grid->GetNode(r, j);
    if (above == nullptr || !PassableForNewPieces(above)) return false;
  }
  return true;
}

// Finds the cell whose piece would slide into this one, trying straight up, then top left, then
// top right. An occupied cell straight above is not returned; it only ends the search in that
// direction. Each recursive call starts one row higher, so the search stops at row 0 at the
// latest, where there are no upper neighbours.
Node* Node::GetSourceNode() const {
  if (Node* above = TopNeighbor(); above != nullptr && !above->item && above->CanGoThrough()) {
    if (Node* source = above->GetSourceNode()) return source;
  }
  if (Node* topLeft = TopLeftNeighbor()) {
    if (!topLeft->item) {
      if (topLeft->CanGoThrough()) {
        if (Node* source = topLeft->GetSourceNode()) return source;
      }
    } else if (topLeft->item->Movable()) {
      return topLeft;
    }
  }
  if (Node* topRight = TopRightNeighbor()) {
    if (!topRight->item) {
      if (topRight->CanGoThrough()) return topRight->GetSourceNode();
    } else if (topRight->item->Movable()) {
      return topRight;
    }
  }
  return nullptr;
}

// Lists positions from this cell back towards the source, in the same order of preference as
// GetSourceNode; the source's own position is left out. Example: (3,2) and (2,2) are empty, (1,2)
// is occupied and (1,1) holds a movable piece, so the path is (3,2), (2,2).
std::vector<engine::Vec3> Node::GetMovePath() const {
  std::vector<engine::Vec3> path{grid->NodeLocalPosition(i, j)};
  auto append = [&path](const Node* from) {
    std::vector<engine::Vec3> rest = from->GetMovePath();
    path.insert(path.end(), rest.begin(), rest.end());
  };
  // Asking for a source as well keeps the path out of empty cells that lead nowhere.
  auto emptyWithSource = [](const Node* cell) {
    return !cell->item && cell->CanGoThrough() && cell->GetSourceNode() != nullptr;
  };
  if (const Node* above = TopNeighbor(); above != nullptr && emptyWithSource(above)) {
    append(above);
    return path;
  }
  if (const Node* topLeft = TopLeftNeighbor()) {
    if (emptyWithSource(topLeft)) {
      append(topLeft);
      return path;
    }
    // This piece is the source, so the path ends here; going on could add a top right cell that
    // GetSourceNode would not have chosen.
    if (topLeft->item && topLeft->item->Movable()) return path;
  }
  if (const Node* topRight = TopRightNeighbor(); topRight != nullptr && emptyWithSource(topRight)) append(topRight);
  return path;
}

void Node::AddOvenBoosterActive() {
  if (ovenActive) return;
  // The effect templates are registered by the first effect shown; a pick may come first.
  if (!engine::Resources::HasTemplate(Configuration::BoosterActive())) RegisterEffectTemplates();
  engine::GameObject* highlight = engine::Resources::Instantiate(Configuration::BoosterActive(), gameObject());
  // `ovenActive` stays unset here, so a later call tries again.
  if (highlight == nullptr) return;
  highlight->transform()->SetLocalPosition(grid->NodeLocalPosition(i, j));
  ovenActive = highlight;
}

void Node::RemoveOvenBoosterActive() {
  engine::Destroy(ovenActive.get());
  ovenActive = nullptr;
}

}  // namespace game
