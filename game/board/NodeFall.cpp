// The cell rules of the fall and the refill, and the layers of a cell that break.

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
#include "game/player/SFXManager.h"

namespace game {
namespace {

// A waffle, a lock or a colour-cone hit counts for pieces of these kinds only.
bool BreaksWaffle(const Item& piece) {
  return piece.IsCookie() || Item::IsBreaker(piece.type) || piece.type == ITEM_TYPE::ITEM_COLORCONE;
}

std::string_view BoxExplosionOfColour(int color) {
  switch (color) {
    case 1: return Configuration::BlueBoxExplosion();
    case 2: return Configuration::GreenBoxExplosion();
    case 3: return Configuration::OrangeCookieExplosion();
    case 4: return Configuration::PurpleCookieExplosion();
    case 5: return Configuration::RedCookieExplosion();
    case 6: return Configuration::YellowCookieExplosion();
    default: return {};
  }
}

bool PassableForNewPieces(const Node* cell) {
  if (!cell->CanGoThrough()) return false;
  const Item* piece = cell->item.get();
  return piece == nullptr || piece->Movable();
}

}  // namespace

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
  for (int r = i - 1; r >= 0; --r) {
    const Node* above = grid->GetNode(r, j);
    if (above == nullptr || !PassableForNewPieces(above)) return false;
  }
  return true;
}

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

std::vector<engine::Vec3> Node::GetMovePath() const {
  std::vector<engine::Vec3> path{grid->NodeLocalPosition(i, j)};
  auto append = [&path](const Node* from) {
    std::vector<engine::Vec3> rest = from->GetMovePath();
    path.insert(path.end(), rest.begin(), rest.end());
  };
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
    if (topLeft->item && topLeft->item->Movable()) return path;
  }
  if (const Node* topRight = TopRightNeighbor(); topRight != nullptr && emptyWithSource(topRight)) append(topRight);
  return path;
}

void Node::WaffleExplode() {
  Waffle* floor = waffle.get();
  Item* piece = item.get();
  if (floor == nullptr || piece == nullptr || !BreaksWaffle(*piece)) return;
  SFXManager::instance().WaffleExplodeAudio();
  grid->CollectWaffle(this);
  switch (floor->type) {
    case WAFFLE_TYPE::WAFFLE_3:
    case WAFFLE_TYPE::WAFFLE_2: {
      const bool fromThree = floor->type == WAFFLE_TYPE::WAFFLE_3;
      floor->type = fromThree ? WAFFLE_TYPE::WAFFLE_2 : WAFFLE_TYPE::WAFFLE_1;
      const std::string sprite = TemplateSprite(fromThree ? Configuration::Waffle2() : Configuration::Waffle1());
      auto* renderer = floor->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
      if (renderer != nullptr && !sprite.empty()) renderer->sprite = sprite;
      break;
    }
    default:
      engine::Destroy(floor->gameObject());
      waffle = nullptr;
      break;
  }
}

void Node::CageExplode() {
  Cage* lock = cage.get();
  if (lock == nullptr) return;
  if (const Item* piece = item.get()) {
    const std::string_view effect = BoxExplosionOfColour(
        Item::GetCookie(piece->type) != ITEM_TYPE::NONE ? piece->color : 0);
    if (!effect.empty()) PlaceEffect(effect, piece->transform()->position());
  }
  grid->CollectCage(this);
  SFXManager::instance().CageExplodeAudio();
  engine::Destroy(lock->gameObject());
  cage = nullptr;
}

void Node::AddOvenBoosterActive() {
  if (ovenActive) return;
  engine::GameObject* highlight = engine::Resources::Instantiate(Configuration::BoosterActive(), gameObject());
  if (highlight == nullptr) return;
  highlight->transform()->SetLocalPosition(grid->NodeLocalPosition(i, j));
  ovenActive = highlight;
}

void Node::RemoveOvenBoosterActive() {
  engine::Destroy(ovenActive.get());
  ovenActive = nullptr;
}

}  // namespace game
