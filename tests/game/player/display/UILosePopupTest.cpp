/*
 * Checks what the lose popup's two purchases, more moves or skipping the level, do to coins,
 * board, saved progress and scene. OpenLose prepares the usual case: open a level, set prices and
 * coins, leave the board without moves, then open the popup. The tests then call the button
 * handlers directly and look at Data(), Config(), board() and the current Transition. Refused
 * purchases must leave all of these as they were, whether the coins are short, the save fails or
 * the board can never offer a move.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/transitions/Transition.h"
#include "game/player/display/UILosePopup.h"
#include "game/player/display/UITop.h"
#include "game/map/CoinShops.h"
#include "game/map/MapTemplates.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/lives/LifePopup.h"
#include "tests/game/player/display/DisplayTestSupport.h"

namespace game {
namespace {

class UILosePopupTest : public testing::DisplayTest {
 protected:
  // Sets its own prices, so the sums in the tests do not depend on the shipped configuration. It
  // has to run before the popup opens, because the popup shows the prices and the coins.
  void SetPrices(int coins) {
    Config().keepPlayingCost = 90;
    Config().skipLevelCost = 150;
    Data().SavePlayerCoin(coins);
    Data().SaveOpendedLevel(4);
  }
  // The board as its last move leaves it when the moves run out with a target open.
  static void RunOutOfMoves() {
    board()->moveLeft = 0;
    board()->state = GAME_STATE::OPENING_POPUP;
    board()->lockSwap = true;
  }
  UILosePopup *OpenLosePopup() {
    engine::GameObject *popup = Open(kLosePopup);
    engine->StepFrame();
    // Messages and sounds from opening the level and the popup are dropped here, so the tests
    // count just what a button causes.
    FloatingTextManager::ClearRecent();
    SFXManager::instance().ClearPlayed();
    return popup->GetComponent<UILosePopup>();
  }
  UILosePopup *OpenLose(int coins) {
    OpenLevel("easy_9x9", 1, 4);
    SetPrices(coins);
    RunOutOfMoves();
    return OpenLosePopup();
  }
};

TEST_F(UILosePopupTest, ShowsTheCoinsAndBothPrices) {
  UILosePopup *lose = OpenLose(500);
  ASSERT_NE(lose, nullptr);
  EXPECT_EQ(lose->coinText->text, "500");
  EXPECT_EQ(lose->keepCost->text, "90");
  EXPECT_EQ(lose->skipCost->text, "150");
}

TEST_F(UILosePopupTest, KeepPlayingBuysTenMovesWhateverTheLevelHadAndClosesThePopup) {
  UILosePopup *lose = OpenLose(500);
  // A Ref turns false once its object is destroyed, which is how the last check sees that the
  // popup has closed.
  engine::Ref<engine::GameObject> popup = lose->gameObject();
  // Set on purpose so that the check below can show that buying moves clears it; otherwise it
  // could be false all along.
  Config().touchIsSwallowed = true;
  lose->KeepButtonClick();
  EXPECT_EQ(Data().GetPlayerCoin(), 410);
  // The board had 0 moves left, so 10 is the whole purchase; the price is 500 - 90 = 410.
  EXPECT_EQ(board()->moveLeft, 10);
  EXPECT_EQ(board()->state, GAME_STATE::WAITING_USER_SWAP);
  EXPECT_FALSE(board()->lockSwap);
  EXPECT_EQ(engine::GameObject::Find("TopBar")->GetComponent<UITop>()->movesText->text, "10");
  EXPECT_FALSE(Config().touchIsSwallowed);
  EXPECT_EQ(SFXManager::instance().CountPlayed("CoinPayAudio"), 1);
  StepSeconds(0.6);
  EXPECT_FALSE(popup);
}

TEST_F(UILosePopupTest, SkipSavesTheLevelAndOpensTheNextOnTheMap) {
  UILosePopup *lose = OpenLose(500);
  lose->SkipButtonClick();
  EXPECT_EQ(Data().GetPlayerCoin(), 350);
  // SetPrices saved level 4 as the one reached, so skipping it saves 5 and asks the map to open 5.
  EXPECT_EQ(Data().GetOpendedLevel(), 5);
  EXPECT_EQ(Config().autoPopup, 5);
  ASSERT_NE(Transition::Current(), nullptr);
  EXPECT_EQ(Transition::Current()->sceneName(), kMapSceneName);
}

TEST_F(UILosePopupTest, WithoutTheCoinsNothingChanges) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keep playing" : "skip");
    // One coin below each price: 89 against 90 and 149 against 150.
    UILosePopup *lose = OpenLose(keep ? 89 : 149);
    if (keep) {
      lose->KeepButtonClick();
    } else {
      lose->SkipButtonClick();
    }
    EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>{"Not enough coins!"});
    EXPECT_EQ(Data().GetPlayerCoin(), keep ? 89 : 149);
    EXPECT_EQ(board()->moveLeft, 0);
    EXPECT_EQ(board()->state, GAME_STATE::OPENING_POPUP);
    EXPECT_EQ(Data().GetOpendedLevel(), 4);
    EXPECT_EQ(Config().autoPopup, 0);
    EXPECT_EQ(Transition::Current(), nullptr);
    EXPECT_EQ(SFXManager::instance().CountPlayed("CoinPayAudio"), 0);
    // The second round needs an untouched save and scene. The fixture is left set up after the
    // last round, because the framework calls TearDown once more itself.
    TearDown();
    SetUp();
  }
}

TEST_F(UILosePopupTest, KeepPlayingOnABoardLeftWithoutAPairReshufflesItIntoOneThatTakesATouch) {
  OpenLevel("no_moves", 1, 4);
  Config().showHint = false;  // the level start's hint check ends at once: no reshuffle yet
  ASSERT_TRUE(StepUntil([] { return board()->state == GAME_STATE::WAITING_USER_SWAP; }, 10.0));
  // The hint check has to be over before hints are switched on again, or the reshuffle could come
  // from the level start and not from the purchase.
  ASSERT_TRUE(StepUntil([] { return board()->checkHintCall == 0; }, 1.0));
  Config().showHint = true;
  SetPrices(500);
  RunOutOfMoves();
  OpenLosePopup()->KeepButtonClick();

  ASSERT_TRUE(StepUntil([] { return Opened(LevelPopup::NoMatches) == 1; }, 5.0)) << "no reshuffle";
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(board()->GetHintByColor()) << "the reshuffle leaves a pair";
  // GetHintByColor has filled hintItems, and its first piece gives a cell where a touch must work.
  const Node *cell = board()->hintItems.at(0)->node.get();
  EXPECT_TRUE(Touch(cell->i, cell->j));
  // Ten moves were bought and the touch used one.
  EXPECT_EQ(board()->moveLeft, 9);
  EXPECT_EQ(Data().GetPlayerCoin(), 410);
}

TEST_F(UILosePopupTest, KeepPlayingIsRefusedOnABoardThatCanNeverOfferAMove) {
  OpenLevel("stuck", 1, 4);
  SetPrices(500);
  // This board brings up the lose popup by itself, so RunOutOfMoves is not used, and the moves
  // left are read from the board instead of being taken as 0.
  ASSERT_TRUE(StepUntil([] { return Opened(LevelPopup::Lose) == 1; }, 10.0));
  engine::GameObject *popup = engine::GameObject::Find("LosePopup(Clone)");
  ASSERT_NE(popup, nullptr);
  const int moves = board()->moveLeft;
  popup->GetComponent<UILosePopup>()->KeepButtonClick();
  EXPECT_EQ(FloatingTextManager::RecentMessages().back(), UILosePopup::kNoMoveEver);
  EXPECT_EQ(Data().GetPlayerCoin(), 500);
  EXPECT_EQ(board()->moveLeft, moves);
  EXPECT_EQ(board()->state, GAME_STATE::OPENING_POPUP);
  StepSeconds(1.0);
  EXPECT_FALSE(popup->IsDestroyed());
}

TEST_F(UILosePopupTest, CoinsThatCannotBeSavedAreKeptAndNothingIsBought) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keep playing" : "skip");
    UILosePopup *lose = OpenLose(500);
    // The save folder is moved to a path below items.dat, where writing fails. This comes after
    // OpenLose, which still has to save the 500 coins.
    Data().SetStorageDirectory(folder / "items.dat" / "not-a-folder");
    if (keep) {
      lose->KeepButtonClick();
    } else {
      lose->SkipButtonClick();
    }
    EXPECT_EQ(FloatingTextManager::RecentMessages().back(), LifePopup::kSaveFailed);
    EXPECT_EQ(Data().GetPlayerCoin(), 500);
    EXPECT_EQ(lose->coinText->text, "500");
    EXPECT_EQ(board()->moveLeft, 0);
    EXPECT_EQ(board()->state, GAME_STATE::OPENING_POPUP);
    EXPECT_EQ(Data().GetOpendedLevel(), 4);
    EXPECT_EQ(Config().autoPopup, 0);
    EXPECT_EQ(Transition::Current(), nullptr);
    EXPECT_EQ(SFXManager::instance().CountPlayed("CoinPayAudio"), 0);
    // The same wait after which a successful purchase has closed the popup in the test above.
    StepSeconds(0.6);
    EXPECT_FALSE(lose->gameObject()->IsDestroyed()) << "the popup stays for another try";
    TearDown();
    SetUp();
  }
}

TEST_F(UILosePopupTest, ItsWalletOpensTheInLevelShopForAPlayerShortOfCoins) {
  // The shop popup is one of the map's templates, so these are registered before its button is
  // pressed.
  RegisterMapTemplates();
  UILosePopup *lose = OpenLose(40);
  engine::Transform *shopButton = lose->transform()->Find("Wallet/ShopButton");
  ASSERT_NE(shopButton, nullptr);
  shopButton->GetComponent<AnimatedButton>()->Press();
  // Covers the delay between press and click and leaves time for the shop to open.
  engine->RunFor(0.5);
  engine::GameObject *shop = engine::GameObject::Find("ShopPopupPlay(Clone)");
  ASSERT_NE(shop, nullptr);
  const auto *play = shop->GetComponent<UIShopPopupPlay>();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->coinAmount->text, "40");
  EXPECT_NE(shop->transform()->Find(std::string(UIShopPopupPlay::kPackagesPath) + "/Package 8"), nullptr);
}

}  // namespace
}  // namespace game
