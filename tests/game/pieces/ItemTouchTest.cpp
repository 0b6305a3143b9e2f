#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::TurnBoard;

std::array<Node*, 8> NeighbourFields(const Item& piece) {
  return {piece.neighborNodeLeft.get(),    piece.neighborNodeRight.get(),    piece.neighborNodeTop.get(),
          piece.neighborNodeBottom.get(),  piece.neighborNodeTopLeft.get(),  piece.neighborNodeTopRight.get(),
          piece.neighborNodeBottomLeft.get(), piece.neighborNodeBottomRight.get()};
}

// Pieces refresh their neighbour fields only when the board's pieces moved. Whenever the
// board has been still for a whole frame since every piece's last update, a refresh from
// the board as it is must change nothing: a cell that gained a piece without telling the
// board would show up here as a field the refresh fills in.
TEST(ItemTouchTest, NeighbourFieldsAreWhatARefreshFromTheBoardWouldGive) {
  const std::vector<std::string> levels = {"special_colorcone", "column_mines", "fall", "chain", "bomb_lock"};
  std::mt19937 chooser(20261224);
  int checkedFrames = 0;
  for (std::size_t l = 0; l < levels.size(); ++l) {
    SCOPED_TRACE(levels[l]);
    TurnBoard level(levels[l], 77 + l);
    const int rows = level.board().RowCount();
    const int columns = level.board().ColumnCount();
    level.RunFor(2.0);
    for (int touch = 0; touch < 40 && level.Result() == "playing"; ++touch) {
      level.Press(std::uniform_int_distribution<int>(0, rows - 1)(chooser),
                  std::uniform_int_distribution<int>(0, columns - 1)(chooser));
      // The touched piece resolves in this frame or the next and clears four fields.
      level.Step(2);
      int stillFrames = 0;
      const int pause = std::uniform_int_distribution<int>(1, 60)(chooser);
      for (int frame = 0; frame < pause; ++frame) {
        const std::uint64_t before = level.board().pieceGeneration;
        level.Step();
        stillFrames = level.board().pieceGeneration == before ? stillFrames + 1 : 0;
        if (stillFrames < 2) continue;
        ++checkedFrames;
        for (Item* piece : level.board().GetListItems()) {
          if (piece == nullptr) continue;
          const std::array<Node*, 8> kept = NeighbourFields(*piece);
          piece->checkNeighbor();
          ASSERT_EQ(NeighbourFields(*piece), kept) << "piece at " << piece->node->i << "," << piece->node->j;
        }
      }
    }
  }
  EXPECT_GT(checkedFrames, 100) << "the board was hardly ever still";
}

}  // namespace
}  // namespace game
