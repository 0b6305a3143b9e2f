/*
 * Runs one in-app purchase from the button press to the credited reward. PurchaseRoutine gets a
 * session, creates an order on the game server, lets the platform billing take the payment,
 * submits the proof to the server and hands a paid result to CreditPaid. Each stage is recorded
 * with the order recovery before the next begins, so an interrupted purchase can be picked up
 * again. purchaseFlowRunning admits one purchase at a time and is lowered, together with the
 * overlay, on each way out. Server calls that answer 401 are repeated once after a session
 * refresh.
 */
#include "game/server/GoogleSdkPurchaseRoutine.h"

#include <memory>

#include "engine/core/CrashPoints.h"
#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "game/server/GameServerLogMask.h"

namespace game {
namespace {

constexpr std::string_view kPrefix = "GoogleSdkBootstrapFlow: ";

// Short names for the log helpers. Purchase tokens are logged through Token, while order numbers,
// error texts and raw bodies go through Shown.
constexpr auto Shown = &GameServerLogMask::OrEmptyMarker;
constexpr auto Token = &GameServerLogMask::TokenMarker;
constexpr auto Flag = &GameServerLogMask::FlagText;

void Warn(const std::string& text) { engine::log::Warning(std::string(kPrefix) + text); }
void Info(const std::string& text) { engine::log::Info(std::string(kPrefix) + text); }

// Holds a callback's answer for a routine that waits on it. It lives in the waiting routine's
// frame, so its address stays the same across co_await. Callbacks must write value before
// received, because received ends the wait.
template <typename T>
struct Pending {
  bool received = false;
  T value{};
};

}  // namespace

// The pointers are stored without ownership, so the objects must outlive this one. rewardService,
// resolver and billing may be null: without billing the flow stops before an order is made, and
// without rewardService no reward is applied.
GoogleSdkPurchaseRoutine::GoogleSdkPurchaseRoutine(GameServerApi& gameServerApi, OrderRecoveryService& orderRecovery,
                                                   RewardService* rewardService,
                                                   const VantaroPurchaseRewardResolver* resolver,
                                                   IPlatformBilling* billing, Hooks hooks)
    : gameServerApi(&gameServerApi),
      orderRecovery(&orderRecovery),
      rewardService(rewardService),
      resolver(resolver),
      billing(billing),
      hooks(std::move(hooks)) {}

void GoogleSdkPurchaseRoutine::StartPurchase(engine::Component& runner, const BillingProductDefinition* definition) {
  if (definition == nullptr) return;
  if (purchaseFlowRunning) {
    Warn("purchase ignored because another flow is already running. productId=" + Shown(definition->ProductId));
    return;
  }
  // The definition is copied into the routine, so the caller's object need not outlive this call.
  // The running flag is raised in BeginUi, which the routine reaches before its first wait.
  runner.StartRoutine(PurchaseRoutine(&runner, *definition), "GoogleSdkPurchase");
}

// Each path that passes here must later call EndUi exactly once; a missed call would leave the
// overlay up and make StartPurchase refuse further purchases. The fixed text stands in when the
// hook is absent or returns nothing.
void GoogleSdkPurchaseRoutine::BeginUi() {
  purchaseFlowRunning = true;
  std::string message = hooks.LocalizedText ? hooks.LocalizedText("paymentProcessing") : "";
  if (message.empty()) message = "Processing payment...";
  if (hooks.ShowOverlay) hooks.ShowOverlay(message);
}

void GoogleSdkPurchaseRoutine::EndUi() {
  purchaseFlowRunning = false;
  if (hooks.HideOverlay) hooks.HideOverlay();
}

// FloatingText takes a text key, whereas FloatingTextRaw, used for the other tips, takes the
// finished text.
void GoogleSdkPurchaseRoutine::ShowStartFailedTip() {
  if (hooks.FloatingText) hooks.FloatingText("purchaseStartFailed");
}

void GoogleSdkPurchaseRoutine::ShowCanceledTip() {
  std::string text = hooks.LocalizedText ? hooks.LocalizedText("paymentCanceled") : "";
  if (text.empty()) text = "Payment canceled";
  if (hooks.FloatingTextRaw) hooks.FloatingTextRaw(text);
}

// The result is cleared first, so a missing hook counts as no session and a value left from an
// earlier call cannot be mistaken for success.
engine::Routine GoogleSdkPurchaseRoutine::EnsureSession(engine::Component* runner, bool* ready) {
  *ready = false;
  if (hooks.EnsureJwtSessionReady) co_await hooks.EnsureJwtSessionReady(*runner, ready);
}

// Leaves the last answer in *created, whether it succeeded or not. A 401 followed by a successful
// refresh leads to a second request, whose answer is final even if it is 401 again. When the
// refresh fails, the first 401 is what the caller sees. The pointers refer to the caller's locals,
// so the caller must await this routine.
engine::Routine GoogleSdkPurchaseRoutine::CreateOrder(engine::Component* runner,
                                                      const BillingProductDefinition* definition,
                                                      ServiceResult<RechargeCreateResponseData>* created) {
  Pending<ServiceResult<RechargeCreateResponseData>> answer;
  auto* answerPointer = &answer;
  bool refreshed = false;
  RechargeCreateRequest request{definition->ProductId};
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 0) Info("requesting recharge order. key=" + Shown(definition->Key) + " productId=" + definition->ProductId);
    // Without this reset the second wait would end at once on the flag of the first answer, and
    // the old 401 would be read again.
    answer.received = false;
    gameServerApi->CreateRechargeOrder(*runner, request, [answerPointer](const auto& result) {
      answerPointer->value = result;
      answerPointer->received = true;
    });
    co_await engine::WaitUntil([answerPointer] { return answerPointer->received; });
    const auto& result = answer.value;
    Info("recharge order request completed. productId=" + definition->ProductId + " success=" + Flag(result.Success) +
         " statusCode=" + std::to_string(result.StatusCode) + " orderNo=" + Shown(result.Data.order_no) +
         " error=" + Shown(result.ErrorMessage));
    // Only a 401 is worth repeating, because a new session can cure it; other failures go straight
    // back to the caller.
    if (attempt == 1 || result.StatusCode != 401) break;
    Warn("create recharge order hit 401, trying to refresh auth. productId=" + definition->ProductId);
    co_await EnsureSession(runner, &refreshed);
    if (!refreshed) break;
  }
  *created = answer.value;
}

