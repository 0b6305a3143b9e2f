#pragma once

#include <map>
#include <string>

#include "game/server/PlatformBilling.h"

namespace game {

// A store for runs without one: every purchase succeeds at once with a fresh token, nothing
// is ever owned, and prices are empty.
class EditorBillingStub final : public IPlatformBilling {
 public:
  [[nodiscard]] bool IsAvailable() const override { return true; }
  [[nodiscard]] bool IsReady() const override { return ready; }
  void Initialize(engine::Component& runner, const BillingProductCatalog& products,
                  InitializeCallback callback) override;
  [[nodiscard]] std::string GetLocalizedPrice(std::string_view productId) const override;
  void Purchase(engine::Component& runner, const BillingProductDefinition& definition,
                std::string_view obfuscatedAccountId, PurchaseCallback callback) override;
  void RestorePurchases(engine::Component& runner, RestoreCallback callback) override;

 private:
  bool ready = false;
  std::map<std::string, std::string, std::less<>> prices;
};

}  // namespace game
