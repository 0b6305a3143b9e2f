/*
 * Checks how connected pieces of one colour are found, listed and marked for a special piece, and
 * which kinds a cell can create. Layouts are written as rows of letters, which Board turns into a
 * sketch and BoardScene into nodes and items. FindMatches lists a group from a chosen cell, and
 * the marking calls take that list as input, so the order in which members are listed is part of
 * the tested behaviour. Members are compared by their order on the board, counted row by row from
 * the top left.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/board/BoardTestSupport.h"

namespace game {
namespace {

using testing::BoardScene;
using testing::LevelSketch;
using T = ITEM_TYPE;

// Cells from rows of letters: b blue, g green, o orange, r red, y yellow, p purple,
// R green rocket, c colour cone, m toy mine, k rock candy, t collectible 1, x breakable.
LevelSketch Board(const std::vector<std::string>& rows) {
  // Items go into one flat list, row after row, while tile rows stay separate strings; rows of
  // equal length keep the two in step.
  LevelSketch sketch;
  for (const std::string& row : rows) {
    sketch.tileRows.push_back(std::string(row.size(), 'L'));
    for (const char cell : row) {
      switch (cell) {
        case 'b': sketch.items.emplace_back("bluebox"); break;
        case 'g': sketch.items.emplace_back("greenbox"); break;
        case 'o': sketch.items.emplace_back("orangebox"); break;
        case 'r': sketch.items.emplace_back("redbox"); break;
        case 'y': sketch.items.emplace_back("yellowbox"); break;
        case 'p': sketch.items.emplace_back("purplebox"); break;
        case 'R': sketch.items.emplace_back("green_CollectableToy"); break;
        case 'B': sketch.items.emplace_back("green_bomb"); break;
        case 'c': sketch.items.emplace_back("colorcone"); break;
        case 'm': sketch.items.emplace_back("toymine_2"); break;
        case 'k': sketch.items.emplace_back("green_lego_box"); break;
        case 't': sketch.items.emplace_back("collectible_2"); break;
        case 'x': sketch.items.emplace_back("breakable"); break;
        // Any other character, such as '.', still adds an entry, so the cells after it keep their
        // place.
        default: sketch.items.emplace_back(""); break;
      }
    }
  }
  return sketch;
}

// Turns a group into board positions without changing its sequence. On a board 3 wide, the cell in
// row 1, column 0 has order 3.
std::vector<int> Orders(const std::vector<Item*>& group) {
  std::vector<int> orders;
  for (const Item* piece : group) orders.push_back(piece->node->OrderOnBoard());
  return orders;
}

TEST(NodeTest, GroupSearchVisitsRowFirstThenColumnDepthFirst) {
  struct Case {
    std::vector<std::string> rows;
    int i, j;
    std::vector<int> order;
  };
  // In the first case the search runs right along 0, 1, 2, down to 5 and 8, back left to 7 and 6,
  // and up to 3. Started at 3, whose right neighbour is red, it goes up to 0 first and then round
  // the same ring.
  const std::vector<Case> cases = {
      {{"bbb", "brb", "bbb"}, 0, 0, {0, 1, 2, 5, 8, 7, 6, 3}},
      {{"bbb", "brb", "bbb"}, 1, 0, {3, 0, 1, 2, 5, 8, 7, 6}},
      {{"bb", "bg"}, 0, 1, {1, 0, 2}},
      {{"gRg", "ogB"}, 0, 0, {0, 1, 2, 5, 4}},  // a rocket and a bomb of the colour join
      {{"gg"}, 0, 1, {1, 0}},
      {{"gb"}, 0, 0, {}},  // one piece alone is no group
      {{"gcg", "gmg", "gkg", "gtg", "gxg"}, 0, 0, {0, 3, 6, 9, 12}},  // blockers split the board
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows[0] + " from " + std::to_string(c.i) + "," + std::to_string(c.j));
    BoardScene scene(Board(c.rows));
    for (const FIND_DIRECTION direction : {FIND_DIRECTION::NONE, FIND_DIRECTION::ROW}) {
      const auto group = scene.NodeAt(c.i, c.j)->FindMatches(direction, 2);
      // A matchable piece gives a value even when its group is too small: "gb" yields an empty
      // list, not a missing one.
      ASSERT_TRUE(group.has_value());
      EXPECT_EQ(Orders(*group), c.order);
    }
    // A column search starts up and down, so it finds the same members in another order.
    auto columnFirst = Orders(*scene.NodeAt(c.i, c.j)->FindMatches(FIND_DIRECTION::COLUMN, 2));
    auto expected = c.order;
    // Both lists are sorted, so membership is compared and sequence is not.
    std::sort(columnFirst.begin(), columnFirst.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(columnFirst, expected);
  }
}

TEST(NodeTest, NoGroupForAnEmptyCellOrAnUnmatchablePiece) {
  BoardScene scene(Board({"c.mkt", "xgggg"}));
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    EXPECT_FALSE(scene.NodeAt(0, j)->FindMatches(FIND_DIRECTION::NONE, 2).has_value());
  }
  EXPECT_FALSE(scene.NodeAt(1, 0)->FindMatches(FIND_DIRECTION::NONE, 2).has_value());
  // Too small a group is an empty list, unlike the missing value of the unmatchable pieces above.
  // The minimum is inclusive: the same 4 members pass for 4.
  EXPECT_EQ(scene.NodeAt(1, 1)->FindMatches(FIND_DIRECTION::NONE, 5)->size(), 0u) << "4 members fall short of 5";
  EXPECT_EQ(scene.NodeAt(1, 1)->FindMatches(FIND_DIRECTION::NONE, 4)->size(), 4u);
}

TEST(NodeTest, APieceBeingDestroyedSplitsTheGroup) {
  BoardScene scene(Board({"ggggg"}));
  // The flag alone takes the piece out of the search; it still stands in the cell. Five in a row
  // become two pairs, 0 and 1, and 3 and 4.
  scene.ItemAt(0, 2)->destroying = true;
  EXPECT_EQ(Orders(*scene.NodeAt(0, 0)->FindMatches(FIND_DIRECTION::NONE, 2)), (std::vector<int>{0, 1}));
  EXPECT_EQ(Orders(*scene.NodeAt(0, 4)->FindMatches(FIND_DIRECTION::NONE, 2)), (std::vector<int>{4, 3}));
  EXPECT_TRUE(scene.NodeAt(0, 2)->FindMatches(FIND_DIRECTION::NONE, 2)->empty())
      << "a destroying piece belongs to no group, not even its own";
}

TEST(NodeTest, GetMatchesListsEachMemberOfEveryGroupOnce) {
  BoardScene scene(Board({"bbbo", "rypg", "royb"}));
  const auto groups = scene.board->GetMatches(FIND_DIRECTION::NONE, 2);
  // One list comes back per member, each starting at that member: 3 for the blue row and 2 for the
  // red pair at orders 4 and 8. Single pieces add no list.
  ASSERT_EQ(groups.size(), 5u) << "a group of 3 and a group of 2";
  EXPECT_EQ(Orders(groups[0]), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Orders(groups[1]), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(Orders(groups[2]), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(Orders(groups[3]), (std::vector<int>{4, 8}));
  EXPECT_EQ(Orders(groups[4]), (std::vector<int>{8, 4}));
}

struct MarkCase {
  std::string name;
  std::vector<std::string> rows;
  int fromI, fromJ;  // member the group is listed from
  // Board position of the one member expected to carry the mark; the others must keep NONE.
  int markedOrder;
  ITEM_TYPE mark;
};

TEST(NodeTest, RestingGroupsOfSixAndOfTenAndMoreAreMarked) {
  // The mark depends on how the group is listed: the two cases with ten in two rows hold the same
  // members, yet expect it at order 2 when listed from the top left and at 0 from the bottom
  // right.
  const std::vector<MarkCase> cases = {
      {"straight 6", {"gggggg", "bbbbbb"}, 0, 3, 0, T::GreenBox_COLUMN},
      {"L of 6, top-left member with its neighbour below", {"gbbb", "gbbb", "gbbb", "gggb"}, 3, 2, 0, T::GreenBox_ROW},
      {"10 in two rows, listed from the top left: right neighbour first", {"ggggg", "ggggg", "bbbbb"}, 0, 0, 2,
       T::ITEM_COLORCONE},
      {"10 in two rows, listed from the bottom right: bottom neighbour first", {"ggggg", "ggggg", "bbbbb"}, 1, 4, 0,
       T::ITEM_COLORCONE},
      {"10 as an L", {"gbbbbb", "gbbbbb", "gbbbbb", "gbbbbb", "gggggg"}, 4, 5, 0, T::ITEM_COLORCONE},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    BoardScene scene(Board(c.rows));
    const auto group = *scene.NodeAt(c.fromI, c.fromJ)->FindMatches(FIND_DIRECTION::NONE, 2);
    // The layouts hold groups of 6 or 10, so whatever is not 6 goes to the rainbow call.
    if (group.size() == 6) {
      scene.board->SetColRowBreakerCombine(group);
    } else {
      scene.board->SetRainbowCombine(group);
    }
    for (const Item* member : group) {
      // Checks the whole group, so a mark on a wrong member or a second mark fails too.
      EXPECT_EQ(member->next, member->node->OrderOnBoard() == c.markedOrder ? c.mark : T::NONE)
          << "member at " << member->node->OrderOnBoard();
    }
  }
}

TEST(NodeTest, AGroupThatAlreadyCarriesASpecialIsNotMarkedAgain) {
  BoardScene scene(Board({"gggggg", "bbbbbb"}));
  const auto group = *scene.NodeAt(0, 0)->FindMatches(FIND_DIRECTION::NONE, 2);
  // Set after the group was listed; the list holds pointers to the items, so both calls below see
  // this mark.
  scene.ItemAt(0, 4)->next = T::GreenBox_BOMB;
  scene.board->SetColRowBreakerCombine(group);
  scene.board->SetRainbowCombine(group);
  // Orders 0 and 2 are positions that the calls mark in the cases above, so a repeated marking
  // would show here.
  EXPECT_EQ(scene.ItemAt(0, 0)->next, T::NONE);
  EXPECT_EQ(scene.ItemAt(0, 2)->next, T::NONE);
  EXPECT_EQ(scene.ItemAt(0, 4)->next, T::GreenBox_BOMB);
}

TEST(NodeTest, APieceIsCreatedOnlyForConcreteKinds) {
  BoardScene scene(Board({"...."}));
  Node& node = *scene.NodeAt(0, 0);
  // Raw numbers are cast to the enum and tried on the same node, which has to stay empty after
  // each so that the concrete kind below starts from an empty cell.
  for (const int kind : {0, 74, 99}) {
    node.GenerateItem(static_cast<ITEM_TYPE>(kind));
    EXPECT_FALSE(node.item) << kind;
  }
  node.GenerateItem(T::ORANGEBOX_ROW);
  ASSERT_TRUE(node.item);
  EXPECT_EQ(node.item->type, T::ORANGEBOX_ROW);
  EXPECT_EQ(node.item->color, 3);
  EXPECT_EQ(scene.NodeAt(0, 1)->InstantiateItem(T::ROCKET_RANDOM), nullptr) << "placeholders are not pieces";
  // A collectible takes its number as its colour, 7 here, while the orange piece above has colour
  // index 3.
  EXPECT_EQ(scene.NodeAt(0, 1)->InstantiateItem(T::COLLECTIBLE_7)->color, 7);
}

}  // namespace
}  // namespace game