// Follows the same two-attempt pattern as CreateOrder. Both attempts send the same request, with
// the same order number and purchase token, so the repeat concerns the same payment.
engine::Routine GoogleSdkPurchaseRoutine::Submit(engine::Component* runner, const RechargeSubmitRequest* request,
                                                 ServiceResult<RechargeSubmitResponseData>* submitted) {
  Pending<ServiceResult<RechargeSubmitResponseData>> answer;
  auto* answerPointer = &answer;
  bool refreshed = false;
  const std::string orderNo = request->order_no.value_or("");
  const std::string productId = request->product_id.value_or("");
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 0) {
      Info("submitting recharge purchase. orderNo=" + Shown(orderNo) + " productId=" + Shown(productId) +
           " orderId=" + Shown(request->order_id.value_or("")) +
           " purchaseToken=" + Token(request->purchase_token.value_or("")));
    }
    answer.received = false;
    gameServerApi->SubmitRechargePurchase(*runner, *request, [answerPointer](const auto& result) {
      answerPointer->value = result;
      answerPointer->received = true;
    });
    co_await engine::WaitUntil([answerPointer] { return answerPointer->received; });
    const auto& result = answer.value;
    Info("recharge submit completed. orderNo=" + Shown(orderNo) + " productId=" + Shown(productId) +
         " success=" + Flag(result.Success) + " statusCode=" + std::to_string(result.StatusCode) +
         " status=" + Shown(result.Data.status) + " verified=" + Flag(result.Data.verified) +
         " error=" + Shown(result.ErrorMessage));
    if (attempt == 1 || result.StatusCode != 401) break;
    Warn("submit recharge purchase hit 401, trying to refresh auth. orderNo=" + Shown(orderNo) +
         " productId=" + Shown(productId));
    co_await EnsureSession(runner, &refreshed);
    if (!refreshed) break;
  }
  *submitted = answer.value;
}

