// Purchases through the real bootstrap flow against a scripted host.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/direct/PaymentWaitingOverlay.h"
#include "game/direct/RechargeCtrl.h"
#include "tests/game/direct/DirectPurchaseFlowFixture.h"

namespace game {
namespace {

using testing_support::DirectPurchaseFlowTest;

constexpr std::string_view kSlot3 = "com.vantaro.coins.slot3";
constexpr std::string_view kPending = "Payment rewards are pending. Please try again later.";

// The whole course of a purchase: the shop starts it, the host reports the start and then the
// verified result. The second delivery has the same transaction key, so it is confirmed to the
// host again but adds no coins.
TEST_F(DirectPurchaseFlowTest, AVerifiedPurchaseDeliveredTwiceIsCreditedOnceAndConfirmedBothTimes) {
  DirectSdkBootstrapFlow& flow = Ready();
  Config().product3Coin = 600;
  const int before = Data().GetPlayerCoin();
  RechargeCtrl::BuyPackage(3);
  Post("PurchaseStarted", "{}");
  ASSERT_TRUE(flow.purchaseBusy);

  Post("PurchaseVerified", Verified("txn-1", kSlot3));
  EXPECT_EQ(Data().GetPlayerCoin(), before + 600);
  EXPECT_EQ(LastMessage(), "coin +600");
  EXPECT_FALSE(flow.purchaseBusy);
  EXPECT_EQ(PaymentWaitingOverlay::instance, nullptr);

  // Drops the text of the first credit, so that the emptiness check below concerns the second
  // delivery alone.
  FloatingTextManager::ClearRecent();
  Post("PurchaseVerified", Verified("txn-1", kSlot3));
  EXPECT_EQ(Data().GetPlayerCoin(), before + 600);
  EXPECT_TRUE(FloatingTextManager::RecentMessages().empty()) << "no second coin text";
  EXPECT_EQ(host.finished, (std::vector<std::pair<std::string, bool>>{{"txn-1", true}, {"txn-1", true}}));
  // The repeated delivery also requests a save, although it changes no coins.
  EXPECT_EQ(saveReasons, (std::vector<std::string>{"payment", "payment"}));
  EXPECT_EQ(Data().directPurchases.count("txn-1"), 1u);
}

TEST_F(DirectPurchaseFlowTest, APurchaseThatCannotBeCreditedIsConfirmedAsNotHandledAndLeftPending) {
  DirectSdkBootstrapFlow& flow = Ready();
  // Gives the "slot without coins" case its fault: the product is known but has nothing to credit.
  Config().product4Coin = 0;
  const int before = Data().GetPlayerCoin();
  // confirmedKey is what the host must get back: the key exactly as delivered, so a blank one
  // keeps its two spaces, and an empty string when the payload has none.
  const struct {
    const char* name;
    std::string payload;
    std::string confirmedKey;
  } cases[] = {
      {"other authority", Verified("txn-a", kSlot3, "SERVER_AUTHORITY"), "txn-a"},
      {"authority in other letters", Verified("txn-b", kSlot3, "direct_gamecenter"), "txn-b"},
      {"no authority", R"({"transactionKey":"txn-c","productId":"com.vantaro.coins.slot3"})", "txn-c"},
      {"blank key", Verified("  ", kSlot3), "  "},
      {"no key", R"({"productId":"com.vantaro.coins.slot3","authorityMode":"DIRECT_GAMECENTER"})", ""},
      {"unknown product", Verified("txn-d", "com.vantaro.unknown"), "txn-d"},
      {"slot without coins", Verified("txn-e", "com.vantaro.coins.slot4"), "txn-e"},
      {"host reward too large", Verified("txn-f", kSlot3, "DIRECT_GAMECENTER", R"({\"coins\":2147483647})"), "txn-f"},
  };
  // In the last case the host's reward is the largest 32-bit number, so adding the slot's coins
  // overflows. The purchase as a whole is then refused, unlike one with an unreadable host reward,
  // which still pays the slot's coins.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.finished.clear();
    // No purchase is started here, so the flag is set by hand; otherwise the check that it gets
    // cleared would pass without any work by the flow.
    flow.purchaseBusy = true;
    Post("PurchaseVerified", c.payload);
    EXPECT_EQ(host.finished, (std::vector<std::pair<std::string, bool>>{{c.confirmedKey, false}}));
    EXPECT_EQ(LastMessage(), kPending);
    EXPECT_FALSE(flow.purchaseBusy);
    EXPECT_EQ(Data().GetPlayerCoin(), before);
    EXPECT_TRUE(Data().directPurchases.empty());
  }
  // Nothing was credited in any of the cases, so no save may have been requested.
  EXPECT_TRUE(saveReasons.empty());
}

// The host keeps a purchase it was told is unfinished and delivers it at every start: a
// credited key redelivered under another authority must still be finished, not credited.
TEST_F(DirectPurchaseFlowTest, ACreditedPurchaseRedeliveredUnderAnotherAuthorityIsFinishedWithoutCredit) {
  DirectSdkBootstrapFlow& flow = Ready();
  Config().product3Coin = 600;
  const int before = Data().GetPlayerCoin();
  Post("PurchaseVerified", Verified("txn-1", kSlot3));
  ASSERT_EQ(Data().GetPlayerCoin(), before + 600);

  // None of these is accepted for a first credit. For a key that is already credited the answer to
  // the host must nevertheless be true, which means the recorded key has to count before the
  // authority does.
  for (const char* authority : {"SERVER_AUTHORITY", "direct_gamecenter", ""}) {
    SCOPED_TRACE(authority);
    // Each round has to show its own confirmation, so the earlier ones are removed first.
    host.finished.clear();
    FloatingTextManager::ClearRecent();
    flow.purchaseBusy = true;
    Post("PurchaseVerified", Verified("txn-1", kSlot3, authority));
    EXPECT_EQ(host.finished, (std::vector<std::pair<std::string, bool>>{{"txn-1", true}}));
    EXPECT_EQ(Data().GetPlayerCoin(), before + 600);
    EXPECT_TRUE(FloatingTextManager::RecentMessages().empty()) << "neither a coin text nor the pending text";
    EXPECT_FALSE(flow.purchaseBusy);
  }
}

TEST_F(DirectPurchaseFlowTest, TheHostsRewardIsCreditedOnTopOfTheSlotsCoins) {
  Ready();
  Config().product2Coin = 500;
  const int before = Data().GetPlayerCoin();
  const int rowBreakers = Data().rowBreaker;
  // The reward is JSON text inside a JSON string, so its quotes carry backslashes in the payload.
  Post("PurchaseVerified", Verified("txn-2", "com.vantaro.coins.slot2", "DIRECT_GAMECENTER",
                                    R"({\"coins\": 100, \"breaker3\": 2})"));
  EXPECT_EQ(Data().GetPlayerCoin(), before + 600);
  // "breaker3" stands for the row breaker.
  EXPECT_EQ(Data().rowBreaker, rowBreakers + 2);
  // The slot's 500 and the host's 100 are announced as one sum, not as two texts.
  EXPECT_EQ(LastMessage(), "coin +600");

  // A host reward that cannot be read costs the player only the host's extra.
  Post("PurchaseVerified", Verified("txn-3", "com.vantaro.coins.slot2", "DIRECT_GAMECENTER", "not json"));
  // The 600 from before plus the slot's 500; the unreadable extra adds nothing and the purchase is
  // still confirmed as handled.
  EXPECT_EQ(Data().GetPlayerCoin(), before + 1100);
  EXPECT_EQ(host.finished.back(), (std::pair<std::string, bool>{"txn-3", true}));
}

// The shipped catalogue with slot 5's product disabled since it was bought.
class DisabledProductTest : public DirectPurchaseFlowTest {
 protected:
  void SetUp() override {
    DirectPurchaseFlowTest::SetUp();
    // Remembered because SetRoot changes a setting that outlives this fixture.
    originalRoot = engine::Resources::Root();
    std::ifstream shipped(std::filesystem::path(originalRoot) / "Config" / "RechargeProductCatalog.json");
    std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    // Has to match the shipped file character for character, spaces included.
    const std::string slot5 = R"("ProductId": "com.vantaro.coins.slot5", "ProductKind": 0, "RewardKey": "coins_slot5", "Enabled": true)";
    const auto at = text.find(slot5);
    // Stops the set-up if the entry's wording has changed, rather than letting the test run with
    // the product still enabled.
    ASSERT_NE(at, std::string::npos);
    // Cuts the four characters of "true" off the end of the matched text and puts "false" in their
    // place.
    text.replace(at, slot5.size(), std::string(slot5.substr(0, slot5.size() - 4)) + "false");
    const auto root = folder.Path() / "resources";
    std::filesystem::create_directories(root / "Config");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the catalogue is reloaded from it. The edit goes into the test's own folder and leaves the
    // shipped file alone.
    std::ofstream(root / "Config" / "RechargeProductCatalog.json") << text;
    engine::Resources::SetRoot(root.string());
    ASSERT_TRUE(RechargeProductCatalog::Reload().IsValid());
  }
  void TearDown() override {
    // The root goes back before the reload, so that the catalogue is read from the shipped file
    // again and later tests do not see the disabled product.
    engine::Resources::SetRoot(originalRoot);
    (void)RechargeProductCatalog::Reload();
    DirectPurchaseFlowTest::TearDown();
  }
  std::string originalRoot;
};

// Enabled governs selling only. The shop no longer finds slot 5 and starts nothing, but a purchase
// the host delivers for it is credited with its 2800 coins and confirmed.
TEST_F(DisabledProductTest, ADisabledProductIsNoLongerSoldButItsPurchaseIsStillCredited) {
  Ready();
  Config().product5Coin = 2800;
  const int before = Data().GetPlayerCoin();
  engine::log::Capture log;
  RechargeCtrl::BuyPackage(5);
  EXPECT_TRUE(log.Contains("RechargeCtrl: product definition not found. rechargeType=Normal slotId=5"));
  EXPECT_TRUE(host.started.empty());

  Post("PurchaseVerified", Verified("txn-5", "com.vantaro.coins.slot5"));
  EXPECT_EQ(Data().GetPlayerCoin(), before + 2800);
  EXPECT_EQ(host.finished, (std::vector<std::pair<std::string, bool>>{{"txn-5", true}}));
}

TEST_F(DirectPurchaseFlowTest, AShopButtonStartsThePurchaseOfItsSlotOnlyWhilePaymentsCanBeUsed) {
  engine::log::Capture log;
  // Pressed before Ready has run, so the shop refuses without reaching the host.
  RechargeCtrl::BuyPackage(3);
  EXPECT_EQ(LastMessage(), "Purchase failed. Please try again") << "not ready yet";
  EXPECT_TRUE(log.Contains("RechargeCtrl: payments not ready or productId missing. key=coins_slot3"));

  DirectSdkBootstrapFlow& flow = Ready();
  // The flow is ready now, and the host's own answer alone keeps the purchase from starting.
  host.canUsePayments = false;
  RechargeCtrl::BuyPackage(3);
  EXPECT_TRUE(host.started.empty());

  host.canUsePayments = true;
  const int before = Data().GetPlayerCoin();
  RechargeCtrl::BuyPackage(3);
  EXPECT_EQ(host.started, (std::vector<std::string>{std::string(kSlot3)}));
  EXPECT_TRUE(flow.purchaseBusy);
  EXPECT_TRUE(log.Contains("RechargeCtrl: recharge clicked. rechargeType=Normal slotId=3 key=coins_slot3 "
                           "productId=com.vantaro.coins.slot3 canUsePayments=True"));
  EXPECT_EQ(Data().GetPlayerCoin(), before) << "the fallback grant never runs on this channel";

  // A second purchase is refused while one runs, by the shop and by the flow itself.
  RechargeCtrl::BuyPackage(3);
  EXPECT_EQ(LastMessage(), "Purchase failed. Please try again");
  // Goes past the shop straight to the flow, which has its own check and its own message for a
  // purchase already running.
  flow.StartPurchase(*RechargeProductCatalog::Instance().GetProduct(RechargeType::Normal, 3));
  EXPECT_EQ(LastMessage(), "Payments are unavailable. Please try again later.");
  // Still the one purchase from above; neither refused attempt reached the host.
  EXPECT_EQ(host.started.size(), 1u);

  // Ends the running purchase, so that the next attempt fails because the host throws and not
  // because the flow is busy.
  Post("PurchaseCanceled", "{}");
  host.throwOnStartPurchase = true;
  RechargeCtrl::BuyPackage(3);
  EXPECT_EQ(LastMessage(), "Payment could not be started. Please try again.");
  // A start that throws must release the flag again, or the shop would stay blocked with no
  // purchase running.
  EXPECT_FALSE(flow.purchaseBusy);
}

// Host events may arrive out of order. The last PurchaseStarted comes after the purchase was
// cancelled and finished; if it set the flag, no further event would be due to clear it.
TEST_F(DirectPurchaseFlowTest, AStartReportedAfterThePurchaseEndedDoesNotBlockTheNextOne) {
  engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
  DirectSdkBootstrapFlow& flow = Ready();
  RechargeCtrl::BuyPackage(3);
  Post("PurchaseStarted", "{}");
  EXPECT_NE(PaymentWaitingOverlay::instance, nullptr);
  Post("PurchaseCanceled", "{}");
  Post("PurchaseFinished", R"({"finalizationState":"FINALIZED"})");
  Post("PurchaseStarted", "{}");
  EXPECT_FALSE(flow.purchaseBusy);
  EXPECT_EQ(PaymentWaitingOverlay::instance, nullptr);
  EXPECT_TRUE(flow.CanUsePayments());
  // A new purchase reaching the host is the real proof that the late event left nothing behind.
  RechargeCtrl::BuyPackage(2);
  EXPECT_EQ(host.started.size(), 2u);
}

TEST_F(DirectPurchaseFlowTest, TheShopsBuyButtonsAndPriceLabelsAreBoundToTheCatalogue) {
  Ready();
  // Slot 1 gets a price of zero for the label check at the end, slot 2 an ordinary one.
  Config().product1Price = 0.0f;
  Config().product2Price = 1.99f;
  engine::GameObject* package = engine::GameObject::Create("Package 2");
  // The button is a child of the package object, while BindBuyButton is given the package and the
  // slot number.
  engine::GameObject* button = engine::GameObject::Create("Button 2", package);
  auto* press = button->AddComponent<engine::Button>();
  ShopPurchaseHandler::BindBuyButton(package, 2);
  // Invokes the click event directly, as a press would.
  press->onClick.Invoke();
  EXPECT_EQ(host.started, (std::vector<std::string>{"com.vantaro.coins.slot2"}));

  auto* label = engine::GameObject::Create("Cost")->AddComponent<engine::Text>();
  ShopPurchaseHandler::SetFixedPriceLabel(label, 2);
  EXPECT_EQ(label->text, "$1.99");
  // The same label is used again: with a price of zero its object is switched off instead of
  // showing an amount.
  ShopPurchaseHandler::SetFixedPriceLabel(label, 1);
  EXPECT_FALSE(label->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game
