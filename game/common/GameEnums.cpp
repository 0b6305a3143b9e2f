/*
 * Turns an enum value into its spelling by using the number as an index into one table per enum.
 * Each ToName overload passes its table to the shared NameAt, which does the range check. The
 * tables are positional, so entry n must spell value n, and a new enumerator needs its entry at
 * the same index. The returned views point at string literals and stay valid for the whole run.
 */
#include "game/common/GameEnums.h"

#include <array>

namespace game {
namespace {

// Both bounds are tested while the index is still signed; cast first, -1 would turn into a huge
// unsigned number. With the 74 item names, 73 gives "COLLECTIBLE_20", while 74 and -1 give an
// empty view.
template <typename Enum, std::size_t Count>
std::string_view NameAt(const std::array<std::string_view, Count>& table, Enum value) noexcept {
  const auto index = static_cast<std::int64_t>(value);
  if (index < 0 || index >= static_cast<std::int64_t>(Count)) return {};
  return table[static_cast<std::size_t>(index)];
}

// One entry too many fails to compile, but one too few leaves an empty view at the end and shifts
// the names after the gap: without "BREAKABLE", value 27 would read "ROCKET_RANDOM". The length
// repeats kItemTypeCount, so the two change together.
constexpr std::array<std::string_view, 74> kItemTypeNames = {
    "NONE", "ITEM_RAMDOM", "ITEM_COLORCONE", "BlueBox", "BlueBox_COLUMN", "BlueBox_ROW",
    "BlueBox_BOMB", "GreenBox", "GreenBox_COLUMN", "GreenBox_ROW", "GreenBox_BOMB", "ORANGEBOX",
    "ORANGEBOX_COLUMN", "ORANGEBOX_ROW", "ORANGEBOX_BOMB", "PURPLEBOX", "PURPLEBOX_COLUMN",
    "PURPLEBOX_ROW", "PURPLEBOX_BOMB", "REDBOX", "REDBOX_COLUMN", "REDBOX_ROW", "REDBOX_BOMB",
    "YELLOWBOX", "YELLOWBOX_COLUMN", "YELLOWBOX_ROW", "YELLOWBOX_BOMB", "BREAKABLE",
    "ROCKET_RANDOM", "ROCKET_1", "ROCKET_2", "ROCKET_3", "ROCKET_4", "ROCKET_5", "ROCKET_6",
    "MINE_1_LAYER", "MINE_2_LAYER", "MINE_3_LAYER", "MINE_4_LAYER", "MINE_5_LAYER", "MINE_6_LAYER",
    "ROCK_CANDY_RANDOM", "ROCK_CANDY_1", "ROCK_CANDY_2", "ROCK_CANDY_3", "ROCK_CANDY_4",
    "ROCK_CANDY_5", "ROCK_CANDY_6", "BlueBox_Cross", "GreenBox_Cross", "ORANGEBOX_Cross",
    "PURPLEBOX_Cross", "REDBOX_Cross", "YELLOWBOX_Cross", "COLLECTIBLE_1", "COLLECTIBLE_2",
    "COLLECTIBLE_3", "COLLECTIBLE_4", "COLLECTIBLE_5", "COLLECTIBLE_6", "COLLECTIBLE_7",
    "COLLECTIBLE_8", "COLLECTIBLE_9", "COLLECTIBLE_10", "COLLECTIBLE_11", "COLLECTIBLE_12",
    "COLLECTIBLE_13", "COLLECTIBLE_14", "COLLECTIBLE_15", "COLLECTIBLE_16", "COLLECTIBLE_17",
    "COLLECTIBLE_18", "COLLECTIBLE_19", "COLLECTIBLE_20",
};

constexpr std::array<std::string_view, 4> kTileTypeNames = {
    "NONE", "PASS_THROUGH", "LIGHT_TILE", "DARD_TILE",
};

constexpr std::array<std::string_view, 4> kWaffleTypeNames = {
    "NONE", "WAFFLE_1", "WAFFLE_2", "WAFFLE_3",
};

constexpr std::array<std::string_view, 2> kLockTypeNames = {
    "NONE", "LOCK_1",
};

// There is no "NONE" here: a zero value reads as "PREPARING_LEVEL".
constexpr std::array<std::string_view, 6> kGameStateNames = {
    "PREPARING_LEVEL", "WAITING_USER_SWAP", "PRE_WIN_AUTO_PLAYING", "OPENING_POPUP",
    "NO_MATCHES_REGENERATING", "DESTROYING_ITEMS",
};

constexpr std::array<std::string_view, 9> kBoosterTypeNames = {
    "NONE", "SINGLE_BREAKER", "COLUMN_BREAKER", "ROW_BREAKER", "RAINBOW_BREAKER", "OVEN_BREAKER",
    "BEGIN_FIVE_MOVES", "BEGIN_RAINBOW_BREAKER", "BEGIN_BOMB_BREAKER",
};

constexpr std::array<std::string_view, 3> kFindDirectionNames = {
    "NONE", "ROW", "COLUMN",
};

// "NONE" is the last entry, at 8, and zero means "NORMAL", unlike the tables that begin with
// "NONE".
constexpr std::array<std::string_view, 9> kBreakerEffectNames = {
    "NORMAL", "BIG_ROW_BREAKER", "BIG_COLUMN_BREAKER", "CROSS", "CROSS_X_BREAKER", "BOMB_X_BREAKER",
    "COLUMN_EFFECT", "ROW_EFFECT", "NONE",
};

constexpr std::array<std::string_view, 14> kTargetTypeNames = {
    "NONE", "SCORE", "ITEM", "BREAKABLE", "WAFFLE", "COLLECTIBLE", "COLUMN_ROW_BREAKER",
    "BOMB_BREAKER", "X_BREAKER", "LOCK", "COLORCONE", "ROCKET", "TOYMINE", "ROCK_CANDY",
};

// After "NONE" the names run clockwise from the top.
constexpr std::array<std::string_view, 5> kSwapDirectionNames = {
    "NONE", "TOP", "RIGHT", "BOTTOM", "LEFT",
};

constexpr std::array<std::string_view, 3> kMapLevelStatusNames = {
    "LOCKED", "CURRENT", "OPENED",
};

}  // namespace

// The argument's enum type picks the overload. NameAt accepts any enum with any table, so the
// compiler won't notice a wrong pairing in these lines. A valid NONE gives the text "NONE", which
// callers can tell apart from the empty view of an unknown number.
std::string_view ToName(ITEM_TYPE value) noexcept { return NameAt(kItemTypeNames, value); }
std::string_view ToName(TILE_TYPE value) noexcept { return NameAt(kTileTypeNames, value); }
std::string_view ToName(WAFFLE_TYPE value) noexcept { return NameAt(kWaffleTypeNames, value); }
std::string_view ToName(LOCK_TYPE value) noexcept { return NameAt(kLockTypeNames, value); }
std::string_view ToName(GAME_STATE value) noexcept { return NameAt(kGameStateNames, value); }
std::string_view ToName(BOOSTER_TYPE value) noexcept { return NameAt(kBoosterTypeNames, value); }
std::string_view ToName(FIND_DIRECTION value) noexcept { return NameAt(kFindDirectionNames, value); }
std::string_view ToName(BREAKER_EFFECT value) noexcept { return NameAt(kBreakerEffectNames, value); }
std::string_view ToName(TARGET_TYPE value) noexcept { return NameAt(kTargetTypeNames, value); }
std::string_view ToName(SWAP_DIRECTION value) noexcept { return NameAt(kSwapDirectionNames, value); }
std::string_view ToName(MAP_LEVEL_STATUS value) noexcept { return NameAt(kMapLevelStatusNames, value); }

}  // namespace game
