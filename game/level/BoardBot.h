#pragma once

namespace game {

class itemGrid;

// A simple player for tools, benchmarks and tests: it picks the cell to touch next.
namespace bot {

// The cell of the first member of the largest group on the board; false when the board
// has no group.
bool TouchLargestGroup(itemGrid& board, int& row, int& column);
// A special piece if there is one, else TouchLargestGroup.
bool ChooseTouch(itemGrid& board, int& row, int& column);

}  // namespace bot
}  // namespace game
