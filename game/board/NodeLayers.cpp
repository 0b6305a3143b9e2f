// The layers of a cell that break: waffle floors and locks.

#include <string>
#include <string_view>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Cage.h"
#include "game/board/Effects.h"
#include "game/board/Node.h"
#include "game/board/Waffle.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/pieces/Item.h"
#include "game/board/Effects.h"

namespace game {
namespace {

// A waffle layer goes only under pieces of these kinds.
bool BreaksWaffle(const Item& piece) {
  return piece.IsCookie() || Item::IsBreaker(piece.type) || piece.type == ITEM_TYPE::ITEM_COLORCONE;
}

// An empty result means no effect; CageExplode passes 0 to get it for a piece that isn't a cookie.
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

}  // namespace

// Takes off one layer per call, so a WAFFLE_3 floor needs three calls to disappear. The piece must
// still be in the cell, because its kind decides whether the floor breaks.
void Node::WaffleExplode() {
  Waffle* floor = waffle.get();
  Item* piece = item.get();
  if (floor == nullptr || piece == nullptr || !BreaksWaffle(*piece)) return;
  PlaySoundCue("WaffleExplodeAudio");
  // Reported before the switch, while the floor still has its old type and its object has not been
  // destroyed.
  grid->CollectWaffle(floor);
  switch (floor->type) {
    case WAFFLE_TYPE::WAFFLE_3:
    case WAFFLE_TYPE::WAFFLE_2: {
      // Remembered because the next line overwrites the type, and the sprite is chosen by the old
      // one.
      const bool fromThree = floor->type == WAFFLE_TYPE::WAFFLE_3;
      floor->type = fromThree ? WAFFLE_TYPE::WAFFLE_2 : WAFFLE_TYPE::WAFFLE_1;
      const std::string sprite = TemplateSprite(fromThree ? Configuration::Waffle2() : Configuration::Waffle1());
      auto* renderer = floor->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
      // Without a renderer or a sprite name the old picture stays, though the type has already
      // dropped.
      if (renderer != nullptr && !sprite.empty()) renderer->sprite = sprite;
      break;
    }
    default:
      // Reached by the last layer, WAFFLE_1; the reference is cleared along with the object so the
      // cell no longer counts as having a floor.
      engine::Destroy(floor->gameObject());
      waffle = nullptr;
      break;
  }
}

void Node::CageExplode() {
  Cage* lock = cage.get();
  if (lock == nullptr) return;
  if (const Item* piece = item.get()) {
    const std::string_view effect =
        BoxExplosionOfColour(Item::GetCookie(piece->type) != ITEM_TYPE::NONE ? piece->color : 0);
    if (!effect.empty()) PlaceEffect(effect, piece->transform()->position());
  }
  // The grid gets the lock before Destroy is called on its object.
  grid->CollectCage(lock);
  PlaySoundCue("CageExplodeAudio");
  engine::Destroy(lock->gameObject());
  cage = nullptr;
}

}  // namespace game
