/*
 * Checks how a shop price gets from the tunables to the screen. RechargeData formats a price,
 * finds it by slot and shows or hides a label; RechargeCtrl first asks the catalogue which slot's
 * price a product uses, then takes that slot's text. The tests set prices directly in the
 * configuration, and UseCatalogue can replace the shipped catalogue with one written to the test's
 * folder. The catalogue is shared, so TearDown must load the shipped one again.
 */
#include "game/direct/RechargeData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/direct/RechargeCtrl.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace game {
namespace {

TEST(RechargeDataTest, PricesShowTwoDecimalsAfterTheDollarAndNothingWhenThereIsNoPrice) {
  const struct {
    float price;
    const char* text;
  } cases[] = {
      {4.5f, "$4.50"},  {4.99f, "$4.99"}, {0.99f, "$0.99"}, {99.99f, "$99.99"}, {1234.0f, "$1234.00"},
      {0.001f, "$0.00"}, {0.0f, ""},      {-0.0f, ""},      {-1.0f, ""},
      {std::numeric_limits<float>::infinity(), ""},          {std::nanf(""), ""},
  };
  // Any finite price above zero gets a text, even 0.001, which rounds to "$0.00". Zero of either
  // sign, negative, infinite and NaN prices give an empty text, and 1234 gets no thousands
  // separator.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    EXPECT_EQ(RechargeData::FormatLocalPrice(c.price), c.text);
  }
}

// The shipped tunables and catalogue, with the catalogue swapped for one of the test's
// own where a case needs it.
class RechargePriceTest : public testing_support::PlayerSceneTest {
 protected:
  void SetUp() override {
    PlayerSceneTest::SetUp();
    StartRuntime();
    // Has to be read before UseCatalogue moves the root, since TearDown goes back to this value.
    originalRoot = engine::Resources::Root();
  }
  void TearDown() override {
    // The root goes back first, because Reload reads from whatever root is set at that moment.
    engine::Resources::SetRoot(originalRoot);
    (void)RechargeProductCatalog::Reload();
    PlayerSceneTest::TearDown();
  }
  void UseCatalogue(const std::string& text) {
    const auto root = folder.Path() / "resources";
    std::filesystem::create_directories(root / "Config");
    // The temporary stream closes at the end of this statement, so the text is fully written
    // before Reload opens the file.
    std::ofstream(root / "Config" / "RechargeProductCatalog.json") << text;
    engine::Resources::SetRoot(root.string());
    ASSERT_TRUE(RechargeProductCatalog::Reload().IsValid()) << RechargeProductCatalog::Instance().LoadError();
  }

  std::string originalRoot;
};

TEST_F(RechargePriceTest, SlotPricesComeFromTheTunablesAndOtherSlotsHaveNone) {
  Config().product3Price = 4.5f;
  Config().product8Price = 0.0f;
  EXPECT_EQ(RechargeData::GetFixedPriceTextBySlot(3), "$4.50");
  EXPECT_EQ(RechargeData::GetFixedPriceTextBySlot(8), "");
  // Slots run from 1 to 8; 0 and 9 lie just outside and give a zero price and zero coins instead
  // of an error.
  EXPECT_EQ(RechargeData::GetPriceBySlot(0), 0.0f);
  EXPECT_EQ(RechargeData::GetPriceBySlot(9), 0.0f);
  Config().product3Coin = 650;
  EXPECT_EQ(CoinsOfShopSlot(3), 650);
  EXPECT_EQ(CoinsOfShopSlot(9), 0);
}

TEST_F(RechargePriceTest, ALabelShowsItsSlotsPriceAndIsHiddenWithoutOne) {
  Config().product2Price = 1.99f;
  Config().product5Price = 0.0f;
  auto* label = engine::GameObject::Create("Cost")->AddComponent<engine::Text>();
  RechargeData::SetFixedPriceLabel(label, 2);
  EXPECT_EQ(label->text, "$1.99");
  EXPECT_TRUE(label->gameObject()->activeSelf());
  RechargeData::SetFixedPriceLabel(label, 5);
  EXPECT_EQ(label->text, "");
  EXPECT_FALSE(label->gameObject()->activeSelf());
  // The label was hidden by the slot without a price, so setting a price has to activate its
  // object again and not just change the text.
  RechargeData::SetFixedPriceLabel(label, 2);
  EXPECT_TRUE(label->gameObject()->activeSelf());
  // A null label is accepted and ignored.
  RechargeData::SetFixedPriceLabel(nullptr, 2);
}

TEST_F(RechargePriceTest, AShownPriceIsThatOfTheProductsFallbackSlot) {
  Config().product1Price = 0.99f;
  Config().product6Price = 29.99f;
  // The only product sits in slot 1 but names slot 6 for its price, so slot 1 must show 29.99 and
  // not its own 0.99.
  UseCatalogue(
      "{\"products\":[{\"Key\":\"k\",\"RechargeType\":0,\"SlotId\":1,\"ProductId\":\"p\",\"ProductKind\":0,"
      "\"RewardKey\":\"coins\",\"Enabled\":true,\"SortOrder\":0,\"FallbackPriceSlot\":6}]}");
  RechargeCtrl& ctrl = RechargeCtrl::Instance();
  EXPECT_EQ(ctrl.GetShowPrice(RechargeType::Normal, 1), "$29.99");
  EXPECT_EQ(ctrl.GetFixedShowPrice(RechargeType::Normal, 1), "$29.99");
  // A slot with no product shows its own price.
  Config().product2Price = 1.99f;
  EXPECT_EQ(ctrl.GetFixedShowPrice(RechargeType::Normal, 2), "$1.99");
  // The product belongs to the normal shop, so the same slot number under another type finds no
  // product and falls back to product1Price.
  EXPECT_EQ(ctrl.GetFixedShowPrice(RechargeType::SpecialOffer, 1), "$0.99");
  ASSERT_NE(ctrl.data(), nullptr);
  EXPECT_EQ(engine::GameObject::Find("RechargeCtrl"), ctrl.gameObject());
}

}  // namespace
}  // namespace game
