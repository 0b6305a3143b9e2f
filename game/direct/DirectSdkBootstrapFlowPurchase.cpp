// The bootstrap flow's purchases and gift-code redemptions: starting them at the host,
// crediting what the host verified exactly once per transaction key, and answering the
// shop and the gift-code dialog.
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/json/StrictJson.h"
#include "engine/routine/Wait.h"
#include "engine/storage/DataFolder.h"
#include "engine/text/AsciiText.h"
#include "game/direct/DirectErrors.h"
#include "game/direct/DirectRedeemReceipts.h"
#include "game/direct/DirectRewardProtocol.h"
#include "game/direct/DirectSdkBootstrapFlow.h"
#include "game/direct/GiftCodeRedeemService.h"
#include "game/direct/GiftCodeView.h"
#include "game/direct/PaymentWaitingOverlay.h"
#include "game/direct/ProjectUiBridge.h"
#include "game/direct/ProjectUiRefresh.h"
#include "game/direct/RechargeCtrl.h"
#include "game/direct/RechargeData.h"
#include "game/direct/RechargeProductCatalog.h"
#include "game/direct/RedeemError.h"
#include "game/map/MapScene.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "game/player/save/CoreData.h"

namespace game {

using OrvaneSDK::OrvaneSdkHost;

namespace {

constexpr std::string_view kAuthority = "DIRECT_GAMECENTER";
constexpr double kRedeemTimeoutSeconds = 60.0;

constexpr std::string_view kPaymentsUnavailable = "Payments are unavailable. Please try again later.";
constexpr std::string_view kRedeemUnavailable = "Redeeming is unavailable. Please try again later.";
constexpr std::string_view kRedeemTimedOut = "Redeem request timed out. The request is still pending.";

std::optional<std::string> StringMember(const engine::Json& payload, std::string_view key) {
  const auto found = payload.find(key);
  if (found == payload.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// The host's reward text: a string as it stands, nothing for absent or null, and any
// other value written back as JSON so that the reader judges it.
std::optional<std::string> RewardText(const engine::Json& payload) {
  const auto found = payload.find("rewardJson");
  if (found == payload.end() || found->is_null()) return std::nullopt;
  if (found->is_string()) return found->get<std::string>();
  return engine::WriteCompact(*found);
}

bool IsAccepted(const engine::Json& payload) {
  const auto found = payload.find("ok");
  return found != payload.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

void DirectSdkBootstrapFlow::InstallPurchasesAndRedeem() {
  DirectFlowSeams& seams = DirectFlowSeams::Installed();
  seams.startPurchase = [](DirectSdkBootstrapFlow& flow, const RechargeProductDefinition& product) {
    flow.StartHostPurchase(product);
  };
  seams.handlePurchase = [](DirectSdkBootstrapFlow& flow, const std::string& payload) { flow.HandlePurchase(payload); };
  seams.redeem = [](DirectSdkBootstrapFlow& flow, const std::string& code, GoogleSdkRuntime::ResultCallback callback) {
    flow.RedeemWithHost(code, std::move(callback));
  };
  seams.handleRedeem = [](DirectSdkBootstrapFlow& flow, const std::string& payload) { flow.HandleRedeem(payload); };
  seams.failRedeem = [](DirectSdkBootstrapFlow& flow, const std::string& message) {
    flow.FinishRedeem(Failed(message));
  };
  seams.recoverRedeemReceipts = [](DirectSdkBootstrapFlow& flow) { (void)flow.RedeemReceipts().RecoverRedeemReceipts(); };
  seams.closeGiftCodeView = [] { GiftCodeView::CloseView(); };
  seams.initRecharge = [] { RechargeCtrl::Instance().Init(); };
  RechargeCtrl::BindShops();
  MapOnlineEntries::Installed().openGiftCodes = [] { GiftCodeView::OpenView(); };
}

// ---- purchases ---------------------------------------------------------------------

void DirectSdkBootstrapFlow::StartHostPurchase(const RechargeProductDefinition& product) {
  if (!CanUsePayments() || !product.Enabled || engine::IsAsciiBlank(product.ProductId)) {
    ProjectUiBridge::FloatingTextRaw(kPaymentsUnavailable);
    return;
  }
  purchaseBusy = true;
  try {
    OrvaneSdkHost::StartPurchase(product.ProductId);
  } catch (const std::exception& error) {
    engine::log::Warning(std::string("DirectSdkBootstrapFlow: the host could not start a purchase: ") + error.what());
    EndPurchase(PaymentStartFailedText);
  }
}

void DirectSdkBootstrapFlow::OnPurchaseStarted() {
  // This flow marks its own purchases busy before the host is asked, so a start reported
  // while nothing is busy belongs to a purchase that already ended (its start came late)
  // or that this flow never began; showing it would block payments with nothing left to
  // end them.
  if (!purchaseBusy) {
    Diagnostic("payment", "stale_purchase_started");
    return;
  }
  PaymentWaitingOverlay::Show(PaymentProcessing);
}

void DirectSdkBootstrapFlow::HandlePurchase(const std::string& payloadJson) {
  const engine::Json payload = engine::ReadObject(payloadJson);
  const std::optional<std::string> key = StringMember(payload, "transactionKey");
  bool localHandled = false;
  try {
    const bool usableKey = key && !engine::IsAsciiBlank(*key);
    CoreData* data = CoreData::instance;
    // A key already credited is finished whatever authority it now comes under: refusing
    // it would leave a paid purchase pending at the host, delivered again at every start.
    const bool bound = usableKey && BindAccount();
    const bool credited = bound && data != nullptr && data->directPurchases.count(*key) != 0;
    if (!credited) {
      if (!bound || StringMember(payload, "authorityMode") != kAuthority) {
        throw DirectDataError("PAYMENT_FIELDS");
      }
      const auto product =
          RechargeProductCatalog::Instance().FindHistoricalProduct(StringMember(payload, "productId").value_or(""));
      if (!product || data == nullptr) throw DirectDataError("PAYMENT_PRODUCT");
      const engine::Json base = {{"1", CoinsOfShopSlot(product->SlotId)}};
      const auto rewards = DirectRewardProtocol::Purchase(
          engine::WriteCompact(base), RewardText(payload).value_or(""),
          [this](std::string_view code) { Diagnostic("reward_skip", code); });
      CreditLedger().Record(DirectCredit{false, *key, rewards});
      data->CommitDirectReward(*key, false, rewards);
    }
    localHandled = true;
  } catch (const std::exception& error) {
    engine::log::Warning(std::string("DirectSdkBootstrapFlow: purchase not credited: ") + error.what());
    Diagnostic("payment", "reward_not_committed");
  }
  try {
    OrvaneSdkHost::FinishPurchase(key.value_or(""), localHandled);
  } catch (const std::exception&) {
    Diagnostic("payment", "platform_confirmation_failed");
  }
  purchaseBusy = false;
  PaymentWaitingOverlay::Hide();
  if (!localHandled) {
    ProjectUiBridge::FloatingTextRaw(PaymentRewardsPending);
    return;
  }
  try {
    ProjectUiRefresh::RefreshCoinAndPlayerInfo();
  } catch (const std::exception&) {
    Diagnostic("payment", "ui_refresh_failed");
  }
  RequestSave("payment");
}

// ---- gift codes --------------------------------------------------------------------

GiftCodeRedeemOutcome DirectSdkBootstrapFlow::Failed(std::string message) {
  GiftCodeRedeemOutcome outcome;
  outcome.Message = std::move(message);
  return outcome;
}

void DirectSdkBootstrapFlow::RedeemWithHost(const std::string& rawCode, GoogleSdkRuntime::ResultCallback callback) {
  const std::string code = GiftCodeRedeemService::TrimCode(rawCode);
  std::string_view refusal = GiftCodeRedeemService::RefusalOf(code);
  if (refusal.empty() && !CanRedeem()) refusal = GiftCodeRedeemService::RedeemRefused;
  if (!refusal.empty()) {
    if (callback) callback(false, std::string(refusal));
    return;
  }

  redeemBusy = true;
  redeemCallback = std::move(callback);
  // The wait belongs to this request, not to the bootstrap attempt: a host that starts
  // its attempt over after a block must not leave the dialog waiting for ever.
  ++redeemRequest_;
  StopRoutine(redeemTimeout_);
  redeemTimeout_ = StartRoutine(RedeemTimeout(redeemRequest_), "DirectRedeemTimeout");
  try {
    OrvaneSdkHost::RedeemCode(code);
  } catch (const std::exception& error) {
    engine::log::Warning(std::string("DirectSdkBootstrapFlow: the host could not take a gift code: ") + error.what());
    FinishRedeem(Failed(std::string(kRedeemUnavailable)));
  }
}

engine::Routine DirectSdkBootstrapFlow::RedeemTimeout(std::uint64_t request) {
  co_await engine::WaitForSecondsRealtime(static_cast<float>(kRedeemTimeoutSeconds));
  if (request != redeemRequest_ || !redeemBusy) co_return;
  // The dialog is answered; the flow stays busy so that the host's late answer is still
  // credited and no other code is sent before it.
  auto callback = std::move(redeemCallback);
  redeemCallback = nullptr;
  if (callback) callback(false, std::string(kRedeemTimedOut));
}

void DirectSdkBootstrapFlow::FinishRedeem(const std::optional<GiftCodeRedeemOutcome>& outcome) {
  redeemBusy = false;
  StopRoutine(redeemTimeout_);
  redeemTimeout_ = {};
  auto callback = std::move(redeemCallback);
  redeemCallback = nullptr;
  if (callback && outcome) callback(outcome->IsSuccess, outcome->Message);
}

void DirectSdkBootstrapFlow::HandleRedeem(const std::string& payloadJson) {
  if (!redeemBusy) {
    Diagnostic("redeem", "unrequested_result");
    return;
  }
  const engine::Json payload = engine::ReadObject(payloadJson);
  if (!IsAccepted(payload)) {
    FinishRedeem(Failed(RedeemError(StringMember(payload, "errorCode").value_or("UNKNOWN"),
                                    StringMember(payload, "message"))));
    return;
  }
  const std::optional<std::string> key = StringMember(payload, "transactionKey");
  // The host answers each code once, and each success has its own key: a success whose
  // key is already credited is an earlier answer delivered again, not the answer to the
  // code now pending, which must still be waited for.
  if (key && CoreData::instance != nullptr && CoreData::instance->directRedeems.count(*key) != 0) {
    Diagnostic("redeem", "duplicate_result");
    return;
  }
  std::optional<GiftCodeRedeemOutcome> outcome;
  try {
    if (!key || engine::IsAsciiBlank(*key) || StringMember(payload, "authorityMode") != kAuthority || !BindAccount()) {
      throw DirectDataError("REDEEM_FIELDS");
    }
    outcome = RedeemReceipts().CreditRedeemResult(*key, RewardText(payload).value_or("{}"), generation_);
  } catch (const std::exception& error) {
    engine::log::Warning(std::string("DirectSdkBootstrapFlow: gift-code reward pending: ") + error.what());
    Diagnostic("redeem", "reward_pending");
    outcome = Failed(std::string(GiftCodeRedeemService::RedeemPending));
  }
  FinishRedeem(outcome);
}

DirectRedeemReceipts DirectSdkBootstrapFlow::RedeemReceipts() {
  DirectRedeemReceipts::Context context;
  context.dataFolder = engine::DataFolder::Ensure();
  context.account = account_.value_or("");
  context.warning = [this](std::string_view code) { Diagnostic("reward_skip", code); };
  context.diagnostic = [this](std::string_view phase, std::string_view reason) { Diagnostic(phase, reason); };
  context.rewardSummary = [](const std::vector<GiftCodeRewardItem>& items) {
    const VantaroGiftCodeRewardAdapter adapter;
    return GiftCodeRedeemService::BuildRewardSummary(items, &adapter);
  };
  context.refreshDisplay = [] { ProjectUiRefresh::RefreshCoinAndPlayerInfo(); };
  context.requestSave = [this](std::string_view reason) { RequestSave(std::string(reason)); };
  context.recordCredit = [this](const DirectCredit& credit) { CreditLedger().Record(credit); };
  return DirectRedeemReceipts(std::move(context));
}

DirectCreditLedger DirectSdkBootstrapFlow::CreditLedger() const {
  if (!account_) throw std::logic_error("the credit ledger needs a bound account");
  return DirectCreditLedger(engine::DataFolder::Ensure(), *account_);
}

}  // namespace game
