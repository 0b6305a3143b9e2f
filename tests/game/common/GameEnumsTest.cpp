/*
 * Pins the numbers behind the game's enumerators and the names ToName() gives them, so renumbering
 * or renaming one fails here.
 */
#include "game/common/GameEnums.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Takes a plain int so that a test can also ask about numbers with no enumerator; ToName() answers
// those with an empty string.
template <typename Enum>
std::string_view NameOf(int value) {
  return ToName(static_cast<Enum>(value));
}

TEST(GameEnumsTest, ItemTypeFamiliesHaveTheirValuesAndNames) {
  // Samples mostly the edges of each run of values, such as 29 and 34 for the numbered rockets, so
  // an enumerator inserted in between shifts a later entry. Spelling and letter case are compared
  // exactly.
  const std::vector<std::pair<int, std::string_view>> cases = {
      {0, "NONE"},           {1, "ITEM_RAMDOM"},       {2, "ITEM_COLORCONE"},  {3, "BlueBox"},
      {6, "BlueBox_BOMB"},   {11, "ORANGEBOX"},        {17, "PURPLEBOX_ROW"},  {26, "YELLOWBOX_BOMB"},
      {27, "BREAKABLE"},     {28, "ROCKET_RANDOM"},    {29, "ROCKET_1"},       {34, "ROCKET_6"},
      {35, "MINE_1_LAYER"},  {40, "MINE_6_LAYER"},     {41, "ROCK_CANDY_RANDOM"}, {47, "ROCK_CANDY_6"},
      {48, "BlueBox_Cross"}, {53, "YELLOWBOX_Cross"},  {54, "COLLECTIBLE_1"},  {73, "COLLECTIBLE_20"},
      {74, ""},              {-1, ""},
  };
  for (const auto& [value, name] : cases) EXPECT_EQ(NameOf<ITEM_TYPE>(value), name) << value;
  // Values start at 0, so the last one, 73, plus one gives the count of 74.
  EXPECT_EQ(static_cast<int>(ITEM_TYPE::COLLECTIBLE_20) + 1, kItemTypeCount);
}

TEST(GameEnumsTest, SmallEnumerationsHaveTheirValuesAndNames) {
  // 3 is the last tile type and 4 the first number past it.
  EXPECT_EQ(NameOf<TILE_TYPE>(3), "DARD_TILE");
  EXPECT_EQ(NameOf<TILE_TYPE>(4), "");
  EXPECT_EQ(NameOf<WAFFLE_TYPE>(3), "WAFFLE_3");
  EXPECT_EQ(NameOf<LOCK_TYPE>(1), "LOCK_1");
  EXPECT_EQ(NameOf<GAME_STATE>(0), "PREPARING_LEVEL");
  EXPECT_EQ(NameOf<GAME_STATE>(5), "DESTROYING_ITEMS");
  EXPECT_EQ(NameOf<GAME_STATE>(6), "");
  EXPECT_EQ(NameOf<BOOSTER_TYPE>(8), "BEGIN_BOMB_BREAKER");
  EXPECT_EQ(NameOf<FIND_DIRECTION>(2), "COLUMN");
  EXPECT_EQ(NameOf<BREAKER_EFFECT>(0), "NORMAL");
  EXPECT_EQ(NameOf<BREAKER_EFFECT>(8), "NONE");
  EXPECT_EQ(NameOf<TARGET_TYPE>(6), "COLUMN_ROW_BREAKER");
  EXPECT_EQ(NameOf<TARGET_TYPE>(13), "ROCK_CANDY");
  EXPECT_EQ(NameOf<SWAP_DIRECTION>(4), "LEFT");
  EXPECT_EQ(NameOf<MAP_LEVEL_STATUS>(2), "OPENED");
}

}  // namespace
}  // namespace game