engine::Routine GoogleSdkPurchaseRoutine::PurchaseRoutine(engine::Component* runner,
                                                          BillingProductDefinition definition) {
  // Leaves before BeginUi, so there is no overlay to take down and no tip is shown.
  if (definition.ProductId.empty()) co_return;
  Info("purchase flow started. key=" + Shown(definition.Key) + " productId=" + definition.ProductId +
       " rechargeType=" + std::to_string(definition.RechargeType) + " slotId=" + std::to_string(definition.SlotId));
  BeginUi();

  bool sessionReady = false;
  co_await EnsureSession(runner, &sessionReady);
  if (!sessionReady) {
    Warn("payment requires a valid Google session.");
    EndUi();
    ShowStartFailedTip();
    co_return;
  }
  // Checked before CreateOrder, so that no server order is opened that could not be paid.
  if (billing == nullptr) {
    Warn("Google Play Billing bridge is unavailable.");
    EndUi();
    ShowStartFailedTip();
    co_return;
  }
  // Not being ready is only logged; the flow goes on to the purchase call.
  if (!billing->IsReady()) {
    Warn("billing is not preloaded yet, continuing with on-demand product query. productId=" + definition.ProductId);
  }

  ServiceResult<RechargeCreateResponseData> created;
  co_await CreateOrder(runner, &definition, &created);
  const std::string orderNo = created.Data.order_no;
  // A success without an order number is treated as a failure, because the recovery records, the
  // billing call and the submit all depend on that number.
  if (!created.Success || orderNo.empty()) {
    Warn("create recharge order failed. productId=" + definition.ProductId + " statusCode=" +
         std::to_string(created.StatusCode) + " error=" + Shown(created.ErrorMessage) +
         " rawBody=" + Shown(created.RawBody));
    EndUi();
    ShowStartFailedTip();
    co_return;
  }
  Info("recharge order created. key=" + Shown(definition.Key) + " productId=" + definition.ProductId +
       " orderNo=" + orderNo);
  // Must come before Purchase: if the app stops while the payment is open, the order is already on
  // record.
  orderRecovery->RecordCreatedOrder(definition, orderNo);
  engine::CrashPoint(OrderCreatedPoint);

  Pending<PlatformPurchaseResult> bought;
  auto* boughtPointer = &bought;
  billing->Purchase(*runner, definition, orderNo, [boughtPointer](const PlatformPurchaseResult& result) {
    // The first answer wins. The routine reads bought.value through a reference afterwards, so a
    // repeated callback must not overwrite it.
    if (boughtPointer->received) return;
    boughtPointer->value = result;
    boughtPointer->received = true;
  });
  co_await engine::WaitUntil([boughtPointer] { return boughtPointer->received; });
  const PlatformPurchaseResult& result = bought.value;
  // Success without a purchase record counts as failed, since the code below dereferences
  // Purchase. The order recorded above is not withdrawn here, even after a cancel.
  if (!result.Success || !result.Purchase) {
    Warn("platform purchase failed. productId=" + definition.ProductId + " userCancelled=" +
         Flag(result.UserCancelled) + " error=" + Shown(result.ErrorMessage));
    EndUi();
    if (result.UserCancelled) {
      ShowCanceledTip();
    } else {
      ShowStartFailedTip();
    }
    co_return;
  }
  engine::CrashPoint(StorePaidPoint);
  const PlatformPurchaseRecord purchase = *result.Purchase;
  Info("platform purchase completed. orderNo=" + orderNo + " productId=" + Shown(purchase.ProductId) +
       " purchaseState=" + Shown(purchase.PurchaseState) + " orderId=" + Shown(purchase.OrderId) +
       " purchaseToken=" + Token(purchase.PurchaseToken) +
       " obfuscatedAccountId=" + Shown(purchase.ObfuscatedAccountId));
  // From here on the player may have paid. The purchase token has to be recorded before the
  // submit, or a stop during that request would lose the proof needed to claim the reward.
  orderRecovery->RecordPendingPurchase(orderNo, definition, purchase);
  engine::CrashPoint(PendingRecordedPoint);

  const RechargeSubmitRequest request{orderNo, purchase.ProductId, purchase.PurchaseToken, purchase.OrderId};
  ServiceResult<RechargeSubmitResponseData> submitted;
  co_await Submit(runner, &request, &submitted);
  engine::CrashPoint(SubmittedPoint);
  // An unconfirmed submit is not shown as a failed purchase, because the platform has already
  // reported success. A retry is scheduled with the order number and token, and the player gets
  // the recovery tip instead.
  if (!OrderRecoveryService::IsPaid(submitted.Success, submitted.Data.verified, submitted.Data.status)) {
    Warn("recharge submit did not complete payment. orderNo=" + orderNo + " productId=" + definition.ProductId +
         " statusCode=" + std::to_string(submitted.StatusCode) + " error=" + Shown(submitted.ErrorMessage) +
         " rawBody=" + Shown(submitted.RawBody));
    orderRecovery->ScheduleRetry(*runner, orderNo, purchase.PurchaseToken);
    EndUi();
    if (hooks.FloatingTextRaw) hooks.FloatingTextRaw(RecoveryPendingTip);
    co_return;
  }
  CreditPaid(runner, definition, orderNo, purchase, submitted);
}

