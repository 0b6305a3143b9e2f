/*
 * Classifies a piece by the number of its kind and turns one kind into another. A kind from the
 * coloured blocks or the cross range is split into colour and family and rebuilt from those two,
 * so the getters can give any other family member of the same colour, and NONE for kinds without
 * such a colour. The Change methods write the new type first and then copy the picture of its
 * template onto the piece. Several ranges are literal numbers, so renumbering the enum would break
 * these tests.
 */
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Cage.h"
#include "game/board/Effects.h"
#include "game/board/Node.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/common/PieceTemplates.h"
#include "game/pieces/Item.h"

namespace game {

namespace {

constexpr int Value(ITEM_TYPE type) noexcept { return static_cast<int>(type); }
constexpr ITEM_TYPE Kind(int value) noexcept { return static_cast<ITEM_TYPE>(value); }
constexpr bool Within(ITEM_TYPE type, int first, int last) noexcept { return Value(type) >= first && Value(type) <= last; }

// Kinds 3..26 come in blocks of four per colour: box, column, row, bomb.
constexpr int kFirstBox = 3;
constexpr int kLastBomb = 26;
constexpr int kCrossBase = 47;  // cross breaker of colour c is kCrossBase + c

// The values are offsets inside a colour's block of four and go straight into the arithmetic of
// OfColour and InBlockFamily, so their order must stay.
enum class ColouredFamily { Box = 0, Column = 1, Row = 2, Bomb = 3 };

// Colour 1..6 of a box, breaker, bomb or cross breaker; 0 for every other kind.
constexpr int BoxFamilyColor(ITEM_TYPE check) noexcept {
  // Kind 9 gives (9 - 3) / 4 + 1 = 2, so kinds 7 to 10 all share colour 2.
  if (Within(check, kFirstBox, kLastBomb)) return (Value(check) - kFirstBox) / 4 + 1;
  if (Within(check, kCrossBase + 1, kCrossBase + 6)) return Value(check) - kCrossBase;
  return 0;
}

// Reverses the block split: the bomb of colour 2 is 3 + 4 * 1 + 3 = 10. The colour is not checked,
// so callers must pass 1 to 6; a box of colour 7 would land on 27, past the last block.
constexpr ITEM_TYPE OfColour(ColouredFamily family, int color) noexcept {
  return Kind(kFirstBox + 4 * (color - 1) + static_cast<int>(family));
}

constexpr bool InBlockFamily(ITEM_TYPE check, ColouredFamily family) noexcept {
  // The range test has to come with the remainder: gingerbread kind 29 also leaves (29 - 3) % 4 =
  // 2 and would otherwise pass as a row breaker.
  return Within(check, kFirstBox, kLastBomb) && (Value(check) - kFirstBox) % 4 == static_cast<int>(family);
}

// A transformation takes the picture of the new kind's template; the template itself
// is not instantiated. Every kind a transformation makes is a concrete piece kind.
void CopySpriteOf(Item& item, ITEM_TYPE kind) {
  const PieceTemplate* piece = FindPieceTemplate(kind);
  if (piece == nullptr) {
    engine::log::Error("no piece template for kind " + std::string(ToName(kind)));
    return;
  }
  auto* renderer = item.GetComponent<engine::SpriteRenderer>();
  // Without a renderer or a sprite name the old picture stays, although the callers have already
  // changed the type.
  if (renderer == nullptr) return;
  const std::string sprite = TemplateSprite(piece->path);
  if (!sprite.empty()) renderer->sprite = sprite;
}

}  // namespace

bool Item::Movable() const {
  if (IsChocolate() || IsRockCandy()) return false;
  const Node* cell = node.get();
  // A piece without a cell counts as unlocked, and only LOCK_1 holds a piece in place.
  const Cage* lock = cell != nullptr ? cell->cage.get() : nullptr;
  return lock == nullptr || lock->type != LOCK_TYPE::LOCK_1;
}

bool Item::Matchable() const {
  // Gingerbread is not excluded, so it can still take part in matches.
  return type != ITEM_TYPE::ITEM_COLORCONE && !IsMarshmallow() && !IsChocolate() && !IsRockCandy() && !IsCollectible();
}

bool Item::Destroyable() const { return !IsCollectible(); }

bool Item::IsCookie() const { return InBlockFamily(type, ColouredFamily::Box); }
bool Item::IsCollectible() const { return Within(type, 54, 73); }
bool Item::IsGingerbread() const { return Within(type, 29, 34); }
bool Item::IsMarshmallow() const { return type == ITEM_TYPE::BREAKABLE; }
bool Item::IsChocolate() const { return Within(type, 35, 40); }
bool Item::IsRockCandy() const { return Within(type, 42, 47); }

bool Item::IsColumnBreaker(ITEM_TYPE check) { return InBlockFamily(check, ColouredFamily::Column); }
bool Item::IsRowBreaker(ITEM_TYPE check) { return InBlockFamily(check, ColouredFamily::Row); }
bool Item::IsBombBreaker(ITEM_TYPE check) { return InBlockFamily(check, ColouredFamily::Bomb); }
// Starts one above the base because 47 itself belongs to the rock candy range.
bool Item::IsXBreaker(ITEM_TYPE check) { return Within(check, kCrossBase + 1, kCrossBase + 6); }

bool Item::IsBreaker(ITEM_TYPE check) {
  return IsColumnBreaker(check) || IsRowBreaker(check) || IsBombBreaker(check) || IsXBreaker(check);
}

ITEM_TYPE Item::GetCookie(ITEM_TYPE check) {
  const int c = BoxFamilyColor(check);
  return c == 0 ? ITEM_TYPE::NONE : OfColour(ColouredFamily::Box, c);
}

ITEM_TYPE Item::GetColumnBreaker(ITEM_TYPE check) {
  const int c = BoxFamilyColor(check);
  return c == 0 ? ITEM_TYPE::NONE : OfColour(ColouredFamily::Column, c);
}

ITEM_TYPE Item::GetRowBreaker(ITEM_TYPE check) {
  const int c = BoxFamilyColor(check);
  return c == 0 ? ITEM_TYPE::NONE : OfColour(ColouredFamily::Row, c);
}

ITEM_TYPE Item::GetBombBreaker(ITEM_TYPE check) {
  const int c = BoxFamilyColor(check);
  return c == 0 ? ITEM_TYPE::NONE : OfColour(ColouredFamily::Bomb, c);
}

ITEM_TYPE Item::GetXBreaker(ITEM_TYPE check) {
  const int c = BoxFamilyColor(check);
  return c == 0 ? ITEM_TYPE::NONE : Kind(kCrossBase + c);
}

ITEM_TYPE Item::GetColRowBreaker(ITEM_TYPE check, engine::Vec3 direction) {
  // The comparison is strict, so equal distances, including a zero direction, give the column
  // breaker.
  return std::abs(direction.x) > std::abs(direction.y) ? GetRowBreaker(check) : GetColumnBreaker(check);
}

engine::Vec3 Item::GetMousePosition() const {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return engine::Vec3::Zero();
  return camera->ScreenToWorldPoint(engine::Input::mousePosition());
}

void Item::ChangeSpriteAndType(int itemColor) {
  if (itemColor < 1 || itemColor > Configuration::maxItems) return;
  type = OfColour(ColouredFamily::Box, itemColor);
  CopySpriteOf(*this, type);
}

void Item::ChangeToRainbow() {
  // Colour 0 matches what BoxFamilyColor answers for a kind without a colour.
  color = 0;
  type = ITEM_TYPE::ITEM_COLORCONE;
  CopySpriteOf(*this, type);
}

void Item::ChangeToBombBreaker() {
  if (!IsCookie()) return;
  const int c = BoxFamilyColor(type);
  type = OfColour(ColouredFamily::Bomb, c);
  CopySpriteOf(*this, type);
}

void Item::ChangeToGingerbread(ITEM_TYPE check) {
  if (IsGingerbread()) return;
  if (board != nullptr) {
    // Gingerbread directly above blocks the change before any sound or effect is started.
    const Item* upper = board->GetUpperItem(node.get());
    if (upper != nullptr && upper->IsGingerbread()) return;
  }
  PlaySoundCue("GingerbreadAudio");
  // Must run before the type is overwritten, since the explosion takes its colour from the old
  // box.
  if (IsCookie()) ShowBoxExplosion(BoxFamilyColor(type), transform()->position());
  if (!Within(check, 29, 34)) return;
  // Maps kinds 29 to 34 onto colours 1 to 6.
  const int n = Value(check) - 28;
  color = n;
  type = check;
  effect = BREAKER_EFFECT::NORMAL;
  CopySpriteOf(*this, type);
}

bool Item::ChangeToBreaker(ITEM_TYPE breaker) {
  // Comparing the breaker's box with the current type keeps the colour: a box of colour 2 (kind 7)
  // accepts 8, 9, 10 or 49 only. ConeWithSpecial lists just the pieces for which this returns
  // true.
  if (!IsCookie() || !IsBreaker(breaker) || GetCookie(breaker) != type) return false;
  type = breaker;
  CopySpriteOf(*this, type);
  return true;
}

void Item::SetRandomNextType() {
  if (!IsCookie()) return;
  const int c = BoxFamilyColor(type);
  // Only next is set here; the piece keeps its present type and picture.
  next = engine::Random::Range(0, 2) == 0 ? OfColour(ColouredFamily::Column, c) : OfColour(ColouredFamily::Row, c);
}

}  // namespace game
