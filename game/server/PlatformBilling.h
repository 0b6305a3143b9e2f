#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "game/server/BillingProductDefinition.h"
#include "game/server/PlatformPurchaseRecord.h"

namespace game {

// The store as the server channel's purchases see it. Every callback runs once, on the
// main thread. The client never acknowledges or consumes a purchase: the server does.
class IPlatformBilling {
 public:
  using InitializeCallback = std::function<void(bool success, const std::string& message)>;
  using PurchaseCallback = std::function<void(const PlatformPurchaseResult&)>;
  using RestoreCallback = std::function<void(const std::vector<PlatformPurchaseRecord>&)>;

  virtual ~IPlatformBilling() = default;
  [[nodiscard]] virtual bool IsAvailable() const = 0;
  // Product details are loaded.
  [[nodiscard]] virtual bool IsReady() const = 0;
  virtual void Initialize(engine::Component& runner, const BillingProductCatalog& products,
                          InitializeCallback callback) = 0;
  // "" when unknown.
  [[nodiscard]] virtual std::string GetLocalizedPrice(std::string_view productId) const = 0;
  virtual void Purchase(engine::Component& runner, const BillingProductDefinition& definition,
                        std::string_view obfuscatedAccountId, PurchaseCallback callback) = 0;
  virtual void RestorePurchases(engine::Component& runner, RestoreCallback callback) = 0;
};

}  // namespace game
