/*
 * Holds the one registered tutorial: null until one is set, and a later call replaces it.
 */
#include "game/board/BoardTutorial.h"

namespace game {
namespace {

BoardTutorial* registered = nullptr;

}  // namespace

void SetBoardTutorial(BoardTutorial* tutorial) noexcept { registered = tutorial; }

BoardTutorial* CurrentBoardTutorial() noexcept { return registered; }

}  // namespace game
