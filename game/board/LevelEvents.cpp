/*
 * Maps move refusals and level results to string literals, so the returned views stay valid for
 * the whole run. A value outside the enumerators falls past its switch to "unknown" for a refusal
 * and "playing" for a result.
 */
#include "game/board/LevelEvents.h"

namespace game {

std::string_view MoveRefusalName(MoveRefusal refusal) noexcept {
  switch (refusal) {
    case MoveRefusal::BoardBusy: return "board busy";
    case MoveRefusal::Locked: return "locked";
    case MoveRefusal::NoPiece: return "no piece";
    case MoveRefusal::NoGroup: return "no group";
    case MoveRefusal::OverUi: return "over UI";
    case MoveRefusal::NoMovesLeft: return "no moves left";
    case MoveRefusal::LevelEnded: return "level ended";
  }
  return "unknown";
}

std::string_view LevelResultName(LevelResult result) noexcept {
  switch (result) {
    case LevelResult::Playing: return "playing";
    case LevelResult::Won: return "won";
    case LevelResult::Lost: return "lost";
  }
  return "playing";
}

}  // namespace game
