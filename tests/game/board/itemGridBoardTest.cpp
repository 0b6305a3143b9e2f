/*
 * Builds small boards from sketched level text and checks what comes out: nodes, tiles, pieces,
 * waffles, cages, masks, borders and exit boxes, along with cell geometry, neighbours and starting
 * counters. Each test fills a LevelSketch, hands it to a BoardScene and reads the finished board
 * through the scene or its grid. Cells are addressed by row and column or by board order, which is
 * row * columns + column. Random pieces depend on the seed given to the scene. Where a test needs
 * several scenes, one ends before the next is built, and nodes and pieces must be read while their
 * scene lives.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "game/board/Cage.h"
#include "game/board/Tile.h"
#include "game/board/Waffle.h"
#include "tests/game/board/BoardTestSupport.h"

namespace game {
namespace {

using testing::BoardScene;
using testing::LevelSketch;
using T = ITEM_TYPE;

std::vector<std::string> BordersOf(const Node& node) { return BoardScene::ChildNames(*node.tile); }

bool HasChild(const Node& node, std::string_view name) {
  const auto names = BoardScene::ChildNames(node);
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Row 0: light (blue box, waffle 3, lock), dark (rocket placeholder resolved, waffle 1),
// pass-through (a piece entry that must be ignored). Row 1: none tile, light (toy mine
// of 4 layers), dark (collectible 20, waffle 2).
LevelSketch MappingSketch() {
  LevelSketch sketch;
  // Items, waffles and locks list the cells row by row: index 4 is row 1, column 1, since 1 * 3 +
  // 1 = 4. The greenbox at index 3 falls on the none tile and must be ignored, just like the
  // redbox on the pass-through cell.
  sketch.tileRows = {"LDP", "NLD"};
  sketch.items = {"bluebox", "yellow_cross", "redbox", "greenbox", "toymine_4", "collectible_20"};
  sketch.waffles = {"waffle_3", "waffle_1", "", "", "", "waffle_2"};
  sketch.locks = {"Lock", "", "", "", "", ""};
  return sketch;
}

TEST(itemGridBoardTest, EveryLayerOfTheFileBecomesItsSceneObjects) {
  BoardScene scene(MappingSketch());
  itemGrid& board = *scene.board;
  ASSERT_EQ(board.nodes.size(), 6u);
  EXPECT_EQ(itemGrid::instance, &board);

  struct Cell {
    TILE_TYPE tile;
    ITEM_TYPE item;
    int color;
    WAFFLE_TYPE waffle;
    LOCK_TYPE lock;
  };
  // The colour number goes with the kind: 1 for the blue box, 6 for the yellow cross, 20 for the
  // collectible, and 0 for the mine and for empty cells.
  const std::vector<Cell> expected = {
      {TILE_TYPE::LIGHT_TILE, T::BlueBox, 1, WAFFLE_TYPE::WAFFLE_3, LOCK_TYPE::LOCK_1},
      {TILE_TYPE::DARD_TILE, T::YELLOWBOX_Cross, 6, WAFFLE_TYPE::WAFFLE_1, LOCK_TYPE::NONE},
      {TILE_TYPE::PASS_THROUGH, T::NONE, 0, WAFFLE_TYPE::NONE, LOCK_TYPE::NONE},
      {TILE_TYPE::NONE, T::NONE, 0, WAFFLE_TYPE::NONE, LOCK_TYPE::NONE},
      {TILE_TYPE::LIGHT_TILE, T::MINE_4_LAYER, 0, WAFFLE_TYPE::NONE, LOCK_TYPE::NONE},
      {TILE_TYPE::DARD_TILE, T::COLLECTIBLE_20, 20, WAFFLE_TYPE::WAFFLE_2, LOCK_TYPE::NONE},
  };
  for (int order = 0; order < 6; ++order) {
    SCOPED_TRACE(order);
    const Node& node = *board.nodes[static_cast<std::size_t>(order)];
    const Cell& cell = expected[static_cast<std::size_t>(order)];
    EXPECT_EQ(node.gameObject()->name(), "Node " + std::to_string(order));
    EXPECT_EQ(node.OrderOnBoard(), order);
    EXPECT_EQ(node.grid, &board);
    ASSERT_TRUE(node.tile);
    EXPECT_EQ(node.tile->type, cell.tile);
    EXPECT_EQ(node.tile->node, &node);
    EXPECT_EQ(node.tile->gameObject()->name(), "Tile");
    EXPECT_EQ(node.item ? node.item->type : T::NONE, cell.item);
    EXPECT_EQ(node.waffle ? node.waffle->type : WAFFLE_TYPE::NONE, cell.waffle);
    EXPECT_EQ(node.cage ? node.cage->type : LOCK_TYPE::NONE, cell.lock);
    const bool playable = cell.tile == TILE_TYPE::LIGHT_TILE || cell.tile == TILE_TYPE::DARD_TILE;
    EXPECT_EQ(HasChild(node, "Mask"), playable);
    if (node.item) {
      const Item& piece = *node.item;
      EXPECT_EQ(piece.color, cell.color);
      EXPECT_EQ(piece.node.get(), &node);
      EXPECT_EQ(piece.board, &board);
      EXPECT_EQ(piece.next, T::NONE);
      EXPECT_TRUE(piece.nextSound);
      EXPECT_FALSE(piece.destroying || piece.dropping || piece.drag || piece.forced);
      EXPECT_EQ(piece.gameObject()->name(), "Item");
      // The local position of a piece is the full board position of its cell, not an offset of
      // zero from the node.
      EXPECT_EQ(piece.transform()->localPosition(), board.NodeLocalPosition(node.i, node.j));
      EXPECT_NE(piece.GetComponent<engine::SpriteRenderer>(), nullptr);
    }
    if (node.waffle) {
      EXPECT_EQ(node.waffle->gameObject()->name(), "Waffle");
    }
    if (node.cage) {
      EXPECT_EQ(node.cage->gameObject()->name(), "Lock");
    }
  }
}

TEST(itemGridBoardTest, GeometryCentresTheGridBelowTheTopBar) {
  BoardScene scene(MappingSketch());
  itemGrid& board = *scene.board;
  const engine::Vec3 first = board.NodeLocalPosition(0, 0);
  // Three columns centred on x = 0 start at -(2 * 0.96) / 2 = -0.96. Two rows put the first at
  // 0.48, and the shift of 1 for the top bar makes that -0.52. The last cell is then at x = 0.96,
  // y = -1.48.
  EXPECT_FLOAT_EQ(first.x, -(3 - 1) * 0.96f * 0.5f);
  EXPECT_FLOAT_EQ(first.y, (2 - 1) * 0.96f * 0.5f - 1.0f);
  const engine::Vec3 last = board.NodeLocalPosition(1, 2);
  EXPECT_FLOAT_EQ(last.x, first.x + 2 * 0.96f);
  EXPECT_FLOAT_EQ(last.y, first.y - 0.96f);
  EXPECT_EQ(board.NodeOrder(1, 2), 5);
  EXPECT_EQ(board.RowCount(), 2);
  EXPECT_EQ(board.ColumnCount(), 3);
  EXPECT_EQ(board.GetListItems().size(), 6u);
  // Empty cells keep their place in the list as null, so an index into it is also a board order.
  EXPECT_EQ(board.GetListItems()[2], nullptr);
}

TEST(itemGridBoardTest, NeighboursStopAtTheRectangleButNotAtNoneTiles) {
  BoardScene scene(MappingSketch());
  const Node& corner = *scene.NodeAt(0, 0);
  EXPECT_EQ(corner.TopNeighbor(), nullptr);
  EXPECT_EQ(corner.LeftNeighbor(), nullptr);
  EXPECT_EQ(corner.TopLeftNeighbor(), nullptr);
  EXPECT_EQ(corner.TopRightNeighbor(), nullptr);
  // Column -1 of row 1 would give order 1 * 3 - 1 = 2, which is a real cell, so row and column
  // have to be checked separately and not through the order alone.
  EXPECT_EQ(corner.BottomLeftNeighbor(), nullptr);
  EXPECT_EQ(corner.BottomNeighbor(), scene.NodeAt(1, 0)) << "a none tile still has its node";
  EXPECT_EQ(corner.BottomRightNeighbor(), scene.NodeAt(1, 1));
  EXPECT_EQ(corner.RightNeighbor(), scene.NodeAt(0, 1));
  const Node& last = *scene.NodeAt(1, 2);
  EXPECT_EQ(last.BottomNeighbor(), nullptr);
  EXPECT_EQ(last.RightNeighbor(), nullptr);
  EXPECT_EQ(last.TopLeftNeighbor(), scene.NodeAt(0, 1));
  EXPECT_EQ(scene.board->GetNode(2, 0), nullptr);
  EXPECT_EQ(scene.board->GetNode(0, -1), nullptr);
  EXPECT_FALSE(Tile::TileNode(scene.NodeAt(0, 2))) << "pass-through is not playable";
  EXPECT_FALSE(Tile::TileNode(nullptr));
  EXPECT_TRUE(Tile::TileNode(scene.NodeAt(0, 1)));
}

TEST(itemGridBoardTest, PassThroughAndNoneCellsGetABackgroundButNoPieceMaskOrBorder) {
  BoardScene scene(MappingSketch());
  for (const Node* node : {scene.NodeAt(0, 2), scene.NodeAt(1, 0)}) {
    EXPECT_EQ(BoardScene::ChildNames(*node), std::vector<std::string>{"Tile"});
    EXPECT_TRUE(BordersOf(*node).empty());
    EXPECT_EQ(node->tile->GetComponent<engine::SpriteRenderer>(), nullptr) << "drawn from the none tile";
  }
  // The dark cell next to the pass-through cell closes its right side.
  const auto borders = BordersOf(*scene.NodeAt(0, 1));
  EXPECT_NE(std::find(borders.begin(), borders.end(), "right_top_corner_bottom_bevel"), borders.end());
}

TEST(itemGridBoardTest, BorderSpriteNamesOfALoneTileAndOfAnLShape) {
  struct Case {
    std::vector<std::string> rows;
    std::map<int, std::vector<std::string>> borders;  // board order -> names
  };
  // A side that faces a playable cell gets no border: the L shape has 3 + 0 + 2 + 3 = 8 of them,
  // one for each outer edge. Names are compared in child order, which runs top, bottom, left,
  // right.
  const std::vector<Case> cases = {
      {{"L"},
       {{0,
         {"top_left_corner_right_corner", "bottom_left_corner_right_corner", "left_top_corner_bottom_corner",
          "right_top_corner_bottom_corner"}}}},
      {{"L.", "LD"},
       {{0, {"top_left_corner_right_corner", "left_top_corner_left", "right_top_corner_bottom_bevel"}},
        {1, {}},
        {2, {"bottom_left_corner_bottom", "left_left_bottom_corner"}},
        {3, {"top_left_bevel_right_corner", "bottom_bottom_right_corner", "right_top_corner_bottom_corner"}}}},
  };
  for (const Case& c : cases) {
    LevelSketch sketch;
    sketch.tileRows = c.rows;
    BoardScene scene(sketch);
    for (const auto& [order, names] : c.borders) {
      SCOPED_TRACE(order);
      const Node& node = *scene.board->nodes[static_cast<std::size_t>(order)];
      EXPECT_EQ(BordersOf(node), names);
      for (int k = 0; k < node.tile->transform()->childCount(); ++k) {
        const engine::Transform* border = node.tile->transform()->GetChild(k);
        const engine::Vec3 offset = border->position() - node.tile->transform()->position();
        const std::string& name = border->name();
        // The side is read from the start of the name, because a name such as left_top_corner_left
        // contains top as well. Offsets down and to the left are negated, so a border on any side
        // must lie borderPosition outward from its tile.
        const float outward = name.rfind("top", 0) == 0 ? offset.y
                              : name.rfind("bottom", 0) == 0 ? -offset.y
                              : name.rfind("left", 0) == 0 ? -offset.x
                                                           : offset.x;
        EXPECT_FLOAT_EQ(outward, node.tile->borderPosition) << name;
        // Each name also has to lead to a template sprite in the folder of its side, so a name
        // composed for a sprite that does not exist is caught here.
        EXPECT_FALSE(TemplateSprite(std::string("Prefabs/Play/TileLayer/") +
                                    (name.rfind("top", 0) == 0      ? "TopBorder/"
                                     : name.rfind("bottom", 0) == 0 ? "BottomBorder/"
                                     : name.rfind("left", 0) == 0   ? "LeftBorder/"
                                                                    : "RightBorder/") +
                                    name)
                         .empty());
      }
    }
  }
}

TEST(itemGridBoardTest, RandomPlaceholdersTakeTheirColourFromTheSeededDraw) {
  LevelSketch onlyBlue;
  onlyBlue.tileRows = {"LLL"};
  onlyBlue.items = {"random_item", "generic_CollectableToy", "generic_lego_box"};
  // With one colour switched on the draw has a single outcome, so exact kinds can be expected
  // whatever the seed.
  onlyBlue.colours = "1,0,0,0,0,0";
  {
    BoardScene scene(onlyBlue);
    EXPECT_EQ(scene.ItemAt(0, 0)->type, T::BlueBox);
    EXPECT_EQ(scene.ItemAt(0, 1)->type, T::ROCKET_1);
    EXPECT_EQ(scene.ItemAt(0, 1)->color, 1);
    EXPECT_EQ(scene.ItemAt(0, 2)->type, T::ROCK_CANDY_1);
    EXPECT_EQ(scene.ItemAt(0, 2)->color, 1);
  }

  LevelSketch mixed;
  mixed.tileRows = {"LLLLLLLL", "LLLLLLLL"};
  mixed.items.assign(16, "random_item");
  mixed.colours = "0,1,0,0,1,0";
  mixed.weights = "0,3,0,0,1,0";
  const auto drawn = [&mixed](std::uint64_t seed) {
    BoardScene scene(mixed, seed);
    std::vector<T> kinds;
    // Kinds are copied out because the pieces go with the scene when the lambda returns. The
    // pointer needs no null check here: all sixteen cells are light tiles with a random piece,
    // while an empty cell would give null.
    for (const Item* piece : scene.board->GetListItems()) kinds.push_back(piece->type);
    return kinds;
  };
  const auto first = drawn(42);
  EXPECT_EQ(drawn(42), first) << "a seed replays the same board";
  for (const T kind : first) EXPECT_TRUE(kind == T::GreenBox || kind == T::REDBOX) << ToName(kind);
  EXPECT_NE(std::count(first.begin(), first.end(), T::GreenBox), 0);
}

TEST(itemGridBoardTest, ExitBoxesOnlyWithACollectibleTarget) {
  LevelSketch sketch;
  sketch.tileRows = {"LLL", "LLP"};
  sketch.collectibleSigns = "0,2";  // column 2's bottom cell cannot store a piece
  sketch.collectibleNode = "1";
  const auto boxes = [](const BoardScene& scene) {
    std::vector<int> orders;
    for (const Node* node : scene.board->nodes) {
      if (HasChild(*node, "Box")) orders.push_back(node->OrderOnBoard());
    }
    return orders;
  };
  {
    BoardScene scene(sketch);
    EXPECT_TRUE(boxes(scene).empty());
  }
  sketch.targets[2] = "5,3,7";
  BoardScene scene(sketch);
  // Order 3 is the bottom of column 0, listed in collectibleSigns, and order 1 is the cell listed
  // in collectibleNode. Column 2 gets no box at all; the box does not move up to order 2 when the
  // bottom cell is pass-through.
  EXPECT_EQ(boxes(scene), (std::vector<int>{1, 3}));
  const Node& bottom = *scene.NodeAt(1, 0);
  const engine::Transform* box = bottom.transform()->Find("Box");
  ASSERT_NE(box, nullptr);
  // The box is a child of the node but, like a piece, carries a full board position. Cell (1, 0)
  // of this 2 by 3 board lies at y = -1.48, which puts the box at -2.24.
  const engine::Vec3 expected = scene.board->NodeLocalPosition(1, 0) + engine::Vec3{0.0f, -0.76f, 0.0f};
  EXPECT_FLOAT_EQ(box->localPosition().y, expected.y);
  EXPECT_FLOAT_EQ(box->localPosition().x, expected.x);
}

TEST(itemGridBoardTest, MissingLayersReadAsEmptyCells) {
  LevelSketch sketch;
  // Items, waffles and locks are left unset, which must read like lists of blanks; the mask
  // depends on the tile alone and still appears.
  sketch.tileRows = {"LD"};
  BoardScene scene(sketch);
  for (const Node* node : scene.board->nodes) {
    EXPECT_FALSE(node->item);
    EXPECT_FALSE(node->waffle);
    EXPECT_FALSE(node->cage);
    EXPECT_TRUE(HasChild(*node, "Mask"));
  }
}

TEST(itemGridBoardTest, LevelStartTakesMovesAndTargetsFromTheLevel) {
  LevelSketch sketch;
  sketch.tileRows = {"LL"};
  sketch.moves = 23;
  // The second number of a target is the amount left to collect at the start: 12 here, and 5 in
  // the shorter text below. The array counts from 0 and the board's fields from 1, so targets[3]
  // feeds target4Left.
  sketch.targets[0] = "2,12,3";
  sketch.targets[3] = "4,5";
  BoardScene scene(sketch);
  EXPECT_EQ(scene.board->moveLeft, 23);
  EXPECT_EQ(scene.board->target1Left, 12);
  EXPECT_EQ(scene.board->target4Left, 5);
}

}  // namespace
}  // namespace game