// Finishes a paid order in one of three ways: already completed, credited now, or left open for a
// retry. It runs without waiting and closes the UI on each of them.
void GoogleSdkPurchaseRoutine::CreditPaid(engine::Component* runner, const BillingProductDefinition& definition,
                                          const std::string& orderNo, const PlatformPurchaseRecord& purchase,
                                          const ServiceResult<RechargeSubmitResponseData>& submitted) {
  // The order may have been completed while this flow was waiting. The reward is then not applied
  // again, and neither the cloud save nor the success notice is triggered.
  if (orderRecovery->IsPurchaseCompleted(orderNo, purchase.PurchaseToken)) {
    Warn("skipped duplicate completed recharge. orderNo=" + orderNo + " productId=" + definition.ProductId +
         " purchaseToken=" + Token(purchase.PurchaseToken));
    orderRecovery->MarkOrderCompleted(orderNo, purchase.PurchaseToken);
    EndUi();
    return;
  }
  std::optional<RewardGrantData> reward;
  // The resolver comes first and sees both the product definition and the server's reward; without
  // it, only the server's reward is used. With neither service the reward stays empty and the
  // order takes the retry path below.
  if (resolver != nullptr) {
    reward = resolver->BuildMergedReward(&definition, submitted.Data.reward);
  } else if (rewardService != nullptr) {
    reward = rewardService->BuildRewardData(submitted.Data.reward);
  }
  // The credit key is built from the order number alone, so another attempt at the same order
  // presents the same key.
  const bool applied =
      rewardService != nullptr && rewardService->ApplyPurchaseReward(RewardService::PurchaseCreditKey(orderNo), reward);
  if (applied) engine::CrashPoint(CreditedPoint);
  Info("recharge submit paid. orderNo=" + orderNo + " productId=" + definition.ProductId +
       " verified=" + Flag(submitted.Data.verified) + " rewardApplied=" + Flag(applied));
  if (applied) {
    // Completion is marked only after the reward is applied. The other way round, a stop between
    // the two steps would leave an order that the duplicate check skips although nothing was
    // credited. The cloud save comes next, so it runs with the reward already applied.
    orderRecovery->MarkOrderCompleted(orderNo, purchase.PurchaseToken);
    engine::CrashPoint(CompletedPoint);
    if (hooks.SaveCloudSaveNow) hooks.SaveCloudSaveNow("purchase_completed");
    // Closed before the success hook runs, so the hook finds the overlay gone and can start
    // another purchase.
    EndUi();
    if (hooks.NotifyPurchaseSuccess) hooks.NotifyPurchaseSuccess(definition);
    return;
  }
  engine::log::Error(std::string(kPrefix) +
                     "recharge submit returned paid but reward application failed. orderNo=" + orderNo +
                     " productId=" + definition.ProductId + " rawBody=" + Shown(submitted.RawBody));
  // The order is deliberately not marked completed here, since a completed order would be skipped
  // as a duplicate and the paid reward would never arrive.
  orderRecovery->ScheduleRetry(*runner, orderNo, purchase.PurchaseToken);
  EndUi();
  if (hooks.FloatingTextRaw) hooks.FloatingTextRaw(RewardPendingTip);
}

}  // namespace game
