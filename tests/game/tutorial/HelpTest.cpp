/*
 * Plays tutorials on headless levels and checks which overlays are shown, which presses reach the
 * board and when a tutorial ends. TutorialLevel opens one fixture board under any stage number, so
 * the stage selects the tutorial while the board file stays the same. Tests step frames until Help
 * reaches a step, press overlay buttons or inject pointer events, then read Help, the move count
 * and Configuration. Those are reached through static instances, so a test keeps one level open at
 * a time. Two tests read overlay text with no level open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/level/HeadlessLevel.h"
#include "game/player/display/Popup.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/display/PopupTemplates.h"
#include "game/player/save/CoreData.h"
#include "game/tutorial/Help.h"
#include "game/tutorial/HelpOverlay.h"
#include "game/tutorial/HelpPopup.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace game {
namespace {

using Names = std::vector<std::string>;

// A fixture level that believes it is `stage`, for a player whose highest opened level
// is `opened`.
class TutorialLevel {
 public:
  TutorialLevel(int stage, int opened = 1) {
    // The progress has to be saved before the level opens, because the request below hands over
    // the same folder. A player at level 1 needs no save.
    if (opened > 1) CoreData(data_.Path()).SaveOpendedLevel(opened);
    LevelRequest request;
    request.levelFile = std::string(VANTARO_TEST_FIXTURES) + "/levels/targets/easy_9x9.json";
    request.stage = stage;
    // A fixed seed keeps the board the same from run to run. The group opening test depends on the
    // shape of the first group it gives.
    request.seed = 5;
    request.dataFolder = data_.Path();
    auto opened_ = HeadlessLevel::Open(request);
    if (auto* error = std::get_if<LevelOpenError>(&opened_)) {
      ADD_FAILURE() << error->message;
      return;
    }
    level_ = std::move(std::get<std::unique_ptr<HeadlessLevel>>(opened_));
  }

  [[nodiscard]] HeadlessLevel& level() const { return *level_; }
  [[nodiscard]] static Help& help() { return *Help::instance; }
  [[nodiscard]] static Names Shown() { return Help::instance != nullptr ? help().ShownOverlayNames() : Names{}; }

  // The deadline is in engine time, which moves with the stepped frames, so a slow machine does
  // not shorten it. The condition is tested before the first step: if it already holds, no frame
  // runs.
  bool RunUntil(const std::function<bool()>& done, double seconds = 30.0) {
    const double limit = engine::Time::time() + seconds;
    while (!done()) {
      if (engine::Time::time() >= limit) return false;
      level_->StepFrames(1);
    }
    return true;
  }
  // Waits for the exact step, not for that step or a later one, so a step that comes and goes
  // within a single frame would end in a timeout. Help must already exist.
  bool RunUntilStep(int step) { return RunUntil([step] { return Help::instance->step == step; }); }

  // The overlay instance named `name`, active now.
  [[nodiscard]] static HelpPopup* Overlay(const std::string& name) {
    for (HelpPopup* popup : help().gameObject()->GetComponentsInChildren<HelpPopup>()) {
      if (popup->gameObject()->name() == name) return popup;
    }
    return nullptr;
  }

  // Presses Next on the overlay `from` as its button would; the overlay `to` it leads to,
  // or null when either is missing.
  [[nodiscard]] static HelpPopup* PressNext(const std::string& from, const std::string& to) {
    HelpPopup* pressed = Overlay(from);
    if (pressed == nullptr) return nullptr;
    // No frame is stepped between the release and the lookup, so the next overlay has to be opened
    // by the release itself. A change that opens it a frame later would make this return null.
    pressed->NextButtonDown();
    pressed->NextButtonUp();
    return Overlay(to);
  }

  // A player's press and release at a screen point, a frame each.
  void Tap(engine::Vec2 at) {
    engine::Input::InjectPointer({engine::PointerPhase::Press, at.x, at.y, 0});
    level_->StepFrames(1);
    engine::Input::InjectPointer({engine::PointerPhase::Release, at.x, at.y, 0});
    level_->StepFrames(1);
  }

  [[nodiscard]] int Moves() const { return itemGrid::instance->moveLeft; }

 private:
  // Declared before level_, so it is destroyed after it: the level goes away while its data folder
  // still exists.
  testing_support::TemporaryFolder data_;
  std::unique_ptr<HeadlessLevel> level_;
};

TEST(HelpTest, LevelOneShowsItsStepsOnNextAndOnTheFirstPassAfterItThenSkipEndsIt) {
  TutorialLevel t(1);
  ASSERT_TRUE(t.RunUntilStep(1));
  EXPECT_EQ(t.Shown(), Names{"Level 1 Step 1"});
  // The welcome card leaves the board free: the player may play before pressing Next,
  // and those moves' passes add no step.
  ASSERT_TRUE(t.level().WaitForTouch());
  const int movesBeforeNext = t.Moves();
  bool played = false;
  // Tries the cells row by row until one touch is accepted. Both loop conditions read `played`, so
  // exactly one move is made and the count below can be compared with movesBeforeNext - 1.
  for (int row = 0; row < itemGrid::instance->RowCount() && !played; ++row) {
    for (int column = 0; column < itemGrid::instance->ColumnCount() && !played; ++column) {
      played = t.level().session().Play(Touch{row, column}).accepted();
    }
  }
  ASSERT_TRUE(played) << "the board takes a move under the welcome card";
  // Gives the passes that follow the move time to finish, so that a step wrongly added by one of
  // them would show in the checks below.
  t.level().RunFor(4.0);
  EXPECT_EQ(t.Moves(), movesBeforeNext - 1);
  EXPECT_EQ(t.help().step, 1) << "passes add nothing before Next";
  EXPECT_EQ(t.Shown(), Names{"Level 1 Step 1"});

  HelpPopup* first = TutorialLevel::Overlay("Level 1 Step 1");
  ASSERT_NE(first, nullptr);
  first->NextButtonDown();
  first->NextButtonUp();
  EXPECT_EQ(t.help().step, 2);
  EXPECT_EQ(t.Shown(), Names{"Level 1 Step 2"});

  HelpPopup* second = TutorialLevel::Overlay("Level 1 Step 2");
  ASSERT_NE(second, nullptr);
  const auto opening = second->OpeningOnScreen();
  ASSERT_TRUE(opening.has_value()) << "the overlay opens over a group";
  ASSERT_TRUE(t.level().WaitForTouch());
  const int moves = t.Moves();
  ASSERT_FALSE(second->groupCells().empty());
  // A cell of the group is sure to be a playable target, and its screen point must lie in the
  // opening, or the tap would land on the mask instead of the board.
  const auto [row, column] = second->groupCells().front();
  const auto cell = t.level().session().CellScreenPoint(row, column);
  ASSERT_TRUE(cell.has_value());
  EXPECT_TRUE(opening->Contains(cell->x, cell->y));
  t.Tap(*cell);
  ASSERT_TRUE(t.RunUntil([&] { return t.Moves() == moves - 1; }, 3.0)) << "a press in the opening reaches the board";
  ASSERT_TRUE(t.RunUntilStep(3));
  // The step number is already 3 here. The extra frames let the overlay that closed with the move
  // leave the list before the names are compared.
  t.level().StepFrames(2);
  EXPECT_EQ(t.Shown(), Names{"Level 1 Step 3"}) << "the group's overlay went with the move";

  t.level().RunFor(5.0);
  EXPECT_EQ(t.help().step, 3);
  EXPECT_EQ(t.Shown(), Names{"Level 1 Step 3"}) << "later passes add nothing";

  HelpPopup* third = TutorialLevel::Overlay("Level 1 Step 3");
  ASSERT_NE(third, nullptr);
  // Skip ends the whole tutorial, not just this overlay: the step returns to 0, the Help object
  // goes inactive, touches are released and hints can start.
  third->SkipButtonDown();
  third->SkipButtonUp();
  EXPECT_FALSE(t.help().help);
  EXPECT_EQ(t.help().step, 0);
  EXPECT_FALSE(t.help().gameObject()->activeSelf());
  EXPECT_FALSE(Configuration::instance->touchIsSwallowed);
  EXPECT_TRUE(t.RunUntil([] { return !itemGrid::instance->hintItems.empty(); })) << "the hint routine runs";
}

TEST(HelpTest, LevelThreeAddsTheNextStepAtEachPassUpToTheFifthAlsoWithoutFurtherMoves) {
  TutorialLevel t(3);
  ASSERT_TRUE(t.RunUntilStep(1));
  EXPECT_EQ(t.Shown(), Names{"Level 3 Step 1"});
  ASSERT_TRUE(t.level().WaitForTouch());
  t.level().RunFor(3.0);
  EXPECT_EQ(t.help().step, 1) << "no pass runs before the first move";

  // The fixture's colour cone stands elsewhere; the first move is any touch the board takes.
  HelpPopup* first = TutorialLevel::Overlay("Level 3 Step 1");
  ASSERT_NE(first, nullptr);
  // Takes the overlay away by hand, so that it cannot restrict which cell is touched. This is also
  // why the list at the end of the test begins with step 2.
  first->gameObject()->SetActive(false);
  const int moves = t.Moves();
  // The result of Play is ignored because the move count decides: refused touches leave it
  // unchanged and the scan goes on, while the first move taken stops both loops.
  for (int row = 0; row < 9 && t.Moves() == moves; ++row) {
    for (int column = 0; column < 9 && t.Moves() == moves; ++column) (void)t.level().Play(Touch{row, column});
  }
  ASSERT_EQ(t.Moves(), moves - 1);
  // The count staying at moves - 1 through all four steps shows that one move is enough to bring
  // them in, each from a later pass.
  for (int step = 2; step <= 5; ++step) {
    ASSERT_TRUE(t.RunUntilStep(step)) << "step " << step;
    EXPECT_EQ(t.Moves(), moves - 1) << "step " << step << " came from a re-check, not a move";
  }
  // Further time must not take the step beyond 5. Unlike on level 1, the earlier overlays stay, so
  // steps 2 to 5 are shown together.
  t.level().RunFor(4.0);
  EXPECT_EQ(t.help().step, 5);
  EXPECT_EQ(t.Shown(), (Names{"Level 3 Step 2", "Level 3 Step 3", "Level 3 Step 4", "Level 3 Step 5"}));
}

TEST(HelpTest, APressOnTheMaskDoesNotReachTheBoardAndAfterTheReleaseTheBoardTakesTouches) {
  // Level 1's second step masks the board around its largest group.
  TutorialLevel t(1);
  ASSERT_TRUE(t.RunUntilStep(1));
  HelpPopup* group = TutorialLevel::PressNext("Level 1 Step 1", "Level 1 Step 2");
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(t.level().WaitForTouch());
  const auto opening = group->OpeningOnScreen();
  ASSERT_TRUE(opening.has_value());
  std::optional<engine::Vec2> cell;
  for (int row = 0; row < itemGrid::instance->RowCount() && !cell; ++row) {
    for (int column = 0; column < itemGrid::instance->ColumnCount() && !cell; ++column) {
      const auto point = t.level().session().CellScreenPoint(row, column);
      // Takes the first cell whose screen point lies outside the opening, so the press below meets
      // the mask. A cell without a screen point is passed over.
      if (point && !opening->Contains(point->x, point->y)) cell = point;
    }
  }
  ASSERT_TRUE(cell.has_value()) << "a cell outside the opening";
  const int moves = t.Moves();
  // Press and release get separate frames because the state between them is what matters: the
  // touch is swallowed and the board refuses with OverUi while the press is held, and both must
  // clear with the release.
  engine::Input::InjectPointer({engine::PointerPhase::Press, cell->x, cell->y, 0});
  t.level().StepFrames(1);
  EXPECT_TRUE(Configuration::instance->touchIsSwallowed);
  EXPECT_EQ(t.level().session().TouchRefusal(), MoveRefusal::OverUi);
  engine::Input::InjectPointer({engine::PointerPhase::Release, cell->x, cell->y, 0});
  t.level().StepFrames(1);
  EXPECT_FALSE(Configuration::instance->touchIsSwallowed);
  EXPECT_EQ(t.Moves(), moves) << "the press stayed on the mask";
  EXPECT_FALSE(t.level().session().TouchRefusal().has_value()) << "the board takes touches again";
}

TEST(HelpTest, AGroupOpeningShowsOnlyTheGroupsCellsAndSwallowsPressesOnTheOthersInsideIt) {
  TutorialLevel t(1);
  ASSERT_TRUE(t.RunUntilStep(1));
  HelpPopup* group = TutorialLevel::PressNext("Level 1 Step 1", "Level 1 Step 2");
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(t.level().WaitForTouch());
  t.level().StepFrames(1);
  const auto& cells = group->groupCells();
  ASSERT_FALSE(cells.empty());
  // Finds the rectangle around the group, then the first cell in it that is not part of the group.
  // For a group of (2,3), (3,3) and (3,4) the rectangle covers rows 2 to 3 and columns 3 to 4, and
  // the scan stops at (2,4).
  int top = cells.front().first, bottom = top, left = cells.front().second, right = left;
  for (const auto& [row, column] : cells) {
    top = std::min(top, row), bottom = std::max(bottom, row);
    left = std::min(left, column), right = std::max(right, column);
  }
  std::optional<std::pair<int, int>> inside;
  for (int row = top; row <= bottom && !inside; ++row) {
    for (int column = left; column <= right && !inside; ++column) {
      if (std::find(cells.begin(), cells.end(), std::pair{row, column}) == cells.end()) inside = {row, column};
    }
  }
  // Depends on the fixture board and its seed. If either changes and the first group fills its
  // rectangle, the test stops here without having tested the mask.
  ASSERT_TRUE(inside.has_value()) << "this seed's first group is not a rectangle";
  const auto point = t.level().session().CellScreenPoint(inside->first, inside->second);
  ASSERT_TRUE(point.has_value());
  const int moves = t.Moves();
  engine::Input::InjectPointer({engine::PointerPhase::Press, point->x, point->y, 0});
  t.level().StepFrames(1);
  EXPECT_TRUE(Configuration::instance->touchIsSwallowed) << "the cell beside the group is masked";
  engine::Input::InjectPointer({engine::PointerPhase::Release, point->x, point->y, 0});
  // Runs on after the release, so that a move started by a leaked press would have time to lower
  // the count.
  t.level().RunFor(1.0);
  EXPECT_EQ(t.Moves(), moves);
  EXPECT_EQ(t.Shown(), Names{"Level 1 Step 2"});
}

TEST(HelpTest, LevelsWithoutATutorialOrAlreadyCompletedShowNothingAndRunHints) {
  struct Case {
    int stage;
    int opened;
  };
  // Stages 8 and 14 have no tutorial even for a new player. Stage 2 is opened by a player already
  // at level 3, so it counts as completed.
  for (const Case c : {Case{8, 1}, Case{14, 1}, Case{2, 3}}) {
    SCOPED_TRACE("level " + std::to_string(c.stage) + ", opened " + std::to_string(c.opened));
    TutorialLevel t(c.stage, c.opened);
    ASSERT_TRUE(t.level().WaitForTouch());
    EXPECT_TRUE(t.RunUntil([] { return !itemGrid::instance->hintItems.empty(); })) << "the hint routine runs";
    EXPECT_FALSE(t.help().help);
    EXPECT_EQ(t.help().step, 0);
    EXPECT_FALSE(t.help().gameObject()->activeSelf());
    EXPECT_TRUE(t.Shown().empty());
  }
}

TEST(HelpTest, LevelSevenFollowsTheBoosterBarFromItsButtonToTheBoostersUse) {
  TutorialLevel t(7);
  ASSERT_TRUE(t.RunUntilStep(1));
  EXPECT_EQ(t.Shown(), Names{"Level 7 Step 1"});
  HelpPopup* first = TutorialLevel::Overlay("Level 7 Step 1");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->OpeningOnScreen().has_value()) << "the overlay opens over the new booster's button";

  // The bar's press of the single booster: Hide, then the second step.
  t.help().Hide();
  ASSERT_EQ(t.help().step, 1);
  ASSERT_NE(t.help().ShowOverlay(Configuration::Level7Step2(), 2), nullptr);
  EXPECT_EQ(t.Shown(), Names{"Level 7 Step 2"});
  EXPECT_TRUE(t.help().help);

  // The booster used on the board.
  t.help().Hide();
  EXPECT_FALSE(t.help().help);
  EXPECT_EQ(t.help().step, 0);
  EXPECT_TRUE(t.RunUntil([] { return !itemGrid::instance->hintItems.empty(); })) << "the hint routine runs";
}

TEST(HelpTest, ShowOnMapOpensTheBeginStepOnTheMapsLevelsOnlyOnce) {
  struct Case {
    int stage;
    int opened;
    Names shown;
  };
  // The begin step needs a level that has one and is the player's highest: 10 with 10 opened shows
  // it, 10 with 11 opened is already passed, and 11 has none.
  for (const Case& c : {Case{10, 10, {"Level 10 Begin Step 1"}}, Case{20, 20, {"Level 20 Begin Step 1"}},
                        Case{10, 11, {}}, Case{11, 11, {}}}) {
    SCOPED_TRACE("level " + std::to_string(c.stage) + ", opened " + std::to_string(c.opened));
    TutorialLevel t(c.stage, c.opened);
    t.level().StepFrames(2);
    Help& help = t.help();
    // As the map's level dialog does, on its own Help.
    help.onMap = true;
    // A level without a running tutorial leaves Help inactive, so the state ShowOnMap starts from
    // is set by hand.
    help.gameObject()->SetActive(true);
    help.help = true;
    help.step = 0;
    help.ShowOnMap();
    // The repeated call must change nothing: still one overlay name, and step 1 rather than 2.
    help.ShowOnMap();
    EXPECT_EQ(t.Shown(), c.shown);
    EXPECT_EQ(help.step, c.shown.empty() ? 0 : 1);
  }
}

TEST(HelpTest, EveryOverlayOfTheCatalogueReadsAndIsNamedWithSpacedWordsAndNumbers) {
  int overlays = 0;
  for (const CatalogueEntry& entry : Configuration::TemplateCatalogue()) {
    // The catalogue also lists templates that are not help overlays; only paths under this prefix
    // are read and counted.
    if (!entry.path.starts_with("Prefabs/Play/Help/")) continue;
    ++overlays;
    const engine::TextResource file = engine::Resources::LoadText(HelpOverlayResource(entry.path));
    ASSERT_TRUE(file) << entry.path << ": " << file.error;
    const auto read = ReadHelpOverlay(*file.text);
    // The message is evaluated only when the check fails, and then `read` holds the error string,
    // so std::get cannot throw on a good overlay.
    EXPECT_TRUE(std::holds_alternative<HelpOverlay>(read))
        << entry.path << ": " << std::get<std::string>(read);
  }
  // Guards the loop itself: if the prefix stopped matching, no file would be read and the checks
  // above would pass unnoticed. Adding or removing an overlay means changing this number.
  EXPECT_EQ(overlays, 37);
  // Spaces go between words and numbers, so Level3Step4 becomes "Level 3 Step 4". Shown() and
  // Overlay() work with names in this form.
  EXPECT_EQ(HelpOverlayInstanceName("Prefabs/Play/Help/Level3Step4"), "Level 3 Step 4");
  EXPECT_EQ(HelpOverlayInstanceName("Prefabs/Play/Help/Level20BeginStep1"), "Level 20 Begin Step 1");
}

TEST(HelpTest, AnOverlayFileIsRefusedNamingWhatIsWrong) {
  // Each text is paired with a fragment its error must contain, not the full message, so the
  // wording around the fragment may change.
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {R"({"mask": true})", "'text'"},
      {R"({"text": "x", "colour": 1})", "unknown member 'colour'"},
      {R"({"text": "x", "opening": {"cells": [[1]]}})", "[row, column]"},
      {R"({"text": "x", "opening": {"cells": [[1, -1]]}})", "whole numbers"},
      {R"({"text": "x", "arrow": true})", "'arrow' needs an 'opening'"},
      {R"({"text": "x", "until": "next"})", "'next' is not set"},
      {R"({"text": "x", "mask": false, "until": "tap"})", "no mask"},
      {R"({"text": "x", "pointing": "north"})", "'pointing' must be one of"},
      {R"({"text": "x", "text": "y"})", "DUPLICATE_MEMBER"},
  };
  for (const auto& c : cases) {
    const auto read = ReadHelpOverlay(c.text);
    // The result holds either an overlay or an error string. This has to be asserted before the
    // std::get below, which throws if an overlay was read.
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.text;
    EXPECT_NE(std::get<std::string>(read).find(c.says), std::string::npos) << std::get<std::string>(read);
  }
}

TEST(HelpTest, TheOverlaysStepBackWhileADialogIsOpenAndReturnWhenItCloses) {
  TutorialLevel t(1);
  ASSERT_TRUE(t.RunUntilStep(1));
  // The overlays step back by switching off the canvas on Help's own object, which leaves the
  // tutorial's state alone.
  const auto* canvas = t.help().GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->enabled());

  engine::GameObject* openerObject = engine::GameObject::Create("Settings Opener");
  auto* opener = openerObject->AddComponent<PopupOpener>();
  opener->popupTemplate = std::string(kSettingsPopup);
  t.level().StepFrames(1);
  engine::GameObject* dialog = opener->OpenPopup();
  ASSERT_NE(dialog, nullptr);
  t.level().StepFrames(2);
  EXPECT_FALSE(canvas->enabled()) << "the dialog is drawn above the tutorial";

  dialog->GetComponent<Popup>()->Close();
  t.level().StepFrames(2);
  EXPECT_TRUE(canvas->enabled());
  // The same step is back once the dialog closes: the tutorial neither moved on nor lost its
  // overlay while hidden.
  EXPECT_EQ(t.Shown(), Names{"Level 1 Step 1"});
}

}  // namespace
}  // namespace game
