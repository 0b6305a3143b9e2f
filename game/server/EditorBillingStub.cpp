/*
 * Answers the billing interface from memory, without any store behind it. Each operation calls its
 * callback before it returns, so callers must cope with the answer arriving inside their own call.
 */
#include "game/server/EditorBillingStub.h"

#include <chrono>
#include <ctime>

#include "engine/core/WallClock.h"
#include "engine/crypto/Guid.h"

namespace game {
namespace {

// .NET ticks (100 ns since 0001-01-01) of the local wall clock's instant, as the editor
// order ids have always carried them.
std::string LocalTicks() {
  // The offset from UTC is added to the instant, so the ticks read as local time: at UTC+8 that is
  // 28800 s, or 288,000,000,000 ticks. The division by 100 turns nanoseconds into ticks.
  constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
  const auto now = engine::WallClock::Now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = now.time_since_epoch() + std::chrono::seconds(local.tm_gmtoff);
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
  return std::to_string(kUnixEpochTicks + ticks);
}

}  // namespace

void EditorBillingStub::Initialize(engine::Component&, const BillingProductCatalog& products,
                                   InitializeCallback callback) {
  for (const BillingProductDefinition& product : products) prices[product.ProductId] = "";
  // Raised before the callback, so that code run from it already finds the stub ready.
  ready = true;
  if (callback) callback(true, "");
}

// Unknown products and registered ones alike give an empty text, so the result cannot tell them
// apart.
std::string EditorBillingStub::GetLocalizedPrice(std::string_view productId) const {
  auto found = prices.find(productId);
  return found == prices.end() ? "" : found->second;
}

// Checks neither IsReady nor whether the product was registered. The account id is copied into the
// record unchanged.
void EditorBillingStub::Purchase(engine::Component&, const BillingProductDefinition& definition,
                                 std::string_view obfuscatedAccountId, PurchaseCallback callback) {
  PlatformPurchaseResult result;
  result.Success = true;
  result.Purchase = PlatformPurchaseRecord{definition.ProductId, engine::NewGuidHex(), "EDITOR_" + LocalTicks(),
                                           "PURCHASED", std::string(obfuscatedAccountId)};
  if (callback) callback(result);
}

void EditorBillingStub::RestorePurchases(engine::Component&, RestoreCallback callback) {
  if (callback) callback({});
}

}  // namespace game
