#pragma once

namespace game {

// The level's scripted tutorial as the board sees it: while one runs, the board asks it
// for the next step where it would otherwise start its hint routine (at the end of the
// level-start sequence and after each resolution pass that leaves moves and open
// targets). The tutorial lives above the board and registers itself here.
class BoardTutorial {
 public:
  virtual ~BoardTutorial() = default;
  // A tutorial runs for this level.
  [[nodiscard]] virtual bool Running() const = 0;
  // Shows the step that follows, if the current one leads to another on this trigger.
  virtual void Show() = 0;
};

// Not owned; the tutorial clears itself (SetBoardTutorial(nullptr)) before it goes away.
void SetBoardTutorial(BoardTutorial* tutorial) noexcept;
[[nodiscard]] BoardTutorial* CurrentBoardTutorial() noexcept;

}  // namespace game
