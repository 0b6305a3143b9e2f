/*
 * Drives the in-level boosters and the start boosters on a headless level, from button press to
 * saved count. Press arms a booster on the board, or opens the purchase dialog when none is owned;
 * a following Touch applies it to a cell. The armed type lives on the board and the owned counts
 * in the player's data, so tests read both to tell arming from spending. The board, the bar and
 * the tutorial are reached through static instances, so a test keeps one BoosterBoard alive at a
 * time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/Cage.h"
#include "game/boosters/BoosterKinds.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/display/PopupOpener.h"
#include "game/map/MapTemplates.h"
#include "game/map/UI_Booster.h"
#include "game/tutorial/Help.h"
#include "tests/game/boosters/BoosterBoard.h"

namespace game::testing {
namespace {

// Reads the file in binary mode, so line endings are not translated and two results can be
// compared byte for byte. A file that cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BoosterBarTest, ShowsTheButtonsOfTheLevelsReached) {
  struct Case {
    int stage;
    std::vector<BOOSTER_TYPE> shown;
  };
  // Stages below, between and at the levels that bring in boosters: none at 6, the first two at 12
  // and all five at 25.
  const Case cases[] = {
      {6, {}},
      {12, {BOOSTER_TYPE::SINGLE_BREAKER, BOOSTER_TYPE::ROW_BREAKER}},
      {25,
       {BOOSTER_TYPE::SINGLE_BREAKER, BOOSTER_TYPE::ROW_BREAKER, BOOSTER_TYPE::COLUMN_BREAKER,
        BOOSTER_TYPE::RAINBOW_BREAKER, BOOSTER_TYPE::OVEN_BREAKER}},
  };
  for (const Case& c : cases) {
    BoosterBoard game({.stage = c.stage});
    game.WaitForTouch();
    EXPECT_EQ(game.bar().ShownBoosters(), c.shown) << "level " << c.stage;
    for (const InLevelBoosterKind& kind : InLevelBoosterKinds()) {
      // Ties the bar to the table of kinds: a button can be pressed exactly when its shownFrom is
      // not above the stage, so at stage 12 the row breaker answers and the oven does not.
      const bool shown = kind.shownFrom <= c.stage;
      EXPECT_EQ(game.bar().PressablePoint(kind.type).has_value(), shown) << kind.name << " on level " << c.stage;
    }
  }
}

TEST(BoosterBarTest, TheBarCoversNoCellNorTheTopBarNorTheTargetPanel) {
  // Boards of 5 x 5, 7 x 7, 9 x 9 and 8 rows of 10 on the portrait screen.
  for (const char* fixture : {"../turn/last_move", "pieces", "../turn/full_9x9", "../turn/groups"}) {
    BoosterBoard game({.fixture = fixture});
    game.WaitForTouch();
    game.RunFor(0.3);
    const auto screenRect = [](const char* name) {
      return engine::GameObject::Find(name)->GetComponent<engine::RectTransform>()->ScreenRect();
    };
    const engine::PixelRect bar = screenRect("BoosterBar");
    const engine::PixelRect top = screenRect("TopBar");
    const engine::PixelRect panel = screenRect("TargetPanel");
    // Cell points are taken as cell centres, so half the distance between two rows reaches the
    // edge. With centres at 300 and 380 the half is 40 and the board's top edge lies at 260.
    const float cellHalf = (game.level().session().CellScreenPoint(1, 0)->y -
                            game.level().session().CellScreenPoint(0, 0)->y) * 0.5f;
    const float boardTop = game.level().session().CellScreenPoint(0, 0)->y - cellHalf;
    const float boardBottom = game.level().session().CellScreenPoint(game.board().RowCount() - 1, 0)->y + cellHalf;
    const float barTop = bar.y;
    const float barBottom = bar.y + bar.height;
    // Screen y grows downwards, so the bar is clear of the cells if it starts at or below the
    // board's bottom edge or ends at or above its top edge.
    EXPECT_TRUE(barTop >= boardBottom || barBottom <= boardTop) << fixture << ": the bar covers cells";
    EXPECT_GE(barTop, top.y + top.height) << fixture;
    EXPECT_LE(barBottom, panel.y) << fixture;
    EXPECT_GE(bar.height, 60.0f) << fixture << ": buttons too small to press";
  }
}

TEST(BoosterBarTest, ArmingLocksTheOtherButtonsAndASecondPressDisarmsWithTheCountKept) {
  BoosterBoard game;
  // Kept to show that arming costs nothing; the count drops only when the booster is used.
  const int owned = game.data().GetRowBreaker();
  ASSERT_TRUE(game.Press(BOOSTER_TYPE::ROW_BREAKER));
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::ROW_BREAKER);
  EXPECT_TRUE(game.bar().rowActive->activeSelf());
  for (BOOSTER_TYPE other : {BOOSTER_TYPE::SINGLE_BREAKER, BOOSTER_TYPE::COLUMN_BREAKER, BOOSTER_TYPE::RAINBOW_BREAKER,
                             BOOSTER_TYPE::OVEN_BREAKER}) {
    // Press returns false before it sends any pointer event when the button offers no pressable
    // point, so this tests the lock on the button itself.
    EXPECT_FALSE(game.Press(other)) << ToName(other) << " could be pressed";
  }
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::ROW_BREAKER);

  ASSERT_TRUE(game.Press(BOOSTER_TYPE::ROW_BREAKER));
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::NONE);
  EXPECT_FALSE(game.bar().rowActive->activeSelf());
  EXPECT_EQ(game.data().GetRowBreaker(), owned);
  // Disarming must also unlock the other buttons, and the oven stands for them here.
  EXPECT_TRUE(game.bar().PressablePoint(BOOSTER_TYPE::OVEN_BREAKER).has_value());
}

TEST(BoosterBarTest, APressStartsTheNextPassAtOneAndTheOvenAtZero) {
  for (const InLevelBoosterKind& kind : InLevelBoosterKinds()) {
    BoosterBoard game;
    game.WaitForTouch();
    // An arbitrary value other than 0 and 1, so a press that failed to set the counter would show.
    // This is the board's own counter, not the configuration's fall duration of the same name.
    game.board().dropTime = 7;
    ASSERT_TRUE(game.Press(kind.type));
    EXPECT_EQ(game.board().dropTime, kind.type == BOOSTER_TYPE::OVEN_BREAKER ? 0 : 1) << kind.name;
  }
}

TEST(BoosterBarTest, NoneOwnedOpensThePurchaseDialogAndABuyArmsIt) {
  BoosterBoard game({.player = [](CoreData& data) { data.SaveSingleBreaker(0); }});
  game.WaitForTouch();
  EXPECT_TRUE(game.bar().singlePlus->activeSelf());
  // Press reports that the button was pressed, not that a booster was armed, so it is true here
  // although the board stays unarmed.
  ASSERT_TRUE(game.Press(BOOSTER_TYPE::SINGLE_BREAKER));
  EXPECT_EQ(game.board().state, GAME_STATE::OPENING_POPUP);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::NONE);
  EXPECT_EQ(game.bar().singleBoosterPopup->openCount(), 1);
  EXPECT_EQ(game.bar().PurchaseDialogsOpened(), 1);
  EXPECT_NE(engine::GameObject::Find("SingleBoosterPopup(Clone)"), nullptr);

  // Reports a purchase to the bar directly, without working the dialog: true means a pack was
  // bought and 3 is the amount the button must then show.
  game.bar().PurchaseDialogClosed(BOOSTER_TYPE::SINGLE_BREAKER, true, 3);
  EXPECT_EQ(game.board().state, GAME_STATE::WAITING_USER_SWAP);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::SINGLE_BREAKER);
  EXPECT_EQ(game.bar().singleAmount->text, "3");
  EXPECT_FALSE(game.bar().singlePlus->activeSelf());
}

TEST(BoosterBarTest, AClosedDialogWithoutABuyGivesTheBoardBackUnarmed) {
  BoosterBoard game({.player = [](CoreData& data) { data.SaveOvenBreaker(0); }});
  ASSERT_TRUE(game.Press(BOOSTER_TYPE::OVEN_BREAKER));
  ASSERT_EQ(game.board().state, GAME_STATE::OPENING_POPUP);
  // The same report with false: the board must return to waiting for a touch, or the level would
  // hang in the popup state.
  game.bar().PurchaseDialogClosed(BOOSTER_TYPE::OVEN_BREAKER, false, 0);
  EXPECT_EQ(game.board().state, GAME_STATE::WAITING_USER_SWAP);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::NONE);
}

// The real purchase dialog on the board: a pack bought arms the booster at once, and
// closing without buying hands the board back unarmed; both leave the board taking touches.
TEST(BoosterBarTest, ThePurchaseDialogOnTheBoardBuysAndArmsOrClosesEmptyHanded) {
  // Done before the level opens, since the test needs the dialog to carry a working UI_Booster
  // component.
  RegisterMapTemplates();
  BoosterBoard game({.player = [](CoreData& data) {
    data.SaveSingleBreaker(0);
    data.SaveRowBreaker(0);
    data.SavePlayerCoin(1000);
  }});
  ASSERT_TRUE(game.Press(BOOSTER_TYPE::SINGLE_BREAKER));
  engine::GameObject* dialog = engine::GameObject::Find("SingleBoosterPopup(Clone)");
  ASSERT_NE(dialog, nullptr);
  auto* purchase = dialog->GetComponent<UI_Booster>();
  ASSERT_NE(purchase, nullptr);
  // Price and amount are read from the offer rather than written out, so the test still holds when
  // the shop's numbers change. The index matches the pack bought on the next line.
  const UI_Booster::Offer small = UI_Booster::OfferOf(BOOSTER_TYPE::SINGLE_BREAKER, 1);
  purchase->BuyButtonClick(1);
  // Gives the dialog time to close and report back to the bar before the board is read.
  game.RunFor(0.8);
  EXPECT_EQ(game.data().GetPlayerCoin(), 1000 - small.price);
  EXPECT_EQ(game.data().GetSingleBreaker(), small.amount);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::SINGLE_BREAKER);
  EXPECT_EQ(game.board().state, GAME_STATE::WAITING_USER_SWAP);
  EXPECT_EQ(game.bar().singleAmount->text, std::to_string(small.amount));
  EXPECT_TRUE(game.Touch(0, 0).accepted()) << "the bought booster is used at once";
  game.Settle();
  // One piece of the new pack has been spent by the touch above, so the purchase and the use both
  // reached the player's data.
  EXPECT_EQ(game.data().GetSingleBreaker(), small.amount - 1);

  // The row breaker was also set to zero, so this press opens its own dialog, which is closed
  // without buying.
  ASSERT_TRUE(game.Press(BOOSTER_TYPE::ROW_BREAKER));
  engine::GameObject* rowDialog = engine::GameObject::Find("RowBoosterPopup(Clone)");
  ASSERT_NE(rowDialog, nullptr);
  rowDialog->GetComponent<UI_Booster>()->CloseButtonClick();
  game.RunFor(0.8);
  EXPECT_EQ(game.board().state, GAME_STATE::WAITING_USER_SWAP);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::NONE);
  EXPECT_EQ(game.data().GetRowBreaker(), 0);
}

TEST(BoosterBarTest, OnABoostersLevelTheTutorialLeadsFromTheNewButtonToItsUseAndEnds) {
  struct Case {
    int stage;
    BOOSTER_TYPE type;
    // The tutorial's expected position among the bar's children, which follows the order in which
    // the boosters are introduced.
    int child;
  };
  for (const Case c : {Case{7, BOOSTER_TYPE::SINGLE_BREAKER, 0}, Case{12, BOOSTER_TYPE::ROW_BREAKER, 1},
                       Case{15, BOOSTER_TYPE::COLUMN_BREAKER, 2}, Case{18, BOOSTER_TYPE::RAINBOW_BREAKER, 3},
                       Case{25, BOOSTER_TYPE::OVEN_BREAKER, 4}}) {
    SCOPED_TRACE("level " + std::to_string(c.stage));
    const std::string level = "Level " + std::to_string(c.stage);
    // Not replayed, because a level the player has already passed does not run its tutorial.
    BoosterBoard game({.stage = c.stage, .replayed = false});
    game.WaitForTouch();
    ASSERT_NE(Help::instance, nullptr);
    const engine::Transform* tutorial = Help::instance->transform();
    EXPECT_EQ(tutorial->parent(), game.bar().transform());
    EXPECT_EQ(tutorial->GetSiblingIndex(), c.child);
    EXPECT_EQ(Help::instance->step, 1);
    EXPECT_EQ(Help::instance->ShownOverlayNames(), std::vector<std::string>{level + " Step 1"});
    // The first overlay points at the new booster's button; pressing it leads on.
    ASSERT_TRUE(game.Press(c.type));
    EXPECT_EQ(game.board().booster, c.type);
    EXPECT_EQ(Help::instance->step, 2);
    EXPECT_EQ(Help::instance->ShownOverlayNames(), std::vector<std::string>{level + " Step 2"});
    // The oven needs two cells, so its first touch only picks a piece and the tutorial has to stay
    // open until the second one. The other boosters finish with a single touch.
    if (c.type == BOOSTER_TYPE::OVEN_BREAKER) {
      EXPECT_TRUE(game.Touch(0, 0).accepted());
      EXPECT_TRUE(Help::instance->help) << "the first pick does not end it";
      EXPECT_TRUE(game.Touch(0, 2).accepted());
    } else {
      EXPECT_TRUE(game.Touch(0, 0).accepted());
    }
    game.RunFor(0.5);
    EXPECT_FALSE(Help::instance->help) << "using the booster ends the tutorial";
    EXPECT_FALSE(Help::instance->gameObject()->activeSelf());
  }
  // Stage 26 is not among the booster levels above, so the help object must not hang under the
  // booster bar there.
  BoosterBoard later({.stage = 26, .replayed = false});
  later.WaitForTouch();
  EXPECT_NE(Help::instance->transform()->parent(), later.bar().transform());
}

TEST(BoosterUseTest, UsingABoosterSpendsOneSavesItAndSpendsNoMove) {
  BoosterBoard game;
  const int moves = game.board().moveLeft;
  const int owned = game.data().GetSingleBreaker();
  ASSERT_TRUE(game.Press(BOOSTER_TYPE::SINGLE_BREAKER));
  const MoveResult result = game.Touch(0, 0);
  EXPECT_TRUE(result.accepted());
  EXPECT_EQ(result.booster, BoosterTouch::Used);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::NONE);
  EXPECT_EQ(game.data().GetSingleBreaker(), owned - 1);
  EXPECT_EQ(game.bar().singleAmount->text, std::to_string(owned - 1));
  // A second CoreData on the same folder reads what is on disk, which shows that the new count was
  // saved at the moment of use and not merely changed in memory.
  CoreData reread(game.level().dataFolder());
  (void)reread.LoadGameData();
  EXPECT_EQ(reread.GetSingleBreaker(), owned - 1);
  game.Settle();
  // Compared after settling, so a move charged late, at the end of the turn, would also be
  // noticed.
  EXPECT_EQ(game.board().moveLeft, moves);
  EXPECT_NE(game.At(0, 0), nullptr) << "the cell was refilled";
}

TEST(BoosterUseTest, UsedWithACountOfZeroNothingIsSaved) {
  BoosterBoard game({.player = [](CoreData& data) { data.SaveColumnBreaker(0); }});
  game.WaitForTouch();
  // Taken once the level is open, so that whatever it saves while opening is already in the file
  // and not mistaken for a save by the booster.
  const std::filesystem::path file = game.data().SaveFilePath();
  const std::string before = FileBytes(file);
  // Arms the booster without its button, because a press with none owned would open the purchase
  // dialog instead.
  game.bar().ActiveBooster(BOOSTER_TYPE::COLUMN_BREAKER);
  EXPECT_EQ(game.Touch(1, 1).booster, BoosterTouch::Used);
  // The count stops at zero instead of going to -1.
  EXPECT_EQ(game.data().GetColumnBreaker(), 0);
  EXPECT_EQ(FileBytes(file), before);
}

TEST(BoosterUseTest, RainbowIgnoresARocketThenClearsEveryBluePieceATenthApart) {
  BoosterBoard game;
  ASSERT_TRUE(game.Press(BOOSTER_TYPE::RAINBOW_BREAKER));
  const MoveResult rocket = game.Touch(0, 6);
  EXPECT_TRUE(rocket.accepted());
  // Accepted but ignored: the touch reached the board, yet the booster found no use for that cell.
  // It must stay armed and leave the board unlocked so the player can choose again.
  EXPECT_EQ(rocket.booster, BoosterTouch::Ignored);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::RAINBOW_BREAKER);
  EXPECT_FALSE(game.board().lockSwap);

  // Blue: the box touched, the rocket, the rock candy and another box, in board order.
  std::vector<engine::Ref<Item>> blue{game.At(0, 6), game.At(2, 0), game.At(4, 6), game.At(6, 3)};
  for (const auto& piece : blue) ASSERT_EQ(piece->color, 1);
  EXPECT_EQ(game.Touch(2, 0).booster, BoosterTouch::Used);
  // -1 marks a piece whose clearing has not been seen yet.
  std::vector<double> startedAt(blue.size(), -1.0);
  const double limit = engine::Time::time() + 5.0;
  while (engine::Time::time() < limit) {
    for (std::size_t k = 0; k < blue.size(); ++k) {
      // A reference that has become empty counts as started too, since the piece may vanish
      // between two looks. Only the first sighting is kept.
      if (startedAt[k] < 0.0 && (!blue[k] || blue[k]->destroying)) startedAt[k] = engine::Time::time();
    }
    game.level().StepFrames(1);
  }
  for (std::size_t k = 0; k < blue.size(); ++k) ASSERT_GE(startedAt[k], 0.0) << "blue piece " << k << " stayed";
  // The rocket fires its row when destroyed; the others follow the paced sequence.
  EXPECT_NEAR(startedAt[2] - startedAt[1], 0.1, 0.021);
  // The tolerance is a little over one frame, about 0.017 s at 60 frames a second, because start
  // times are sampled once a frame.
  EXPECT_NEAR(startedAt[3] - startedAt[2], 0.1, 0.021);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::NONE);
}

TEST(BoosterUseTest, SingleOnAColourConeClearsOneLevelColourAndTheCone) {
  BoosterBoard game;
  ASSERT_TRUE(game.Press(BOOSTER_TYPE::SINGLE_BREAKER));
  engine::Ref<Item> cone = game.At(5, 1);
  ASSERT_EQ(cone->type, ITEM_TYPE::ITEM_COLORCONE);
  EXPECT_EQ(game.Touch(5, 1).booster, BoosterTouch::Used);
  EXPECT_TRUE(!cone || cone->destroying);
  // The cone picks the colour itself, so the test reads it from the first piece in the list
  // instead of expecting a fixed one.
  ASSERT_FALSE(game.board().sameColorList.empty());
  const int color = game.board().sameColorList.front()->color;
  EXPECT_GE(color, 1);
  EXPECT_LE(color, 5) << "a colour the level draws";
  int onBoard = 0;
  for (const Item* piece : game.board().GetListItems()) onBoard += piece != nullptr && piece->color == color ? 1 : 0;
  // Counted without settling first, while the pieces are still on the board. Equal sizes mean that
  // no piece of the colour was missed and none was listed twice.
  EXPECT_EQ(static_cast<int>(game.board().sameColorList.size()), onBoard);
}

TEST(BoosterUseTest, RowBreaksTheLockLeavesItsPieceAndTheCollectibleAndTakesOneCellATenth) {
  BoosterBoard game;
  ASSERT_TRUE(game.Press(BOOSTER_TYPE::ROW_BREAKER));
  engine::Ref<Item> locked = game.At(3, 4);
  engine::Ref<Item> collectible = game.At(3, 2);
  engine::Ref<Item> first = game.At(3, 0);
  engine::Ref<Item> last = game.At(3, 6);
  ASSERT_TRUE(game.board().GetNode(3, 4)->cage);
  EXPECT_EQ(game.Touch(3, 3).booster, BoosterTouch::Used);
  EXPECT_TRUE(game.board().lockSwap);
  // The clearing starts at the left end of the row, not at the touched cell in column 3.
  EXPECT_TRUE(first->destroying);
  EXPECT_FALSE(last->destroying);
  // Column k is due k tenths of a second after column 0. At 0.55 s column 5 has had its turn at
  // 0.5 s, while column 6 waits for 0.6 s.
  game.RunFor(0.55);
  EXPECT_FALSE(last->destroying) << "the seventh cell comes 0.6 s after the first";
  game.Settle();
  EXPECT_FALSE(game.board().GetNode(3, 4)->cage);
  // The lock takes the hit for the piece inside it: the cage is gone, but the piece must still
  // exist and not be marked for destruction.
  ASSERT_TRUE(locked);
  EXPECT_FALSE(locked->destroying);
  EXPECT_TRUE(collectible);
  EXPECT_FALSE(game.board().lockSwap);
}

TEST(BoosterUseTest, OvenSwapsTwoFarPiecesInSwapTimeAndRefusesALockAndAToyMine) {
  BoosterBoard game;
  ASSERT_TRUE(game.Press(BOOSTER_TYPE::OVEN_BREAKER));
  // The locked cell and the toy mine. A refusal must not count as the first pick, or the next
  // touch would swap with it.
  for (auto [row, column] : {std::pair{3, 4}, std::pair{4, 3}}) {
    const MoveResult refused = game.Touch(row, column);
    EXPECT_TRUE(refused.accepted());
    EXPECT_EQ(refused.booster, BoosterTouch::Ignored) << row << "," << column;
    EXPECT_FALSE(game.board().ovenTouchItem);
  }
  engine::Ref<Item> a = game.At(0, 0);
  engine::Ref<Item> b = game.At(6, 6);
  // Read before any pick, so the check at the end also shows that picking and taking back cost
  // nothing.
  const int owned = game.data().GetOvenBreaker();
  EXPECT_EQ(game.Touch(0, 0).booster, BoosterTouch::Used);
  EXPECT_EQ(game.board().ovenTouchItem.get(), a.get());
  EXPECT_TRUE(game.board().GetNode(0, 0)->ovenActive);
  // Picking it again takes the pick back.
  EXPECT_EQ(game.Touch(0, 0).booster, BoosterTouch::Used);
  EXPECT_FALSE(game.board().ovenTouchItem);
  EXPECT_FALSE(game.board().GetNode(0, 0)->ovenActive);

  EXPECT_EQ(game.Touch(0, 0).booster, BoosterTouch::Used);
  game.level().StepFrames(2);
  const double swapTime = game.config().swapTime;
  EXPECT_EQ(game.Touch(6, 6).booster, BoosterTouch::Used);
  EXPECT_TRUE(game.board().lockSwap);
  // Halfway through the animation the grid must still hold the old arrangement.
  game.RunFor(swapTime * 0.5);
  EXPECT_EQ(game.At(0, 0), a.get()) << "exchanged in the model only when the move is done";
  // The second half plus a margin of 0.05 s, so the exchange has surely taken place.
  game.RunFor(swapTime * 0.5 + 0.05);
  EXPECT_EQ(game.At(0, 0), b.get());
  EXPECT_EQ(game.At(6, 6), a.get());
  // The link from piece to cell has to change along with the link from cell to piece, or later
  // moves would start from the wrong cell.
  EXPECT_EQ(a->node.get(), game.board().GetNode(6, 6));
  EXPECT_FALSE(game.board().GetNode(0, 0)->ovenActive);
  EXPECT_FALSE(game.board().GetNode(6, 6)->ovenActive);
  EXPECT_EQ(game.board().booster, BOOSTER_TYPE::NONE);
  // Two touches make one swap, and one swap costs one oven.
  EXPECT_EQ(game.data().GetOvenBreaker(), owned - 1);
  game.Settle();
  EXPECT_FALSE(a->destroying);
}

TEST(StartBoosterTest, ConeAndBombConvertTwoDifferentBoxesAndFiveMovesAddsItsMoves) {
  // One chained assignment turns on all three start boosters, so they have to share the same
  // opening board.
  BoosterBoard game({.adjust = [](Configuration& config) {
    config.beginFiveMoves = config.beginRainbow = config.beginBombBreaker = true;
  }});
  game.WaitForTouch();
  int cones = 0;
  int bombs = 0;
  for (const Item* piece : game.board().GetListItems()) {
    cones += piece != nullptr && piece->type == ITEM_TYPE::ITEM_COLORCONE ? 1 : 0;
    bombs += piece != nullptr && Item::IsBombBreaker(piece->type) ? 1 : 0;
  }
  // Two cones and one bomb together show that the boosters took different boxes; had they picked
  // the same one, a piece would be missing.
  EXPECT_EQ(cones, 2) << "the level's own cone and the start booster's";
  EXPECT_EQ(bombs, 1);
  EXPECT_EQ(game.board().moveLeft, 30 + game.config().plusMoves);
  // The request flags are cleared once handled, and the counts below fall to zero because the
  // boosters were really used.
  EXPECT_FALSE(game.config().beginRainbow);
  EXPECT_FALSE(game.config().beginBombBreaker);
  EXPECT_EQ(game.data().GetBeginFiveMoves(), 0);
  EXPECT_EQ(game.data().GetBeginRainbow(), 0);
  EXPECT_EQ(game.data().GetBeginBombBreaker(), 0);
}

TEST(StartBoosterTest, WithNoMovablePlainBoxConeAndBombStayInTheBag) {
  // The message log is static and outlives a level, so messages from earlier tests must be dropped
  // before this one compares the whole list.
  FloatingTextManager::ClearRecent();
  BoosterBoard game({.fixture = "no_boxes", .adjust = [](Configuration& config) {
                       config.beginRainbow = config.beginBombBreaker = true;
                     }});
  game.RunFor(1.0);
  // Nothing was placed, so the counts stay at 1, yet the requests are still cleared below: keeping
  // the booster does not mean trying again later in the level.
  EXPECT_EQ(game.data().GetBeginRainbow(), 1);
  EXPECT_EQ(game.data().GetBeginBombBreaker(), 1);
  EXPECT_FALSE(game.config().beginRainbow);
  EXPECT_FALSE(game.config().beginBombBreaker);
  const std::vector<std::string> told = FloatingTextManager::RecentMessages();
  // The whole list is compared, so the cone must be reported before the bomb, once each and with
  // no other message.
  EXPECT_EQ(told, (std::vector<std::string>{"No room for the colour cone: it stays in your bag",
                                            "No room for the bomb: it stays in your bag"}));
}

}  // namespace
}  // namespace game::testing
