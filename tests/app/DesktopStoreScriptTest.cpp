// The desktop store stand-in's settings: what it sells and how it signs its receipts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "app/ServerChannelStart.h"
#include "engine/json/StrictJson.h"
#include "engine/resources/Resources.h"
#include "platform/billing/GooglePlayBillingStandIn.h"
#include "tests/engine/storage/TemporaryFolder.h"
#include "tools/gameserver/DevTokens.h"

namespace {

// Sets the store key variable for one test and removes it afterwards.
class StoreKeySetting {
 public:
  // The final 1 replaces any value already in the environment, so a developer's own setting cannot
  // leak into the test.
  explicit StoreKeySetting(const std::string& path) { ::setenv(app::kStoreKeyFileVariable, path.c_str(), 1); }
  ~StoreKeySetting() { ::unsetenv(app::kStoreKeyFileVariable); }
  // A copy would unset the variable when it was destroyed, while the original was still meant to
  // hold it.
  StoreKeySetting(const StoreKeySetting&) = delete;
  StoreKeySetting& operator=(const StoreKeySetting&) = delete;
};

TEST(DesktopStoreScript, SellsTheShopsProductsWithReceiptsTheGameServerVerifies) {
  testing_support::TemporaryFolder folder;
  const auto keyFile = folder / "store.key";
  std::ofstream(keyFile) << "desktop-store-key\n";
  // The variable has to be set before the script is made, since making it is what picks up the
  // key.
  StoreKeySetting setting(keyFile.string());

  const auto script = app::MakeDesktopStoreScript();
  const engine::TextResource catalogue = engine::Resources::LoadText("Config/RechargeProductCatalog");
  ASSERT_TRUE(catalogue) << catalogue.error;
  const engine::Json products = engine::ReadObject(*catalogue.text);
  // Walks the shop's own catalogue, so a product added there without a price in the desktop store
  // fails here by name.
  for (const engine::Json& product : engine::RequireArray(products, "products")) {
    const std::string& productId = engine::RequireString(product, "ProductId");
    EXPECT_TRUE(script->prices.contains(productId)) << "the shop's " << productId << " is not for sale";
  }
  // The minting function is empty when no key is configured, and calling it then would throw.
  ASSERT_TRUE(script->mintToken);
  const std::string token = script->mintToken("com.vantaro.coins.slot2", "GPA.0001");
  EXPECT_TRUE(gameserver::VerifyDevStoreReceipt(token, "com.vantaro.coins.slot2", "GPA.0001", "desktop-store-key"))
      << "signed with the key of the file, its line break ignored";
}

TEST(DesktopStoreScript, WithoutTheKeySettingTokensAreUnsignedAndAnUnreadableKeyFileIsRefused) {
  // Relies on the variable being unset, which the setting's destructor ensures after the test
  // above.
  EXPECT_FALSE(app::MakeDesktopStoreScript()->mintToken);
  testing_support::TemporaryFolder folder;
  // The folder exists but the file does not: a key that is configured but unreadable throws
  // instead of falling back to unsigned tokens.
  StoreKeySetting setting((folder / "missing.key").string());
  EXPECT_THROW((void)app::MakeDesktopStoreScript(), std::runtime_error);
}

}  // namespace
