/*
 * Tests the refill purchase without a scene, on a LifeState and a CoreData kept in a test folder.
 * Open works out the texts and the price from the missing lives, and RecoveryButtonClick then
 * either pays and fills the bar or returns the reason for refusing.
 */
#include "game/player/lives/LifeRefillOffer.h"

#include <gtest/gtest.h>

#include "tests/game/player/lives/LifeTestSupport.h"

namespace {

using game::FloatingTextManager;
using game::LifeRefillOffer;

class LifeRefillOfferTest : public testing_support::LifeTest {
 protected:
  void SetUp() override {
    LifeTest::SetUp();
    data = NewData();
  }
  std::unique_ptr<game::CoreData> data;
};

TEST_F(LifeRefillOfferTest, ExactlyEnoughCoinsLeaveZeroCoinsAndAFullBar) {
  lives->life = 2;
  lives->timer = 500.0f;
  data->playerCoin = 60;
  game::LifeCountdown bar(*lives);
  // Set by hand so that the refill has a running countdown to stop.
  bar.runTimer = true;
  LifeRefillOffer offer(*lives, *data);
  offer.Open();
  EXPECT_EQ(offer.lifeRemain, "Life: 2/5");
  // Three missing lives at 20 coins each.
  EXPECT_EQ(offer.cost, 60);
  EXPECT_EQ(offer.recoveryCost, "60");
  EXPECT_TRUE(offer.showRefillButton);
  EXPECT_EQ(offer.RecoveryButtonClick(&bar), LifeRefillOffer::Outcome::Refilled);
  EXPECT_EQ(data->playerCoin, 0);
  EXPECT_EQ(lives->life, 5);
  EXPECT_EQ(lives->timer, 0.0f);
  EXPECT_EQ(bar.lifeText, "5");
  EXPECT_FALSE(bar.runTimer);
  // A second CoreData loads from disk, so the zero must have been saved.
  auto reloaded = NewData();
  ASSERT_TRUE(reloaded->LoadGameData());
  EXPECT_EQ(reloaded->playerCoin, 0);
  EXPECT_EQ(Reopened()->GetInt("string_life"), 5);
}

TEST_F(LifeRefillOfferTest, OneCoinShortChangesNothing) {
  lives->life = 2;
  data->playerCoin = 59;
  LifeRefillOffer offer(*lives, *data);
  offer.Open();
  EXPECT_EQ(offer.RecoveryButtonClick(nullptr), LifeRefillOffer::Outcome::NotEnoughCoins);
  EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>{"Not enough coins!"});
  EXPECT_EQ(data->playerCoin, 59);
  EXPECT_EQ(lives->life, 2);
  // The coins above were set in memory only, so a file here could only come from the refused
  // purchase.
  EXPECT_FALSE(std::filesystem::exists(folder / "items.dat"));
}

TEST_F(LifeRefillOfferTest, FullBarHidesTheOffer) {
  lives->life = 5;
  LifeRefillOffer offer(*lives, *data);
  offer.Open();
  EXPECT_EQ(offer.lifeRemain, "Life: 5/5");
  EXPECT_FALSE(offer.showRefillButton);
  EXPECT_EQ(offer.RecoveryButtonClick(nullptr), LifeRefillOffer::Outcome::AlreadyFull);
}

}  // namespace
