// A piece's destruction: the shrink animation, its explosion and blast, and what is
// left in its cell.

#include <array>
#include <string_view>

#include "engine/resources/Resources.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/board/BoardFrame.h"
#include "game/board/Effects.h"
#include "game/board/Cage.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/pieces/Item.h"
#include "game/pieces/ItemBlast.h"

namespace game {
namespace {

constexpr float kBlastDepth = -12.0f;          // world z of the blast visuals
constexpr float kStripeSeconds = 1.0f;         // the beam of a breaker stays this long

// Turns a colour into an array index: 1..6 become 0..5. Anything else, such as 0 for colourless or
// a collectible's 7..20, gives -1, which the lookups below turn into an empty path.
int ColourIndex(int color) { return color >= 1 && color <= 6 ? color - 1 : -1; }

// The order of the paths is the colour numbering: colour 3 gives index 2, the orange entry.
// Reordering them would change which colour shows which effect.
std::string_view BoxExplosion(int color) {
  static constexpr std::array<std::string_view, 6> paths{
      Configuration::BlueBoxExplosion(),      Configuration::GreenBoxExplosion(),
      Configuration::OrangeCookieExplosion(), Configuration::PurpleCookieExplosion(),
      Configuration::RedCookieExplosion(),    Configuration::YellowCookieExplosion()};
  const int index = ColourIndex(color);
  return index < 0 ? std::string_view{} : paths[static_cast<std::size_t>(index)];
}

std::string_view BreakerExplosion(int color) {
  static constexpr std::array<std::string_view, 6> paths{
      Configuration::BreakerExplosion1(), Configuration::BreakerExplosion2(), Configuration::BreakerExplosion3(),
      Configuration::BreakerExplosion4(), Configuration::BreakerExplosion5(), Configuration::BreakerExplosion6()};
  const int index = ColourIndex(color);
  return index < 0 ? std::string_view{} : paths[static_cast<std::size_t>(index)];
}

std::string_view ColRowBreaker(int color) {
  static constexpr std::array<std::string_view, 6> paths{
      Configuration::ColRowBreaker1(), Configuration::ColRowBreaker2(), Configuration::ColRowBreaker3(),
      Configuration::ColRowBreaker4(), Configuration::ColRowBreaker5(), Configuration::ColRowBreaker6()};
  const int index = ColourIndex(color);
  return index < 0 ? std::string_view{} : paths[static_cast<std::size_t>(index)];
}

std::string_view ColumnBreakerAnimation(int color) {
  static constexpr std::array<std::string_view, 6> paths{
      Configuration::ColumnBreakerAnimation1(), Configuration::ColumnBreakerAnimation2(),
      Configuration::ColumnBreakerAnimation3(), Configuration::ColumnBreakerAnimation4(),
      Configuration::ColumnBreakerAnimation5(), Configuration::ColumnBreakerAnimation6()};
  const int index = ColourIndex(color);
  return index < 0 ? std::string_view{} : paths[static_cast<std::size_t>(index)];
}

// An empty path means there is nothing to show, so callers can pass a lookup's result without
// checking the colour first.
void Place(std::string_view effect, engine::Vec3 worldPosition) {
  if (!effect.empty()) PlaceEffect(effect, worldPosition);
}

// A breaker's beam through the piece, rotated in the screen plane; removed after its
// show unless `removeAfter` is negative.
void Beam(std::string_view path, engine::Vec3 at, float degrees, float removeAfter) {
  if (path.empty()) return;
  engine::GameObject* beam = engine::Resources::Instantiate(path, engine::Vec3(at.x, at.y, kBlastDepth));
  if (beam == nullptr) return;
  beam->transform()->SetRotation(degrees);
  if (removeAfter >= 0.0f) engine::Destroy(beam, removeAfter);
}

float ConfiguredDestroyTime() {
  return Configuration::instance != nullptr ? Configuration::instance->destroyTime : 0.0f;
}

}  // namespace

namespace item_blast {

bool IsColRow(ITEM_TYPE type) { return Item::IsColumnBreaker(type) || Item::IsRowBreaker(type); }

void Blast(Item& exploding, const std::vector<Item*>& pieces) {
  for (Item* piece : pieces) {
    if (piece == nullptr) continue;
    // A cone already on its way out has had its say; a second hit must not start a
    // second colour wipe.
    if (piece->type == ITEM_TYPE::ITEM_COLORCONE && !piece->destroying) {
      const int color = StageLoader::instance != nullptr ? StageLoader::instance->RandomColor() : 0;
      exploding.DestroyItemsSameColor(color);
    }
    // Not forced, so collectibles caught in a blast stay on the board, and a piece already being
    // destroyed ignores the hit.
    piece->Destroy(false);
  }
}

void ShowBeams(int color, engine::Vec3 at, std::initializer_list<float> degrees) {
  // One flash for the whole set, then one beam per angle.
  Place(ColRowBreaker(color), at);
  for (const float angle : degrees) Beam(ColumnBreakerAnimation(color), at, angle, kStripeSeconds);
}

void ShowBurst(int color, engine::Vec3 at) { Place(BreakerExplosion(color), engine::Vec3(at.x, at.y, kBlastDepth)); }

}  // namespace item_blast

using item_blast::Blast;
using item_blast::IsColRow;

// Starts the destruction at most once: the destroying flag makes repeated hits harmless, which
// also ends chains of breakers that hit each other. An unforced hit on a collectible returns
// before the flag is set, so a later forced one still works. The explosion runs when the shrink
// starts, and the cell is refilled or emptied when it ends.
void Item::Destroy(bool forcedDestroy) {
  if (IsCollectible() && !forcedDestroy) return;
  if (destroying) return;
  destroying = true;
  // The cage takes the hit in place of the piece: no shrink, explosion or score, and
  // destroyingItems is not raised. The flag stays set until ResetDestroying clears it, so further
  // hits in that time do nothing.
  if (Node* cell = node.get(); cell != nullptr && cell->cage) {
    cell->CageExplode();
    StartRoutine(ResetDestroying(), "ResetDestroying");
    return;
  }
  // Raised before the shrink starts and lowered in OnCompleteDestroy; the two must stay paired.
  if (board != nullptr) ++board->destroyingItems;
  engine::Tweens::ScaleTo(gameObject(), engine::Vec3::Zero(), ConfiguredDestroyTime())
      .SetEase(engine::Linear)
      .OnStart([this] { OnStartDestroy(); })
      .OnComplete([this] { OnCompleteDestroy(); });
}

// Runs the side effects on the cell, the board and the neighbours first, then one explosion.
void Item::OnStartDestroy() {
  if (Node* cell = node.get()) cell->WaffleExplode();
  if (board != nullptr) {
    board->CollectItem(this);
    board->DestroyNeighborItems(this);
  }
  // The effect outranks the kind: a piece with COLUMN_EFFECT clears its column whatever its type,
  // and NONE skips the explosion altogether. Other effects fall through to the choice by type.
  switch (effect) {
    case BREAKER_EFFECT::COLUMN_EFFECT: ColumnBreakerExplosion(); return;
    case BREAKER_EFFECT::ROW_EFFECT: RowBreakerExplosion(); return;
    case BREAKER_EFFECT::NONE: return;
    default: break;
  }
  if (IsCookie()) CookieExplosion();
  else if (IsMarshmallow()) MarshmallowExplosion();
  else if (IsGingerbread()) GingerbreadExplosion();
  else if (IsChocolate()) ChocolateExplosion();
  else if (IsRockCandy()) RockCandyExplosion();
  else if (IsCollectible()) CollectibleExplosion();
  else if (IsBombBreaker(type)) BombBreakerExplosion();
  else if (IsXBreaker(type)) XBreakerExplosion();
  else if (type == ITEM_TYPE::ITEM_COLORCONE) RainbowExplosion();
  else if (IsColumnBreaker(type)) ColumnBreakerExplosion();
  else if (IsRowBreaker(type)) RowBreakerExplosion();
}

// Scores the piece and settles its cell in one of three ways: the queued next piece is created, a
// layered piece is replaced by the kind one below it, or the cell is emptied. The object itself
// goes last, because the steps before it still read its fields.
void Item::OnCompleteDestroy() {
  if (board != nullptr) {
    const Configuration* config = Configuration::instance;
    const int perPiece = config == nullptr ? 0
                         : board->state == GAME_STATE::PRE_WIN_AUTO_PLAYING ? config->finishedScoreItem
                                                                            : config->scoreItem;
    // The points grow with the board's dropTime: at 10 points per piece and a dropTime of 3, this
    // adds 30. Without a configuration it adds 0.
    board->AddScore(perPiece * board->dropTime);
  }
  Node* cell = node.get();
  // Tested before the layers, so a chocolate with a next piece becomes that piece and does not
  // lose just one layer.
  if (next != ITEM_TYPE::NONE) {
    if (nextSound) {
      if (IsXBreaker(next) || IsBombBreaker(next)) PlaySoundCue("BombBreakerAudio");
      else if (IsColRow(next)) PlaySoundCue("ColRowBreakerAudio");
      else if (next == ITEM_TYPE::ITEM_COLORCONE) PlaySoundCue("RainbowAudio");
    }
    if (cell != nullptr) cell->GenerateItem(next);
  } else if (IsChocolate() && type != ITEM_TYPE::MINE_1_LAYER) {
    if (cell != nullptr) {
      // Relies on ITEM_TYPE listing the layered kinds in consecutive order, fewer layers first.
      // The one-layer kind is excluded above and leaves its cell empty.
      cell->GenerateItem(static_cast<ITEM_TYPE>(static_cast<int>(type) - 1));
      // Places the new layer at the cell's own position; the test against this piece avoids moving
      // the one that is about to go.
      if (Item* layer = cell->item.get(); layer != nullptr && layer != this && board != nullptr) {
        SetBoardPosition(*board, *layer, board->NodeLocalPosition(cell->i, cell->j));
      }
    }
  } else if (cell != nullptr && cell->item == this) {
    cell->item = nullptr;
  }
  if (destroying && board != nullptr) {
    --board->destroyingItems;
    // A piece destroyed while falling gives up its place in droppingItems here, since its object
    // is removed next.
    if (dropping) --board->droppingItems;
  }
  engine::Destroy(gameObject());
}

// Lets a piece whose cage was hit be destroyed again, once the time a normal shrink would take has
// passed.
engine::Routine Item::ResetDestroying() {
  co_await engine::WaitForSeconds(ConfiguredDestroyTime());
  destroying = false;
}

void Item::CookieExplosion() {
  PlaySoundCue("CookieCrushAudio");
  if (IsCookie()) Place(BoxExplosion(color), transform()->position());
}

void Item::GingerbreadExplosion() {
  PlaySoundCue("GingerbreadExplodeAudio");
  if (IsGingerbread()) Place(BoxExplosion(color), transform()->position());
}

void Item::MarshmallowExplosion() {
  PlaySoundCue("MarshmallowExplodeAudio");
  // One effect serves every marshmallow, so no colour lookup is needed.
  if (IsMarshmallow()) Place(Configuration::BreakableExplosion(), transform()->position());
}

void Item::ChocolateExplosion() {
  PlaySoundCue("ChocolateExplodeAudio");
  if (IsChocolate()) Place(Configuration::MineExplosion(), transform()->position());
}

void Item::RockCandyExplosion() {
  PlaySoundCue("RockCandyExplodeAudio");
  if (IsRockCandy()) Place(BoxExplosion(color), transform()->position());
}

void Item::CollectibleExplosion() { PlaySoundCue("CollectibleExplodeAudio"); }

void Item::RainbowExplosion() {
  PlaySoundCue("RainbowExplodeAudio");
  if (type == ITEM_TYPE::ITEM_COLORCONE) Place(Configuration::RainbowExplosion(), transform()->position());
}

void Item::BombBreakerExplosion() {
  PlaySoundCue("BombExplodeAudio");
  // The blast may include this piece, but its destroying flag is already set, so it is not
  // destroyed twice.
  BombBreakerDestroy();
  if (IsBombBreaker(type)) {
    const engine::Vec3 at = transform()->position();
    Place(BreakerExplosion(color), engine::Vec3(at.x, at.y, kBlastDepth));
  }
}

void Item::XBreakerExplosion() {
  PlaySoundCue("ColRowBreakerExplodeAudio");
  XBreakerDestroy();
  if (IsXBreaker(type)) {
    // Derives the colour from the matching box kind, taking box kinds to start at 3 and lie 4
    // apart: 3 gives 1, 7 gives 2, 23 gives 6. A kind of 0 gives colour 0, which shows nothing.
    const int boxColour = static_cast<int>(GetCookie(type)) == 0 ? 0 : (static_cast<int>(GetCookie(type)) - 3) / 4 + 1;
    const engine::Vec3 at = transform()->position();
    Place(ColRowBreaker(boxColour), at);
    Beam(ColumnBreakerAnimation(boxColour), at, 45.0f, kStripeSeconds);
    // The copy has no end of its own; it goes with the first.
    Beam(ColumnBreakerAnimation(boxColour), at, -45.0f, kStripeSeconds);
  }
}

void Item::ColumnBreakerExplosion() {
  PlaySoundCue("ColRowBreakerExplodeAudio");
  // -1 stands for the column this piece is in.
  ColumnDestroy(-1);
  if (IsColumnBreaker(type)) {
    const engine::Vec3 at = transform()->position();
    Place(ColRowBreaker(color), at);
    Beam(ColumnBreakerAnimation(color), at, 0.0f, kStripeSeconds);
  }
}

void Item::RowBreakerExplosion() {
  PlaySoundCue("ColRowBreakerExplodeAudio");
  RowDestroy(-1);
  if (IsRowBreaker(type)) {
    const engine::Vec3 at = transform()->position();
    Place(ColRowBreaker(color), at);
    // The same animation as the column beam, turned by 90 degrees to lie along the row.
    Beam(ColumnBreakerAnimation(color), at, 90.0f, kStripeSeconds);
  }
}

void Item::BombBreakerDestroy() {
  if (board == nullptr || !node) return;
  Blast(*this, board->ItemAround(node.get()));
}

void Item::XBreakerDestroy() {
  if (board == nullptr || !node) return;
  Blast(*this, board->XCrossItems(node.get()));
}

// Clears the given column, or the piece's own for -1. Only the -1 case needs a cell; an explicit
// column works for a piece without one.
void Item::ColumnDestroy(int col) {
  if (board == nullptr) return;
  if (col == -1) {
    if (!node) return;
    col = node->j;
  }
  Blast(*this, board->ColumnItems(col));
}

void Item::RowDestroy(int row) {
  if (board == nullptr) return;
  if (row == -1) {
    if (!node) return;
    // In a node, i is the row and j the column.
    row = node->i;
  }
  Blast(*this, board->RowItems(row));
}

// Queues the matching pieces first and has the board destroy them afterwards, so the list is not
// walked while pieces are being destroyed. Colour is the only test, so a collectible carrying the
// same number is queued as well.
void Item::DestroyItemsSameColor(int colorToClear) {
  if (board == nullptr) return;
  for (Item* piece : board->GetListItems()) {
    if (piece != nullptr && piece->color == colorToClear) board->sameColorList.emplace_back(piece);
  }
  board->DestroySameColorList();
}

}  // namespace game
