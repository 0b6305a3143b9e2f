/*
 * Brings paid purchases to their reward when the normal flow did not finish them. The state is a
 * cache in preferences with created orders, pending purchases and completed purchases; each change
 * loads it, edits it and saves it, so routines that overlap across awaits meet in the store and
 * not in memory. Startup merges the store's restored purchases into the pending list, retries each
 * pending purchase and then queries the created orders. Each path ends alike: confirm the payment,
 * check for completion, credit the reward, then mark the order completed. That order must hold,
 * because a crash before the mark repeats the credit under the same order key, while marking first
 * could lose the reward.
 */
#include "game/server/OrderRecoveryService.h"

#include <algorithm>
#include <memory>

#include "engine/core/CrashPoints.h"
#include "engine/core/Log.h"
#include "engine/crypto/Guid.h"
#include "engine/routine/Wait.h"
#include "engine/text/AsciiText.h"
#include "engine/time/Time.h"
#include "game/server/GameServerLogMask.h"
#include "game/server/PlayerPrefsJsonStore.h"
#include "game/server/SdkTime.h"

namespace game {
namespace {

constexpr auto Shown = &GameServerLogMask::OrEmptyMarker;
constexpr auto Token = &GameServerLogMask::TokenMarker;
constexpr auto Flag = &GameServerLogMask::FlagText;

// A completed record of the same server order or the same store purchase.
bool SamePurchase(const CompletedPurchaseRecord& record, std::string_view orderNo, std::string_view purchaseToken) {
  // An empty id matches nothing. Without these guards, a record with no order number and token T1
  // would match a purchase with no order number and token T2, and the second would go uncredited.
  return (!orderNo.empty() && record.orderNo == orderNo) ||
         (!purchaseToken.empty() && record.purchaseToken == purchaseToken);
}

bool HasCompleted(const CachedOrderStore& cache, std::string_view orderNo, std::string_view purchaseToken) {
  return std::any_of(cache.completedPurchases.begin(), cache.completedPurchases.end(),
                     [&](const CompletedPurchaseRecord& record) { return SamePurchase(record, orderNo, purchaseToken); });
}

// Holds one server answer, shared by the callback that writes it and the routine that waits for
// it. `received` tells "no answer yet" from a failed answer, since a default result could look
// like either.
template <typename T>
struct Answer {
  bool received = false;
  ServiceResult<T> result;
};

}  // namespace

// The API, the preferences, the reward service and the resolver are borrowed and must outlive this
// object. The last two may be null: without a reward service nothing is credited, and without a
// resolver the server's reward is used by itself.
OrderRecoveryService::OrderRecoveryService(GameServerApi& gameServerApi, RewardService* rewardService,
                                           const VantaroPurchaseRewardResolver* purchaseRewardResolver,
                                           RewardAppliedSaveAction rewardAppliedSaveAction,
                                           BillingProductCatalog catalog, engine::Preferences& preferences)
    : gameServerApi(&gameServerApi),
      rewardService(rewardService),
      purchaseRewardResolver(purchaseRewardResolver),
      rewardAppliedSaveAction(std::move(rewardAppliedSaveAction)),
      catalog(std::move(catalog)),
      preferences(&preferences) {}

std::string OrderRecoveryService::NewTraceId() { return "trace-" + engine::NewGuidHex(); }

bool OrderRecoveryService::IsPaid(bool success, bool verified, std::string_view status) {
  // All three must hold: a status of "PAID" counts when the call succeeded and the purchase is
  // verified, but "paid" with verified false does not.
  return success && verified && engine::EqualsIgnoringAsciiCase(status, "paid");
}

// Reads the store anew on each call. Empty text means an empty cache, while unreadable text is set
// aside by KeepDamagedCache.
CachedOrderStore OrderRecoveryService::LoadCache() const {
  const std::string text = preferences->GetString(CacheKey);
  CachedOrderStore cache;
  if (text.empty()) return cache;
  try {
    ReadData(engine::ReadJson(text), cache);
    return cache;
  } catch (const engine::JsonError& error) {
    // Only the code: the error's detail may quote the text, and the text holds tokens.
    KeepDamagedCache(text, error.code());
  }
  // A fresh cache, because a failed read may have filled part of the first one.
  return CachedOrderStore{};
}

std::string OrderRecoveryService::DamagedCacheKey(int number) {
  return std::string(CacheKey) + ".damaged." + std::to_string(number);
}

void OrderRecoveryService::KeepDamagedCache(const std::string& text, std::string_view error) const {
  // Takes the first free number, so earlier copies stay: when ".damaged.1" exists, this text goes
  // under ".damaged.2".
  int number = 1;
  while (preferences->HasKey(DamagedCacheKey(number))) ++number;
  const std::string keptUnder = DamagedCacheKey(number);
  // The copy and the empty cache that replaces the damaged one go out in one write.
  preferences->SetString(keptUnder, text);
  // Without this replacement the next load would fail on the same text and keep yet another copy.
  preferences->SetString(CacheKey, engine::WriteCompact(ToJson(CachedOrderStore{})));
  preferences->Save();
  engine::log::Error("OrderRecoveryService: the order cache could not be read and was kept under " + keptUnder +
                     "; starting an empty one (credits stay once per order through the save). length=" +
                     std::to_string(text.size()) + " error=" + std::string(error));
}

void OrderRecoveryService::SaveCache(const CachedOrderStore& cache) const {
  PlayerPrefsJsonStore::Save(*preferences, CacheKey, cache);
}

// Keeps the product's key, recharge type and slot beside the order number, which lets
// QueryCreatedOrder credit the right product later without any store purchase at hand. Recording
// an order again replaces its entry.
void OrderRecoveryService::RecordCreatedOrder(const BillingProductDefinition& definition, std::string_view orderNo) {
  CachedOrderStore cache = LoadCache();
  std::erase_if(cache.createdOrders, [&](const CachedCreatedOrder& order) { return order.orderNo == orderNo; });
  cache.createdOrders.push_back({std::string(orderNo), definition.Key, definition.ProductId, definition.ProductKind,
                                 definition.SlotId, definition.RechargeType, SdkTime::GetCurTimeStamp()});
  SaveCache(cache);
  engine::log::Info("OrderRecoveryService: recorded created order. orderNo=" + Shown(orderNo) +
                    " key=" + Shown(definition.Key) + " productId=" + Shown(definition.ProductId) +
                    " createdOrderCount=" + std::to_string(cache.createdOrders.size()));
}

void OrderRecoveryService::RecordPendingPurchase(std::string_view orderNo, const BillingProductDefinition& definition,
                                                 const PlatformPurchaseRecord& purchase) {
  // The store is charged with the order number as the account id, so a purchase that arrives
  // without an order number can still supply it.
  const std::string order = orderNo.empty() ? purchase.ObfuscatedAccountId : std::string(orderNo);
  CachedOrderStore cache = LoadCache();
  // A purchase the store reports again after its credit must not return to the pending list, where
  // it would be submitted once more.
  if (HasCompleted(cache, order, purchase.PurchaseToken)) {
    engine::log::Info("OrderRecoveryService: ignored already completed purchase. orderNo=" + Shown(order) +
                      " productId=" + Shown(purchase.ProductId) + " purchaseToken=" + Token(purchase.PurchaseToken));
    return;
  }
  // One entry per token: recording the same purchase again starts it over with a new trace id, no
  // retries and no recovery tried.
  std::erase_if(cache.pendingPurchases,
                [&](const CachedPendingPurchase& p) { return p.purchaseToken == purchase.PurchaseToken; });
  cache.pendingPurchases.push_back({order, definition.Key, purchase.ProductId, definition.RechargeType,
                                    definition.SlotId, purchase.PurchaseToken, purchase.OrderId,
                                    purchase.PurchaseState, NewTraceId(), false, 0, SdkTime::GetCurTimeStamp()});
  SaveCache(cache);
  engine::log::Info("OrderRecoveryService: recorded pending purchase. orderNo=" + Shown(order) +
                    " key=" + Shown(definition.Key) + " productId=" + Shown(purchase.ProductId) +
                    " purchaseState=" + Shown(purchase.PurchaseState) +
                    " purchaseToken=" + Token(purchase.PurchaseToken) +
                    " pendingCount=" + std::to_string(cache.pendingPurchases.size()));
}

bool OrderRecoveryService::IsPurchaseCompleted(std::string_view orderNo, std::string_view purchaseToken) const {
  return HasCompleted(LoadCache(), orderNo, purchaseToken);
}

// Moves a purchase to the completed list and takes it off the other two in a single save, so the
// stored cache does not show it half moved. An earlier completed record with either id is
// replaced, which keeps repeated calls from piling up records. With both ids empty no record is
// added.
void OrderRecoveryService::MarkOrderCompleted(std::string_view orderNo, std::string_view purchaseToken) {
  CachedOrderStore cache = LoadCache();
  std::erase_if(cache.completedPurchases,
                [&](const CompletedPurchaseRecord& record) { return SamePurchase(record, orderNo, purchaseToken); });
  if (!orderNo.empty() || !purchaseToken.empty()) {
    cache.completedPurchases.push_back({std::string(orderNo), std::string(purchaseToken), SdkTime::GetCurTimeStamp()});
  }
  // Each id is used only when present; an empty order number would otherwise erase every pending
  // purchase that lacks one.
  if (!orderNo.empty()) {
    std::erase_if(cache.createdOrders, [&](const CachedCreatedOrder& order) { return order.orderNo == orderNo; });
    std::erase_if(cache.pendingPurchases, [&](const CachedPendingPurchase& p) { return p.orderNo == orderNo; });
  }
  // A purchase recovered without an order number sits in the pending list with an empty one, so
  // the token is what finds it here.
  if (!purchaseToken.empty()) {
    std::erase_if(cache.pendingPurchases,
                  [&](const CachedPendingPurchase& p) { return p.purchaseToken == purchaseToken; });
  }
  SaveCache(cache);
  engine::log::Info("OrderRecoveryService: marked order completed. orderNo=" + Shown(orderNo) +
                    " purchaseToken=" + Token(purchaseToken) +
                    " completedCount=" + std::to_string(cache.completedPurchases.size()) +
                    " createdOrderCount=" + std::to_string(cache.createdOrders.size()) +
                    " pendingCount=" + std::to_string(cache.pendingPurchases.size()));
}

// Counts one failed attempt on the stored entry. If the entry was completed and removed in the
// meantime, nothing is written.
void OrderRecoveryService::IncrementRetry(std::string_view purchaseToken, bool recoverTried) {
  CachedOrderStore cache = LoadCache();
  auto found = std::find_if(cache.pendingPurchases.begin(), cache.pendingPurchases.end(),
                            [&](const CachedPendingPurchase& p) { return p.purchaseToken == purchaseToken; });
  if (found == cache.pendingPurchases.end()) return;
  ++found->retryCount;
  // Once true it stays true, even when a later attempt goes through submit.
  found->recoverTried = found->recoverTried || recoverTried;
  // Entries without a trace id get one here, and later recover calls for the same purchase then
  // send it.
  if (found->clientTraceId.empty()) found->clientTraceId = NewTraceId();
  found->updatedAt = SdkTime::GetCurTimeStamp();
  SaveCache(cache);
  engine::log::Warning("OrderRecoveryService: incremented retry count. orderNo=" + Shown(found->orderNo) +
                       " productId=" + Shown(found->productId) + " purchaseToken=" + Token(purchaseToken) +
                       " retryCount=" + std::to_string(found->retryCount) +
                       " recoverTried=" + Flag(found->recoverTried));
}

// Goes from the most exact match to the weakest: by key, then by recharge type and slot, then by
// product id alone. A step that finds nothing hands over to the next.
std::optional<BillingProductDefinition> OrderRecoveryService::FindDefinition(std::string_view key,
                                                                             std::string_view productId,
                                                                             std::int32_t rechargeType,
                                                                             std::int32_t slotId) const {
  // An enabled product first; a disabled one only where no enabled product matches, so a
  // purchase made before its product was disabled is still credited as that product.
  auto first = [&](auto matches) -> std::optional<BillingProductDefinition> {
    for (const bool enabled : {true, false}) {
      for (const BillingProductDefinition& d : catalog) {
        if (d.Enabled == enabled && matches(d)) return d;
      }
    }
    return std::nullopt;
  };
  if (!key.empty()) {
    if (auto found = first([&](const auto& d) { return d.Key == key; })) return found;
  }
  // A type of -1 or a slot of 0 means "unknown", as PromoteRestored passes them; type 0 is a real
  // value and takes part.
  if (rechargeType >= 0 && slotId > 0) {
    if (auto found = first([&](const auto& d) { return d.RechargeType == rechargeType && d.SlotId == slotId; })) {
      return found;
    }
  }
  for (const bool enabled : {true, false}) {
    std::optional<BillingProductDefinition> only;
    for (const BillingProductDefinition& d : catalog) {
      if (d.Enabled != enabled || d.ProductId != productId) continue;
      // A product id shared by two products of the same enabled state is ambiguous, and no match
      // is better than crediting the wrong one. One enabled and one disabled product with the same
      // id give the enabled one, because the first pass already returns it.
      if (only) return std::nullopt;
      only = d;
    }
    if (only) return only;
  }
  return std::nullopt;
}

// Returns true only when the reward was applied. On false, callers leave the order unmarked, so a
// later run can credit it.
bool OrderRecoveryService::CreditPaid(std::string_view orderNo, std::string_view key, std::string_view productId,
                                      std::int32_t rechargeType, std::int32_t slotId, const engine::Json& reward) {
  if (rewardService == nullptr) return false;
  std::optional<RewardGrantData> data;
  if (purchaseRewardResolver != nullptr) {
    const auto definition = FindDefinition(key, productId, rechargeType, slotId);
    // The definition may be missing; the resolver then gets null along with the server's reward.
    data = purchaseRewardResolver->BuildMergedReward(definition ? &*definition : nullptr, reward);
  } else {
    data = rewardService->BuildRewardData(reward);
  }
  bool applied = false;
  // The credit key is built from the order number, and it is what keeps a repeated credit of the
  // same order from counting twice. Without an order number, the completed list checked by the
  // callers has to do that by purchase token.
  if (orderNo.empty()) {
    engine::log::Warning("OrderRecoveryService: paid answer without an order number; crediting without a credit key. "
                         "productId=" + Shown(productId));
    applied = rewardService->ApplyReward(data);
  } else {
    applied = rewardService->ApplyPurchaseReward(RewardService::PurchaseCreditKey(orderNo), data);
  }
  // Sits between the credit and the callers' MarkOrderCompleted. If the process ends here, the
  // order is still open in the cache and the next run meets it again with the same credit key.
  if (applied) engine::CrashPoint(CreditedPoint);
  return applied;
}

void OrderRecoveryService::ScheduleRetry(engine::Component& runner, std::string orderNo, std::string purchaseToken) {
  runner.StartRoutine(OwnedRetrySequence(&runner, std::move(orderNo), std::move(purchaseToken)),
                      "OrderRecoveryRetry");
}

// RetrySequence borrows its two strings by pointer across awaits. Taking them by value here puts
// them in this routine's frame, which outlives the awaited sequence.
engine::Routine OrderRecoveryService::OwnedRetrySequence(engine::Component* runner, std::string orderNo,
                                                         std::string purchaseToken) {
  co_await RetrySequence(runner, &orderNo, &purchaseToken);
}

// Two separate loops let a token match anywhere win over an order match found earlier. With
// entries (A, T1) and (B, T2), asking for A and T2 gives the second. Returns a copy, so later
// cache writes do not touch it.
std::optional<CachedPendingPurchase> OrderRecoveryService::FindPending(std::string_view orderNo,
                                                                      std::string_view purchaseToken) const {
  const CachedOrderStore cache = LoadCache();
  for (const auto& p : cache.pendingPurchases) {
    if (!purchaseToken.empty() && p.purchaseToken == purchaseToken) return p;
  }
  for (const auto& p : cache.pendingPurchases) {
    if (!orderNo.empty() && p.orderNo == orderNo) return p;
  }
  return std::nullopt;
}

// Tries one pending purchase up to MaxRetryAttempts times, with a delay before each attempt but
// the first. The pointed-to strings must stay alive until the routine ends.
engine::Routine OrderRecoveryService::RetrySequence(engine::Component* runner, const std::string* orderNoPointer,
                                                    const std::string* purchaseTokenPointer) {
  const std::string& orderNo = *orderNoPointer;
  const std::string& purchaseToken = *purchaseTokenPointer;
  // Loop state lives at function scope: the routine frame keeps it across every await.
  bool succeeded = false;
  std::optional<CachedPendingPurchase> entry;
  for (int attempt = 1; attempt <= MaxRetryAttempts; ++attempt) {
    if (attempt > 1) co_await engine::WaitForSecondsRealtime(RetryDelaySeconds);
    // Loaded again for each attempt, because the entry may have been completed or changed during
    // the delay. A missing entry means there is nothing left to do.
    entry = FindPending(orderNo, purchaseToken);
    if (!entry) {
      engine::log::Warning(
          "OrderRecoveryService: retry sequence stopped because pending purchase was not found. orderNo=" +
          Shown(orderNo) + " purchaseToken=" + Token(purchaseToken) + " attempt=" + std::to_string(attempt));
      co_return;
    }
    engine::log::Info("OrderRecoveryService: retry attempt started. attempt=" + std::to_string(attempt) +
                      " orderNo=" + Shown(entry->orderNo) + " productId=" + Shown(entry->productId) +
                      " purchaseToken=" + Token(entry->purchaseToken));
    succeeded = false;
    co_await SubmitOrRecover(runner, &*entry, &succeeded);
    if (succeeded) {
      engine::log::Info("OrderRecoveryService: retry attempt finished successfully. attempt=" +
                        std::to_string(attempt) + " orderNo=" + Shown(orderNo) +
                        " purchaseToken=" + Token(purchaseToken));
      co_return;
    }
  }
  // The entry stays in the pending list with its raised retry count, so the next startup recovery
  // takes it up again.
  engine::log::Warning("OrderRecoveryService: retry sequence exhausted. orderNo=" + Shown(orderNo) +
                       " purchaseToken=" + Token(purchaseToken));
}

// Makes one attempt at a purchase. With an order number it submits the receipt for that order;
// without one it asks the server to find the order from the purchase token. *succeeded reports
// that the server confirmed the payment, not that the reward was applied.
engine::Routine OrderRecoveryService::SubmitOrRecover(engine::Component* runner,
                                                      const CachedPendingPurchase* entryPointer, bool* succeeded) {
  const CachedPendingPurchase& entry = *entryPointer;
  *succeeded = false;
  // Nothing can be submitted or recovered without a token; *succeeded stays false and no retry is
  // counted.
  if (entry.purchaseToken.empty()) co_return;
  // Both answers at function scope: the routine frame keeps them across the await.
  auto submitAnswer = std::make_shared<Answer<RechargeSubmitResponseData>>();
  auto recoverAnswer = std::make_shared<Answer<RechargeRecoverResponseData>>();
  if (!entry.orderNo.empty()) {
    engine::log::Info("OrderRecoveryService: submitting pending purchase. orderNo=" + entry.orderNo +
                      " productId=" + Shown(entry.productId) + " purchaseToken=" + Token(entry.purchaseToken) +
                      " orderId=" + Shown(entry.orderId));
    RechargeSubmitRequest request{entry.orderNo, entry.productId, entry.purchaseToken, entry.orderId};
    // The callback holds its own reference to the answer, so it can still write safely if this
    // routine is stopped before the reply comes.
    gameServerApi->SubmitRechargePurchase(*runner, request, [submitAnswer](const auto& result) {
      submitAnswer->result = result;
      submitAnswer->received = true;
    });
    // The wait has no deadline, so it depends on the API calling back for failures as well.
    co_await engine::WaitUntil([answer = submitAnswer.get()] { return answer->received; });
    const auto& result = submitAnswer->result;
    if (!IsPaid(result.Success, result.Data.verified, result.Data.status)) {
      engine::log::Warning("OrderRecoveryService: submit did not complete payment. orderNo=" + entry.orderNo +
                           " productId=" + Shown(entry.productId) + " statusCode=" +
                           std::to_string(result.StatusCode) + " error=" + Shown(result.ErrorMessage) +
                           " rawBody=" + Shown(result.RawBody));
      IncrementRetry(entry.purchaseToken, false);
      co_return;
    }
    *succeeded = true;
    // Another routine may have completed the purchase while the answer was on its way. Marking it
    // again clears the leftover pending entry without a second credit.
    if (IsPurchaseCompleted(entry.orderNo, entry.purchaseToken)) {
      MarkOrderCompleted(entry.orderNo, entry.purchaseToken);
      co_return;
    }
    const bool applied =
        CreditPaid(entry.orderNo, entry.productKey, entry.productId, entry.rechargeType, entry.slotId,
                   result.Data.reward);
    engine::log::Info("OrderRecoveryService: submit returned paid. orderNo=" + entry.orderNo +
                      " productId=" + Shown(entry.productId) + " verified=" + Flag(result.Data.verified) +
                      " rewardApplied=" + Flag(applied));
    // Marked only after the credit; the save action comes last, when reward and order cache are
    // both up to date.
    if (applied) {
      MarkOrderCompleted(entry.orderNo, entry.purchaseToken);
      if (rewardAppliedSaveAction) rewardAppliedSaveAction("recovered_submit_reward");
    } else {
      // The payment is confirmed, so the retry sequence stops, but the entry stays pending and the
      // next startup tries the credit again.
      engine::log::Error("OrderRecoveryService: submit returned paid but reward application failed. orderNo=" +
                         entry.orderNo + " rawBody=" + Shown(result.RawBody));
    }
    co_return;
  }
  // The stored trace id is reused, so repeated recover calls for one purchase carry the same id.
  const std::string traceId = entry.clientTraceId.empty() ? NewTraceId() : entry.clientTraceId;
  engine::log::Info("OrderRecoveryService: recovering pending purchase without order number. productId=" +
                    Shown(entry.productId) + " purchaseToken=" + Token(entry.purchaseToken) +
                    " orderId=" + Shown(entry.orderId) + " traceId=" + traceId);
  RechargeRecoverRequest request{entry.productId, entry.purchaseToken, entry.orderId, traceId};
  gameServerApi->RecoverRechargeOrder(*runner, request, [recoverAnswer](const auto& result) {
    recoverAnswer->result = result;
    recoverAnswer->received = true;
  });
  co_await engine::WaitUntil([answer = recoverAnswer.get()] { return answer->received; });
  const auto& result = recoverAnswer->result;
  if (!IsPaid(result.Success, result.Data.verified, result.Data.status)) {
    engine::log::Warning("OrderRecoveryService: recover did not complete payment. orderNo=" + Shown(entry.orderNo) +
                         " productId=" + Shown(entry.productId) + " purchaseToken=" + Token(entry.purchaseToken) +
                         " statusCode=" + std::to_string(result.StatusCode) + " error=" +
                         Shown(result.ErrorMessage) + " rawBody=" + Shown(result.RawBody));
    // Passes true to record that recovery was tried, unlike the submit path above.
    IncrementRetry(entry.purchaseToken, true);
    co_return;
  }
  *succeeded = true;
  // The entry has no order number on this path, so the server's answer is the one source for it.
  // If that is empty too, CreditPaid credits without a key.
  const std::string orderNo = result.Data.order_no.empty() ? entry.orderNo : result.Data.order_no;
  if (IsPurchaseCompleted(orderNo, entry.purchaseToken)) {
    MarkOrderCompleted(orderNo, entry.purchaseToken);
    co_return;
  }
  const bool applied =
      CreditPaid(orderNo, entry.productKey, entry.productId, entry.rechargeType, entry.slotId, result.Data.reward);
  engine::log::Info("OrderRecoveryService: recover returned paid. orderNo=" + Shown(entry.orderNo) +
                    " recoveredOrderNo=" + Shown(result.Data.order_no) + " productId=" + Shown(entry.productId) +
                    " verified=" + Flag(result.Data.verified) + " rewardApplied=" + Flag(applied));
  if (applied) {
    // The token removes the pending entry, which was stored without the order number found just
    // now.
    MarkOrderCompleted(orderNo, entry.purchaseToken);
    if (rewardAppliedSaveAction) rewardAppliedSaveAction("recovered_purchase_reward");
  } else {
    engine::log::Error("OrderRecoveryService: recover returned paid but reward application failed. purchaseToken=" +
                       Token(entry.purchaseToken) + " rawBody=" + Shown(result.RawBody));
  }
}

// `billing` may be null or not ready, in which case the restore step is skipped and the cached
// orders are still processed. `onCompleted` may be empty.
void OrderRecoveryService::RecoverStartup(engine::Component& runner, IPlatformBilling* billing,
                                          std::function<void()> onCompleted) {
  runner.StartRoutine(StartupRoutine(&runner, billing, std::move(onCompleted)), "OrderRecoveryStartup");
}

// Adds restored store purchases to `cache` in memory; the caller saves it. A purchase is skipped
// when it lacks a product id or token, is already pending, or has been completed.
void OrderRecoveryService::PromoteRestored(CachedOrderStore& cache,
                                           const std::vector<PlatformPurchaseRecord>& restored) const {
  for (const PlatformPurchaseRecord& purchase : restored) {
    if (purchase.ProductId.empty() || purchase.PurchaseToken.empty()) continue;
    const bool pending = std::any_of(cache.pendingPurchases.begin(), cache.pendingPurchases.end(),
                                     [&](const auto& p) { return p.purchaseToken == purchase.PurchaseToken; });
    if (pending) continue;
    const std::string& orderNo = purchase.ObfuscatedAccountId;
    if (HasCompleted(cache, orderNo, purchase.PurchaseToken)) {
      engine::log::Info("OrderRecoveryService: skipped restored purchase already marked completed. orderNo=" +
                        Shown(orderNo) + " productId=" + purchase.ProductId +
                        " purchaseToken=" + Token(purchase.PurchaseToken));
      continue;
    }
    // These defaults mean "unknown" to FindDefinition and stay when neither a created order nor
    // the catalog identifies the product.
    std::string key;
    std::int32_t rechargeType = -1;
    std::int32_t slotId = 0;
    auto created = std::find_if(cache.createdOrders.begin(), cache.createdOrders.end(),
                                [&](const auto& order) { return !orderNo.empty() && order.orderNo == orderNo; });
    // The created order is preferred because it names the exact product bought. The catalog can be
    // searched by product id alone here, which fails when several products share that id.
    if (created != cache.createdOrders.end()) {
      key = created->productKey;
      rechargeType = created->rechargeType;
      slotId = created->slotId;
    } else if (auto definition = FindDefinition("", purchase.ProductId, -1, 0)) {
      key = definition->Key;
      rechargeType = definition->RechargeType;
      slotId = definition->SlotId;
    }
    cache.pendingPurchases.push_back({orderNo, key, purchase.ProductId, rechargeType, slotId, purchase.PurchaseToken,
                                      purchase.OrderId, purchase.PurchaseState, NewTraceId(), false, 0,
                                      SdkTime::GetCurTimeStamp()});
    engine::log::Info("OrderRecoveryService: promoted restored purchase into pending cache. orderNo=" +
                      Shown(orderNo) + " productId=" + purchase.ProductId +
                      " purchaseToken=" + Token(purchase.PurchaseToken));
  }
}

// Runs the recovery steps one after another: restore, pending purchases, created orders. Pending
// ones come first because they hold a purchase token to submit, and completing them may settle
// their created orders too.
engine::Routine OrderRecoveryService::StartupRoutine(engine::Component* runner, IPlatformBilling* billing,
                                                     std::function<void()> onCompleted) {
  CachedOrderStore cache = LoadCache();
  const bool billingReady = billing != nullptr && billing->IsReady();
  engine::log::Info("OrderRecoveryService: startup recovery begin. createdOrderCount=" +
                    std::to_string(cache.createdOrders.size()) +
                    " pendingCount=" + std::to_string(cache.pendingPurchases.size()) +
                    " billingReady=" + Flag(billingReady));
  // The optional tells "no answer yet" from "answered with no purchases". The callback shares
  // ownership, so an answer after the timeout still has a place to go.
  auto restored = std::make_shared<std::optional<std::vector<PlatformPurchaseRecord>>>();
  if (billingReady) {
    billing->RestorePurchases(*runner, [restored](const std::vector<PlatformPurchaseRecord>& purchases) {
      // The first answer counts; a later one is ignored.
      if (!restored->has_value()) *restored = purchases;
    });
    // The deadline is worked out once, when the lambda is built, so it does not move with each
    // check.
    co_await engine::WaitUntil(
        [restored = restored.get(), deadline = engine::Time::realtimeSinceStartup() + RestorePurchasesTimeoutSeconds] { return restored->has_value() || engine::Time::realtimeSinceStartup() >= deadline; });
    if (!restored->has_value()) {
      engine::log::Warning(
          "OrderRecoveryService: restore purchases timed out, skipping restore and continuing recovery.");
    }
    // After a timeout this is an empty list, and recovery goes on with what the cache already
    // holds.
    const std::vector<PlatformPurchaseRecord> purchases = restored->value_or(std::vector<PlatformPurchaseRecord>{});
    engine::log::Info("OrderRecoveryService: restore purchases completed. restoredCount=" +
                      std::to_string(purchases.size()));
    PromoteRestored(cache, purchases);
    SaveCache(cache);
  }
  // Walks the local copy. The retries change the stored cache and not this vector, so the pointers
  // stay good, and an entry completed meanwhile is simply not found by FindPending.
  for (std::size_t i = 0; i < cache.pendingPurchases.size(); ++i) {
    co_await RetrySequence(runner, &cache.pendingPurchases[i].orderNo, &cache.pendingPurchases[i].purchaseToken);
  }
  // Also the local copy, so an order completed by the loop above is still queried; the completion
  // check in QueryCreatedOrder keeps it from being credited again.
  for (std::size_t i = 0; i < cache.createdOrders.size(); ++i) co_await QueryCreatedOrder(runner, &cache.createdOrders[i]);
  // Called even when some orders could not be resolved.
  if (onCompleted) onCompleted();
}

// Asks once about an order for which a purchase may never have been recorded, and credits it if it
// was paid. There is no retry here: an unpaid or failed answer leaves the order in the cache for
// the next startup.
engine::Routine OrderRecoveryService::QueryCreatedOrder(engine::Component* runner,
                                                        const CachedCreatedOrder* orderPointer) {
  const CachedCreatedOrder& order = *orderPointer;
  engine::log::Info("OrderRecoveryService: querying created order status. orderNo=" + Shown(order.orderNo) +
                    " productId=" + Shown(order.productId));
  auto answer = std::make_shared<Answer<RechargeQueryResponseData>>();
  gameServerApi->QueryRechargeOrder(*runner, order.orderNo, [answer](const auto& result) {
    answer->result = result;
    answer->received = true;
  });
  co_await engine::WaitUntil([received = &answer->received] { return *received; });
  const auto& result = answer->result;
  if (!IsPaid(result.Success, result.Data.verified, result.Data.status)) {
    engine::log::Warning("OrderRecoveryService: created order query did not resolve order. orderNo=" +
                         Shown(order.orderNo) + " statusCode=" + std::to_string(result.StatusCode) +
                         " error=" + Shown(result.ErrorMessage) + " rawBody=" + Shown(result.RawBody));
    co_return;
  }
  // No purchase token is known for a created order, so the order number alone decides.
  if (IsPurchaseCompleted(order.orderNo, "")) {
    MarkOrderCompleted(order.orderNo);
    co_return;
  }
  const bool applied = CreditPaid(order.orderNo, order.productKey, order.productId, order.rechargeType,
                                  order.slotId, result.Data.reward);
  engine::log::Info("OrderRecoveryService: created order query returned paid. orderNo=" + order.orderNo +
                    " verified=" + Flag(result.Data.verified) + " rewardApplied=" + Flag(applied));
  if (applied) {
    // Besides the created order, this drops any pending purchase stored under the same order
    // number.
    MarkOrderCompleted(order.orderNo);
    if (rewardAppliedSaveAction) rewardAppliedSaveAction("recovered_created_order_reward");
  } else {
    engine::log::Error("OrderRecoveryService: created order query returned paid but reward application failed. "
                       "orderNo=" + order.orderNo + " rawBody=" + Shown(result.RawBody));
  }
}

}  // namespace game
