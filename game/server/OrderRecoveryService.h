#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/storage/Preferences.h"
#include "game/server/BillingProductDefinition.h"
#include "game/server/CachedOrderStore.h"
#include "game/server/GameServerApi.h"
#include "game/server/PlatformBilling.h"
#include "game/server/RewardService.h"

namespace game {

// Keeps every paid store purchase until its credit is confirmed, so that none is lost when
// the app dies, the network fails or the session expires between payment and credit, and
// none is credited twice: every credit is recorded as completed (by order number and by
// purchase token) before it can be offered again, and the save itself records each order it
// credited, so a death between the credit and that record cannot credit it again. Every
// operation reloads the cache from the store and saves it back after a change. Purchase
// tokens never reach the log.
// Main thread only; the api, the reward objects and the store are borrowed.
class OrderRecoveryService {
 public:
  static constexpr std::string_view CacheKey = "google_sdk_order_cache";
  static constexpr float RestorePurchasesTimeoutSeconds = 10.0f;
  static constexpr int MaxRetryAttempts = 3;
  static constexpr float RetryDelaySeconds = 1.0f;
  // Passed after a recovered purchase is credited, before the order cache records it.
  static constexpr std::string_view CreditedPoint = "order-recovery:credited";

  // Saves the cloud state at once with the reason and redraws the coin labels.
  using RewardAppliedSaveAction = std::function<void(std::string_view reason)>;

  OrderRecoveryService(GameServerApi& gameServerApi, RewardService* rewardService,
                       const VantaroPurchaseRewardResolver* purchaseRewardResolver,
                       RewardAppliedSaveAction rewardAppliedSaveAction, BillingProductCatalog catalog,
                       engine::Preferences& preferences);

  void RecordCreatedOrder(const BillingProductDefinition& definition, std::string_view orderNo);
  void RecordPendingPurchase(std::string_view orderNo, const BillingProductDefinition& definition,
                             const PlatformPurchaseRecord& purchase);
  [[nodiscard]] bool IsPurchaseCompleted(std::string_view orderNo, std::string_view purchaseToken) const;
  void MarkOrderCompleted(std::string_view orderNo, std::string_view purchaseToken = "");
  void IncrementRetry(std::string_view purchaseToken, bool recoverTried);
  void ScheduleRetry(engine::Component& runner, std::string orderNo, std::string purchaseToken);
  void RecoverStartup(engine::Component& runner, IPlatformBilling* billing, std::function<void()> onCompleted);

  // An unreadable cache is never dropped: its text is kept under the first free
  // DamagedCacheKey, logged as an error, and an empty cache takes its place. What it
  // listed as completed is then unknown here; the save's credit keys still refuse a
  // second credit of a redelivered purchase.
  [[nodiscard]] CachedOrderStore LoadCache() const;
  // CacheKey + ".damaged." + number (from 1).
  [[nodiscard]] static std::string DamagedCacheKey(int number);
  // The catalogue entry of a cached purchase: by key, else by type and slot, else the only
  // product with that store id; at each step an enabled product before a disabled one (the
  // catalogue given holds both).
  [[nodiscard]] std::optional<BillingProductDefinition> FindDefinition(std::string_view key,
                                                                       std::string_view productId,
                                                                       std::int32_t rechargeType,
                                                                       std::int32_t slotId) const;
  // "trace-" and 32 lowercase hex digits.
  [[nodiscard]] static std::string NewTraceId();
  // Verified and a status of "paid" in any case.
  [[nodiscard]] static bool IsPaid(bool success, bool verified, std::string_view status);

 private:
  [[nodiscard]] std::optional<CachedPendingPurchase> FindPending(std::string_view orderNo,
                                                                 std::string_view purchaseToken) const;
  // Awaited routines take pointers into their caller's frame: this compiler may destroy a
  // co_await temporary (by-value arguments included) twice.
  engine::Routine OwnedRetrySequence(engine::Component* runner, std::string orderNo, std::string purchaseToken);
  engine::Routine RetrySequence(engine::Component* runner, const std::string* orderNo,
                                const std::string* purchaseToken);
  engine::Routine SubmitOrRecover(engine::Component* runner, const CachedPendingPurchase* entry, bool* succeeded);
  engine::Routine StartupRoutine(engine::Component* runner, IPlatformBilling* billing,
                                 std::function<void()> onCompleted);
  engine::Routine QueryCreatedOrder(engine::Component* runner, const CachedCreatedOrder* order);
  void PromoteRestored(CachedOrderStore& cache, const std::vector<PlatformPurchaseRecord>& restored) const;
  // Credits under the order's credit key (a key already credited credits nothing again).
  bool CreditPaid(std::string_view orderNo, std::string_view key, std::string_view productId,
                  std::int32_t rechargeType, std::int32_t slotId, const engine::Json& reward);
  void SaveCache(const CachedOrderStore& cache) const;
  void KeepDamagedCache(const std::string& text, std::string_view error) const;

  GameServerApi* gameServerApi;
  RewardService* rewardService;
  const VantaroPurchaseRewardResolver* purchaseRewardResolver;
  RewardAppliedSaveAction rewardAppliedSaveAction;
  BillingProductCatalog catalog;
  engine::Preferences* preferences;
};

}  // namespace game
