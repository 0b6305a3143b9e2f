/*
 * Maps each concrete piece kind to its class, colour or number, template name and resource path,
 * all fixed while compiling. The rows of kPieceTemplates are the single source; kIndexByKind is
 * derived from them, so a lookup by kind is one range check and one array read instead of a
 * search. FindPieceTemplate serves kinds known at run time and answers null for a missing one,
 * while PieceTemplatePath serves kinds named in code and stops the build. The two helpers at the
 * end go the other way, from a colour or number to a kind, by arithmetic on the enumeration's
 * order.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "game/common/GameEnums.h"

namespace game {

// Which sort of piece a kind is; kinds of one class differ only by colour or number.
enum class PieceClass {
  // Has a single row with colour 0, as it belongs to none of the six colours.
  ColorCone,
  // The plain piece, one for each colour 1..6; BoxKindOfColour yields kinds of this class.
  Box,
  // In the table each colour's column, row and bomb kinds directly follow its plain box, in that
  // order.
  ColumnBreaker,
  RowBreaker,
  Bomb,
  // The cross kinds stand apart from the other kinds of their colour, after the rock candies, so a
  // colour's box, column, row and bomb form a run of four without them.
  Cross,
  Breakable,
  Rocket,
  // Its six kinds differ by layer count, not colour, and the layer count is not in the row's
  // `color`, which is 0 for each of them.
  ToyMine,
  // Template names and paths of this class say "LegoBox" and "lego_box", so searching the
  // resources for the kind's name finds nothing.
  RockCandy,
  // The only class whose `color` goes beyond 6; code that indexes something by the six colours has
  // to check the class first.
  Collectible,
};

// The template a concrete piece kind is instantiated from.
struct PieceTemplate {
  // The lookup key. It has to be unique among the rows: with two rows for one kind, the later one
  // would silently win in kIndexByKind.
  ITEM_TYPE kind;
  // Needed to make sense of `color`, as the same number recurs across classes: 1 is found on the
  // blue box, the first rocket, the first rock candy and the first collectible.
  PieceClass pieceClass;
  int color;                   // what the piece's `color` holds: 1..6, a collectible's 1..20, else 0
  // Not derived from the kind's name: BlueBox_COLUMN is "Item1Column" and ROCK_CANDY_1 is
  // "LegoBox1".
  std::string_view operation;  // Configuration's name for the template ("Item1Column")
  // Has to match the registered path exactly, including case and the space in "Collectable Items".
  // The view points at a string literal, so it stays valid for the whole run.
  std::string_view path;       // resource path the template is registered under
};

// Every concrete piece kind, in kind order: all values from ITEM_COLORCONE to
// COLLECTIBLE_20 except the random placeholders, which are resolved before a piece is
// made and so have no template of their own.
inline constexpr std::array<PieceTemplate, 70> kPieceTemplates{{
    {ITEM_TYPE::ITEM_COLORCONE, PieceClass::ColorCone, 0, "ItemColorCone", "Prefabs/items/colorcone"},
    {ITEM_TYPE::BlueBox, PieceClass::Box, 1, "Item1", "Prefabs/items/bluebox"},
    {ITEM_TYPE::BlueBox_COLUMN, PieceClass::ColumnBreaker, 1, "Item1Column", "Prefabs/items/blue_column"},
    {ITEM_TYPE::BlueBox_ROW, PieceClass::RowBreaker, 1, "Item1Row", "Prefabs/items/blue_row"},
    {ITEM_TYPE::BlueBox_BOMB, PieceClass::Bomb, 1, "Item1Bomb", "Prefabs/items/blue_bomb"},
    {ITEM_TYPE::GreenBox, PieceClass::Box, 2, "Item2", "Prefabs/items/greenbox"},
    {ITEM_TYPE::GreenBox_COLUMN, PieceClass::ColumnBreaker, 2, "Item2Column", "Prefabs/items/green_column"},
    {ITEM_TYPE::GreenBox_ROW, PieceClass::RowBreaker, 2, "Item2Row", "Prefabs/items/green_row"},
    {ITEM_TYPE::GreenBox_BOMB, PieceClass::Bomb, 2, "Item2Bomb", "Prefabs/items/green_bomb"},
    {ITEM_TYPE::ORANGEBOX, PieceClass::Box, 3, "Item3", "Prefabs/items/orangebox"},
    {ITEM_TYPE::ORANGEBOX_COLUMN, PieceClass::ColumnBreaker, 3, "Item3Column", "Prefabs/items/orange_column"},
    {ITEM_TYPE::ORANGEBOX_ROW, PieceClass::RowBreaker, 3, "Item3Row", "Prefabs/items/orange_row"},
    {ITEM_TYPE::ORANGEBOX_BOMB, PieceClass::Bomb, 3, "Item3Bomb", "Prefabs/items/orange_bomb"},
    {ITEM_TYPE::PURPLEBOX, PieceClass::Box, 4, "Item4", "Prefabs/items/purplebox"},
    {ITEM_TYPE::PURPLEBOX_COLUMN, PieceClass::ColumnBreaker, 4, "Item4Column", "Prefabs/items/purple_column"},
    {ITEM_TYPE::PURPLEBOX_ROW, PieceClass::RowBreaker, 4, "Item4Row", "Prefabs/items/purple_row"},
    {ITEM_TYPE::PURPLEBOX_BOMB, PieceClass::Bomb, 4, "Item4Bomb", "Prefabs/items/purple_bomb"},
    {ITEM_TYPE::REDBOX, PieceClass::Box, 5, "Item5", "Prefabs/items/redbox"},
    {ITEM_TYPE::REDBOX_COLUMN, PieceClass::ColumnBreaker, 5, "Item5Column", "Prefabs/items/red_column"},
    {ITEM_TYPE::REDBOX_ROW, PieceClass::RowBreaker, 5, "Item5Row", "Prefabs/items/red_row"},
    {ITEM_TYPE::REDBOX_BOMB, PieceClass::Bomb, 5, "Item5Bomb", "Prefabs/items/red_bomb"},
    {ITEM_TYPE::YELLOWBOX, PieceClass::Box, 6, "Item6", "Prefabs/items/yellowbox"},
    {ITEM_TYPE::YELLOWBOX_COLUMN, PieceClass::ColumnBreaker, 6, "Item6Column", "Prefabs/items/yellow_column"},
    {ITEM_TYPE::YELLOWBOX_ROW, PieceClass::RowBreaker, 6, "Item6Row", "Prefabs/items/yellow_row"},
    {ITEM_TYPE::YELLOWBOX_BOMB, PieceClass::Bomb, 6, "Item6Bomb", "Prefabs/items/yellow_bomb"},
    {ITEM_TYPE::BREAKABLE, PieceClass::Breakable, 0, "Breakable", "Prefabs/Collectable Items/breakable"},
    {ITEM_TYPE::ROCKET_1, PieceClass::Rocket, 1, "Rocket1", "Prefabs/Collectable Items/rocket_1"},
    {ITEM_TYPE::ROCKET_2, PieceClass::Rocket, 2, "Rocket2", "Prefabs/Collectable Items/rocket_2"},
    {ITEM_TYPE::ROCKET_3, PieceClass::Rocket, 3, "Rocket3", "Prefabs/Collectable Items/rocket_3"},
    {ITEM_TYPE::ROCKET_4, PieceClass::Rocket, 4, "Rocket4", "Prefabs/Collectable Items/rocket_4"},
    {ITEM_TYPE::ROCKET_5, PieceClass::Rocket, 5, "Rocket5", "Prefabs/Collectable Items/rocket_5"},
    {ITEM_TYPE::ROCKET_6, PieceClass::Rocket, 6, "Rocket6", "Prefabs/Collectable Items/rocket_6"},
    {ITEM_TYPE::MINE_1_LAYER, PieceClass::ToyMine, 0, "ToyMine1", "Prefabs/Collectable Items/toymine_1"},
    {ITEM_TYPE::MINE_2_LAYER, PieceClass::ToyMine, 0, "ToyMine2", "Prefabs/Collectable Items/toymine_2"},
    {ITEM_TYPE::MINE_3_LAYER, PieceClass::ToyMine, 0, "ToyMine3", "Prefabs/Collectable Items/toymine_3"},
    {ITEM_TYPE::MINE_4_LAYER, PieceClass::ToyMine, 0, "ToyMine4", "Prefabs/Collectable Items/toymine_4"},
    {ITEM_TYPE::MINE_5_LAYER, PieceClass::ToyMine, 0, "ToyMine5", "Prefabs/Collectable Items/toymine_5"},
    {ITEM_TYPE::MINE_6_LAYER, PieceClass::ToyMine, 0, "ToyMine6", "Prefabs/Collectable Items/toymine_6"},
    {ITEM_TYPE::ROCK_CANDY_1, PieceClass::RockCandy, 1, "LegoBox1", "Prefabs/Collectable Items/lego_box_1"},
    {ITEM_TYPE::ROCK_CANDY_2, PieceClass::RockCandy, 2, "LegoBox2", "Prefabs/Collectable Items/lego_box_2"},
    {ITEM_TYPE::ROCK_CANDY_3, PieceClass::RockCandy, 3, "LegoBox3", "Prefabs/Collectable Items/lego_box_3"},
    {ITEM_TYPE::ROCK_CANDY_4, PieceClass::RockCandy, 4, "LegoBox4", "Prefabs/Collectable Items/lego_box_4"},
    {ITEM_TYPE::ROCK_CANDY_5, PieceClass::RockCandy, 5, "LegoBox5", "Prefabs/Collectable Items/lego_box_5"},
    {ITEM_TYPE::ROCK_CANDY_6, PieceClass::RockCandy, 6, "LegoBox6", "Prefabs/Collectable Items/lego_box_6"},
    {ITEM_TYPE::BlueBox_Cross, PieceClass::Cross, 1, "Item1Cross", "Prefabs/items/blue_cross"},
    {ITEM_TYPE::GreenBox_Cross, PieceClass::Cross, 2, "Item2Cross", "Prefabs/items/green_cross"},
    {ITEM_TYPE::ORANGEBOX_Cross, PieceClass::Cross, 3, "Item3Cross", "Prefabs/items/orange_cross"},
    {ITEM_TYPE::PURPLEBOX_Cross, PieceClass::Cross, 4, "Item4Cross", "Prefabs/items/purple_cross"},
    {ITEM_TYPE::REDBOX_Cross, PieceClass::Cross, 5, "Item5Cross", "Prefabs/items/red_cross"},
    {ITEM_TYPE::YELLOWBOX_Cross, PieceClass::Cross, 6, "Item6Cross", "Prefabs/items/yellow_cross"},
    {ITEM_TYPE::COLLECTIBLE_1, PieceClass::Collectible, 1, "Collectible1", "Prefabs/Collectable Items/toy_1"},
    {ITEM_TYPE::COLLECTIBLE_2, PieceClass::Collectible, 2, "Collectible2", "Prefabs/Collectable Items/toy_2"},
    {ITEM_TYPE::COLLECTIBLE_3, PieceClass::Collectible, 3, "Collectible3", "Prefabs/Collectable Items/toy_3"},
    {ITEM_TYPE::COLLECTIBLE_4, PieceClass::Collectible, 4, "Collectible4", "Prefabs/Collectable Items/toy_4"},
    {ITEM_TYPE::COLLECTIBLE_5, PieceClass::Collectible, 5, "Collectible5", "Prefabs/Collectable Items/toy_5"},
    {ITEM_TYPE::COLLECTIBLE_6, PieceClass::Collectible, 6, "Collectible6", "Prefabs/Collectable Items/toy_6"},
    {ITEM_TYPE::COLLECTIBLE_7, PieceClass::Collectible, 7, "Collectible7", "Prefabs/Collectable Items/toy_7"},
    {ITEM_TYPE::COLLECTIBLE_8, PieceClass::Collectible, 8, "Collectible8", "Prefabs/Collectable Items/toy_8"},
    {ITEM_TYPE::COLLECTIBLE_9, PieceClass::Collectible, 9, "Collectible9", "Prefabs/Collectable Items/toy_9"},
    {ITEM_TYPE::COLLECTIBLE_10, PieceClass::Collectible, 10, "Collectible10", "Prefabs/Collectable Items/toy_10"},
    {ITEM_TYPE::COLLECTIBLE_11, PieceClass::Collectible, 11, "Collectible11", "Prefabs/Collectable Items/toy_11"},
    {ITEM_TYPE::COLLECTIBLE_12, PieceClass::Collectible, 12, "Collectible12", "Prefabs/Collectable Items/toy_12"},
    {ITEM_TYPE::COLLECTIBLE_13, PieceClass::Collectible, 13, "Collectible13", "Prefabs/Collectable Items/toy_13"},
    {ITEM_TYPE::COLLECTIBLE_14, PieceClass::Collectible, 14, "Collectible14", "Prefabs/Collectable Items/toy_14"},
    {ITEM_TYPE::COLLECTIBLE_15, PieceClass::Collectible, 15, "Collectible15", "Prefabs/Collectable Items/toy_15"},
    {ITEM_TYPE::COLLECTIBLE_16, PieceClass::Collectible, 16, "Collectible16", "Prefabs/Collectable Items/toy_16"},
    {ITEM_TYPE::COLLECTIBLE_17, PieceClass::Collectible, 17, "Collectible17", "Prefabs/Collectable Items/toy_17"},
    {ITEM_TYPE::COLLECTIBLE_18, PieceClass::Collectible, 18, "Collectible18", "Prefabs/Collectable Items/toy_18"},
    {ITEM_TYPE::COLLECTIBLE_19, PieceClass::Collectible, 19, "Collectible19", "Prefabs/Collectable Items/toy_19"},
    {ITEM_TYPE::COLLECTIBLE_20, PieceClass::Collectible, 20, "Collectible20", "Prefabs/Collectable Items/toy_20"},
}};

namespace piece_template_detail {
// Has to grow with ITEM_TYPE: a row whose kind is 74 or more would index past the array below,
// which fails the build, and a lookup of such a kind would be refused.
inline constexpr int kKindCount = 74;  // ITEM_TYPE values 0..73
// Inverts the table, from kind value to row number. The lambda runs while compiling, so there is
// no start-up cost and no initialization order to respect.
inline constexpr std::array<int, kKindCount> kIndexByKind = [] {
  std::array<int, kKindCount> index{};
  // -1 marks a kind without a row. The zero that the array starts with would not do, because 0 is
  // the row of ITEM_COLORCONE. With 70 rows for 74 slots, at least four slots keep the -1.
  index.fill(-1);
  for (int k = 0; k < static_cast<int>(kPieceTemplates.size()); ++k) {
    // Row numbers come from the position in the table, so rows may be moved or inserted without
    // touching this code.
    index[static_cast<std::size_t>(kPieceTemplates[static_cast<std::size_t>(k)].kind)] = k;
  }
  return index;
}();
}  // namespace piece_template_detail

// The template of a concrete piece kind; null for NONE, the random placeholders and
// values outside the enumeration, which callers must refuse rather than draw as some
// other kind.
[[nodiscard]] constexpr const PieceTemplate* FindPieceTemplate(ITEM_TYPE kind) noexcept {
  const int value = static_cast<int>(kind);
  // Tested before the array read, since a kind cast from a saved or computed number can hold a
  // value outside the table.
  if (value < 0 || value >= piece_template_detail::kKindCount) return nullptr;
  const int at = piece_template_detail::kIndexByKind[static_cast<std::size_t>(value)];
  // The pointer leads into the constant table itself: it stays valid for the whole run and must
  // not be freed.
  return at < 0 ? nullptr : &kPieceTemplates[static_cast<std::size_t>(at)];
}

// The path of a kind that has a template, for the named accessors of Configuration;
// evaluated while compiling, so naming a kind without one does not build.
[[nodiscard]] consteval std::string_view PieceTemplatePath(ITEM_TYPE kind) {
  const int value = static_cast<int>(kind);
  // The range test comes first and maps a bad value to -1, so both ways of having no template end
  // in the one check below.
  const int at = value >= 0 && value < piece_template_detail::kKindCount
                     ? piece_template_detail::kIndexByKind[static_cast<std::size_t>(value)]
                     : -1;
  // Never thrown at run time: reaching a throw makes the consteval call no constant expression,
  // which the compiler reports as an error at the call.
  if (at < 0) throw "a piece kind without a template";
  return kPieceTemplates[static_cast<std::size_t>(at)].path;
}

// The plain box of colour 1..6 and the collectible of number 1..20; NONE for any other
// value.
[[nodiscard]] constexpr ITEM_TYPE BoxKindOfColour(int color) noexcept {
  // Relies on the enumeration giving each colour four consecutive values, with the plain box
  // first. Colour 3 gives BlueBox + 8, two groups further on, which is ORANGEBOX; 0 and 7 give
  // NONE. Inserting a kind between the coloured boxes would shift the result.
  return color >= 1 && color <= 6 ? static_cast<ITEM_TYPE>(static_cast<int>(ITEM_TYPE::BlueBox) + 4 * (color - 1))
                                  : ITEM_TYPE::NONE;
}
[[nodiscard]] constexpr ITEM_TYPE CollectibleKindOfNumber(int number) noexcept {
  // Relies on the twenty collectibles being consecutive: number 20 gives COLLECTIBLE_1 + 19, while
  // 0 and 21 give NONE.
  return number >= 1 && number <= 20 ? static_cast<ITEM_TYPE>(static_cast<int>(ITEM_TYPE::COLLECTIBLE_1) + number - 1)
                                     : ITEM_TYPE::NONE;
}

}  // namespace game
