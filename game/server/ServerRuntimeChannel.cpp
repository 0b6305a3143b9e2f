/*
 * Forwards the online facade's calls to the server flow and puts its answers into the host
 * channel's words. The flow is looked up afresh for each use, since it can appear after this
 * object or go away. Purchases and codes must pass the readiness checks first, while save requests
 * and sign-out have their own answer for a missing flow. A code is trimmed, checked, sent,
 * credited and then described, with `redeemBusy` admitting one at a time.
 */
#include "game/server/ServerRuntimeChannel.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/text/AsciiText.h"
#include "game/direct/GiftCodeRedeemService.h"
#include "game/direct/GiftCodeRewardAdapter.h"
#include "game/direct/ProjectUiBridge.h"
#include "game/direct/RechargeProductCatalog.h"
#include "game/direct/RedeemError.h"
#include "game/server/GoogleSdkBootstrapFlow.h"
#include "game/server/RewardService.h"
#include "game/server/VantaroRewardAdapters.h"

namespace game {
namespace {

// One text for each reason StartPurchase refuses.
constexpr std::string_view kPaymentsUnavailable = "Payments are unavailable. Please try again later.";

// The server's refusal in the host's error vocabulary: an error code and, for a rejection,
// the message the host's rules read.
struct HostError {
  // A view, so it must refer to text that outlives this object, as the literals used below do. The
  // message is owned because it may be copied from a result.
  std::string_view code;
  std::string message;
};

// `serverMessage` is matched whole and case-sensitively; an empty `hostMessage` means the code
// alone decides the text.
struct ServerRefusal {
  std::string_view serverMessage;
  std::string_view hostCode;
  std::string_view hostMessage;
};

// The refusals the game server and the client's own flow name by a fixed message.
constexpr ServerRefusal kKnownRefusals[] = {
    {"invalid_code", "REDEEM_INVALID_CODE", ""},
    {"code_exhausted", "SERVER_REJECTED", "usage limit reached"},
    {"code_already_redeemed", "SERVER_REJECTED", "already used"},
    {"terms_not_accepted", "TERMS_NOT_ACCEPTED", ""},
    {"unauthorized", "UNAUTHORIZED", ""},
    {"Login is required before redeeming.", "UNAUTHORIZED", ""},
    {"Redeem code cannot be empty.", "EMPTY_INPUT", ""},
};

// The order matters: a known message wins over the status, so "unauthorized" with status 500 gives
// UNAUTHORIZED, not AUTH_SERVER. An unlisted message with status 502 gives AUTH_SERVER, and with
// status 400 gives SERVER_REJECTED plus that message.
HostError ToHostError(const ServiceResult<RedeemResponseData>& result) {
  for (const ServerRefusal& refusal : kKnownRefusals) {
    if (result.ErrorMessage == refusal.serverMessage) return {refusal.hostCode, std::string(refusal.hostMessage)};
  }
  // Both conditions are needed: a parsed envelope with status 0 may still carry a message, so it
  // falls through to SERVER_REJECTED.
  if (!result.EnvelopeParsed && result.StatusCode == 0) return {"NETWORK_ERROR", ""};
  if (result.StatusCode >= 500) return {"AUTH_SERVER", ""};
  // Any other refusal is read by its words, as the host reads its server's ("code_expired").
  return {"SERVER_REJECTED", result.ErrorMessage};
}

}  // namespace

// The values are positional and must follow the field order of BillingProductDefinition. A kind
// other than Consumable becomes "NonConsumable".
BillingProductDefinition ToBillingProduct(const RechargeProductDefinition& product) {
  return BillingProductDefinition{product.Key,
                                  static_cast<std::int32_t>(product.RechargeType),
                                  product.SlotId,
                                  product.ProductId,
                                  product.ProductKind == RechargeProductKind::Consumable ? "Consumable" : "NonConsumable",
                                  product.Enabled};
}

std::string RedeemFailureText(const ServiceResult<RedeemResponseData>& result) {
  const HostError error = ToHostError(result);
  return RedeemError(error.code, error.message);
}

// The local adapters exist only so that a RewardService can be built to parse with. Only
// BuildRewardData is called, never ApplyReward, so describing a reward credits nothing.
std::string DescribeRedeemedReward(const engine::Json& reward) {
  VantaroRewardAdapter items;
  VantaroRewardCatalogAdapter catalog;
  const RewardService reader(items, catalog);
  const std::optional<RewardGrantData> data = reader.BuildRewardData(reward);
  if (!data) return "";
  std::vector<GiftCodeRewardItem> granted;
  for (const auto& [itemId, count] : data->ItemCounts) granted.push_back({itemId, count});
  const VantaroGiftCodeRewardAdapter names;
  return GiftCodeRedeemService::BuildRewardSummary(granted, &names);
}

ServerRuntimeChannel::ServerRuntimeChannel(FlowLocator flow, std::function<void()> keepEarlySaveRequest,
                                           RewardDescriber describeReward)
    : flow(std::move(flow)),
      keepEarlySaveRequest(std::move(keepEarlySaveRequest)),
      describeReward(std::move(describeReward)) {}

// Both functions return this object whether or not a flow exists, so callers learn about readiness
// from IsReady.
void ServerRuntimeChannel::Install() {
  GoogleSdkRuntime::InstallChannel({
      [this]() -> GoogleSdkRuntime::OnlineChannel* { return this; },
      [this]() -> GoogleSdkRuntime::OnlineChannel& { return *this; },
  });
}

bool ServerRuntimeChannel::IsReady() const {
  const GoogleSdkBootstrapFlow* current = Flow();
  return current != nullptr && current->IsBootstrapCompleted() && current->CanUseOnlineFeatures();
}

// Flow() is used without a null test because IsReady has just found it, and the && stops before it
// otherwise.
bool ServerRuntimeChannel::CanUsePayments() const { return IsReady() && Flow()->CanUsePayments(); }

bool ServerRuntimeChannel::CanRedeem() const { return IsReady() && !redeemBusy; }

// Repeats the payment check, so a caller that did not ask CanUsePayments first still gets the
// refusal text.
void ServerRuntimeChannel::StartPurchase(const RechargeProductDefinition& definition) {
  if (!CanUsePayments() || !definition.Enabled || engine::IsAsciiBlank(definition.ProductId)) {
    ProjectUiBridge::FloatingTextRaw(kPaymentsUnavailable);
    return;
  }
  Flow()->StartPurchase(ToBillingProduct(definition));
}

// Refusals of the code's own text come first, so a bad code gets its specific reason even while
// another redemption is pending. Refusals reach the callback before this method returns and leave
// `redeemBusy` untouched.
void ServerRuntimeChannel::Redeem(const std::string& rawCode, GoogleSdkRuntime::ResultCallback callback) {
  const std::string code = GiftCodeRedeemService::TrimCode(rawCode);
  std::string_view refusal = GiftCodeRedeemService::RefusalOf(code);
  if (refusal.empty() && !CanRedeem()) refusal = RedeemRefused;
  if (!refusal.empty()) {
    if (callback) callback(false, std::string(refusal));
    return;
  }
  // Set before the call, because an answer delivered inside RedeemDetailed would clear the flag
  // first and a later assignment would leave it stuck.
  redeemBusy = true;
  Flow()->RedeemDetailed(code, [this, life = alive, callback = std::move(callback)](
                                   const ServiceResult<RedeemResponseData>& result) {
    // Must come before any member is touched: `life` is the lambda's own copy of the flag, while
    // `this` may be gone. In that case the callback is not called.
    if (!*life) return;
    // Cleared before the callback runs, so the callback can start another redemption.
    redeemBusy = false;
    if (!callback) return;
    if (!result.Success) {
      callback(false, RedeemFailureText(result));
      return;
    }
    // The server's success counts for the player only once the reward is credited. The flow is
    // looked up again because it may have gone while the request ran; the player then reads the
    // pending text, not a plain failure.
    GoogleSdkBootstrapFlow* current = Flow();
    if (current == nullptr || !current->CreditRedeemedReward(result.Data)) {
      engine::log::Warning("ServerRuntimeChannel: a redeemed gift code's reward could not be credited.");
      callback(false, std::string(GiftCodeRedeemService::RedeemPending));
      return;
    }
    callback(true, describeReward ? describeReward(result.Data.reward) : std::string());
  });
}

void ServerRuntimeChannel::RequestSave(const std::string& reason) {
  RequestCloudSave(GoogleSdkRuntime::RequestKind::SaveCloudSaveNow, reason);
}

// Without a flow, both the kind and the reason are dropped and only the fact of a request is kept.
// With one, a kind other than MarkCloudSaveDirty saves now.
void ServerRuntimeChannel::RequestCloudSave(GoogleSdkRuntime::RequestKind kind, const std::string& reason) {
  GoogleSdkBootstrapFlow* current = Flow();
  if (current == nullptr) {
    if (keepEarlySaveRequest) keepEarlySaveRequest();
    return;
  }
  if (kind == GoogleSdkRuntime::RequestKind::MarkCloudSaveDirty) {
    current->MarkCloudSaveDirty(reason);
  } else {
    current->SaveCloudSaveNow(reason);
  }
}

// Without a flow the callback gets false and an empty message, so there is no text to show.
void ServerRuntimeChannel::SignOut(GoogleSdkRuntime::ResultCallback callback) {
  if (GoogleSdkBootstrapFlow* current = Flow()) {
    current->SignOut(std::move(callback));
  } else if (callback) {
    callback(false, std::string());
  }
}

}  // namespace game
