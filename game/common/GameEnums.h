#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The game's enumerations. Values and spellings are part of the level files, the save data
// and the command-line dump, so they never change; irregular spellings are kept on purpose.

// A piece kind. Values 0 and anything above 73 denote no piece.
enum class ITEM_TYPE : std::int32_t {
  NONE = 0,
  ITEM_RAMDOM = 1,
  ITEM_COLORCONE = 2,
  BlueBox = 3,
  BlueBox_COLUMN = 4,
  BlueBox_ROW = 5,
  BlueBox_BOMB = 6,
  GreenBox = 7,
  GreenBox_COLUMN = 8,
  GreenBox_ROW = 9,
  GreenBox_BOMB = 10,
  ORANGEBOX = 11,
  ORANGEBOX_COLUMN = 12,
  ORANGEBOX_ROW = 13,
  ORANGEBOX_BOMB = 14,
  PURPLEBOX = 15,
  PURPLEBOX_COLUMN = 16,
  PURPLEBOX_ROW = 17,
  PURPLEBOX_BOMB = 18,
  REDBOX = 19,
  REDBOX_COLUMN = 20,
  REDBOX_ROW = 21,
  REDBOX_BOMB = 22,
  YELLOWBOX = 23,
  YELLOWBOX_COLUMN = 24,
  YELLOWBOX_ROW = 25,
  YELLOWBOX_BOMB = 26,
  BREAKABLE = 27,
  ROCKET_RANDOM = 28,
  ROCKET_1 = 29,
  ROCKET_2 = 30,
  ROCKET_3 = 31,
  ROCKET_4 = 32,
  ROCKET_5 = 33,
  ROCKET_6 = 34,
  MINE_1_LAYER = 35,
  MINE_2_LAYER = 36,
  MINE_3_LAYER = 37,
  MINE_4_LAYER = 38,
  MINE_5_LAYER = 39,
  MINE_6_LAYER = 40,
  ROCK_CANDY_RANDOM = 41,
  ROCK_CANDY_1 = 42,
  ROCK_CANDY_2 = 43,
  ROCK_CANDY_3 = 44,
  ROCK_CANDY_4 = 45,
  ROCK_CANDY_5 = 46,
  ROCK_CANDY_6 = 47,
  BlueBox_Cross = 48,
  GreenBox_Cross = 49,
  ORANGEBOX_Cross = 50,
  PURPLEBOX_Cross = 51,
  REDBOX_Cross = 52,
  YELLOWBOX_Cross = 53,
  COLLECTIBLE_1 = 54,
  COLLECTIBLE_2 = 55,
  COLLECTIBLE_3 = 56,
  COLLECTIBLE_4 = 57,
  COLLECTIBLE_5 = 58,
  COLLECTIBLE_6 = 59,
  COLLECTIBLE_7 = 60,
  COLLECTIBLE_8 = 61,
  COLLECTIBLE_9 = 62,
  COLLECTIBLE_10 = 63,
  COLLECTIBLE_11 = 64,
  COLLECTIBLE_12 = 65,
  COLLECTIBLE_13 = 66,
  COLLECTIBLE_14 = 67,
  COLLECTIBLE_15 = 68,
  COLLECTIBLE_16 = 69,
  COLLECTIBLE_17 = 70,
  COLLECTIBLE_18 = 71,
  COLLECTIBLE_19 = 72,
  COLLECTIBLE_20 = 73,
};

// Background of a cell; only LIGHT_TILE and DARD_TILE cells are playable.
enum class TILE_TYPE : std::int32_t {
  NONE = 0,
  PASS_THROUGH = 1,
  LIGHT_TILE = 2,
  DARD_TILE = 3,
};

// Waffle floor under a piece; the value is the number of layers left.
enum class WAFFLE_TYPE : std::int32_t {
  NONE = 0,
  WAFFLE_1 = 1,
  WAFFLE_2 = 2,
  WAFFLE_3 = 3,
};

// Lock over a piece.
enum class LOCK_TYPE : std::int32_t {
  NONE = 0,
  LOCK_1 = 1,
};

// State of a level in play.
enum class GAME_STATE : std::int32_t {
  PREPARING_LEVEL = 0,
  WAITING_USER_SWAP = 1,
  PRE_WIN_AUTO_PLAYING = 2,
  OPENING_POPUP = 3,
  NO_MATCHES_REGENERATING = 4,
  DESTROYING_ITEMS = 5,
};

// Boosters: the first five are used inside a level, the last three are chosen before it.
enum class BOOSTER_TYPE : std::int32_t {
  NONE = 0,
  SINGLE_BREAKER = 1,
  COLUMN_BREAKER = 2,
  ROW_BREAKER = 3,
  RAINBOW_BREAKER = 4,
  OVEN_BREAKER = 5,
  BEGIN_FIVE_MOVES = 6,
  BEGIN_RAINBOW_BREAKER = 7,
  BEGIN_BOMB_BREAKER = 8,
};

// Direction of a line search.
enum class FIND_DIRECTION : std::int32_t {
  NONE = 0,
  ROW = 1,
  COLUMN = 2,
};

// Which explosion a special piece performs when it is destroyed.
enum class BREAKER_EFFECT : std::int32_t {
  NORMAL = 0,
  BIG_ROW_BREAKER = 1,
  BIG_COLUMN_BREAKER = 2,
  CROSS = 3,
  CROSS_X_BREAKER = 4,
  BOMB_X_BREAKER = 5,
  COLUMN_EFFECT = 6,
  ROW_EFFECT = 7,
  NONE = 8,
};

// Kind of a level target.
enum class TARGET_TYPE : std::int32_t {
  NONE = 0,
  SCORE = 1,
  ITEM = 2,
  BREAKABLE = 3,
  WAFFLE = 4,
  COLLECTIBLE = 5,
  COLUMN_ROW_BREAKER = 6,
  BOMB_BREAKER = 7,
  X_BREAKER = 8,
  LOCK = 9,
  COLORCONE = 10,
  ROCKET = 11,
  TOYMINE = 12,
  ROCK_CANDY = 13,
};

// Direction of a swap gesture.
enum class SWAP_DIRECTION : std::int32_t {
  NONE = 0,
  TOP = 1,
  RIGHT = 2,
  BOTTOM = 3,
  LEFT = 4,
};

// State of a level button on the map.
enum class MAP_LEVEL_STATUS : std::int32_t {
  LOCKED = 0,
  CURRENT = 1,
  OPENED = 2,
};

inline constexpr int kItemTypeCount = 74;

// The spelling of a value, or an empty view for a number that names no value.
[[nodiscard]] std::string_view ToName(ITEM_TYPE value) noexcept;
[[nodiscard]] std::string_view ToName(TILE_TYPE value) noexcept;
[[nodiscard]] std::string_view ToName(WAFFLE_TYPE value) noexcept;
[[nodiscard]] std::string_view ToName(LOCK_TYPE value) noexcept;
[[nodiscard]] std::string_view ToName(GAME_STATE value) noexcept;
[[nodiscard]] std::string_view ToName(BOOSTER_TYPE value) noexcept;
[[nodiscard]] std::string_view ToName(FIND_DIRECTION value) noexcept;
[[nodiscard]] std::string_view ToName(BREAKER_EFFECT value) noexcept;
[[nodiscard]] std::string_view ToName(TARGET_TYPE value) noexcept;
[[nodiscard]] std::string_view ToName(SWAP_DIRECTION value) noexcept;
[[nodiscard]] std::string_view ToName(MAP_LEVEL_STATUS value) noexcept;

}  // namespace game
