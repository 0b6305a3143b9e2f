#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/server/BillingProductDefinition.h"
#include "game/server/GameServerApi.h"
#include "game/server/OrderRecoveryService.h"
#include "game/server/PlatformBilling.h"
#include "game/server/RewardService.h"

namespace game {

// The purchase of one product through the server channel, which GoogleSdkBootstrapFlow
// runs for its StartPurchase: create a server order, let the store charge with the order
// number as the obfuscated account id, submit the receipt, and credit the reward once. Every
// step after the store has charged leaves the purchase in the order cache first, so a
// failure only delays the credit (the recovery service completes it). Only one purchase
// runs at a time. Main thread only; everything given is borrowed.
class GoogleSdkPurchaseRoutine {
 public:
  // What the flow provides around the purchase.
  struct Hooks {
    // Makes sure of a valid server session (interactive sign-in allowed, no fresh Google
    // sign-in required); sets *ready to the outcome before it ends.
    std::function<engine::Routine(engine::Component& runner, bool* ready)> EnsureJwtSessionReady;
    std::function<void(std::string_view message)> ShowOverlay;
    std::function<void()> HideOverlay;
    // A floating text by key, and one shown as it stands.
    std::function<void(std::string_view key)> FloatingText;
    std::function<void(std::string_view text)> FloatingTextRaw;
    // The player text of a key, or "" when it has none.
    std::function<std::string(std::string_view key)> LocalizedText;
    std::function<void(std::string_view reason)> SaveCloudSaveNow;
    std::function<void(const BillingProductDefinition&)> NotifyPurchaseSuccess;
  };

  static constexpr std::string_view RecoveryPendingTip =
      "Payment is being confirmed. Recovery will retry automatically. Please check again shortly.";
  static constexpr std::string_view RewardPendingTip =
      "Payment succeeded, but reward delivery is delayed. Recovery will retry automatically. Please check again "
      "shortly.";

  // Crash points, in the order a purchase passes them: the server order cached, the store's
  // answer received (before its purchase is cached), the purchase cached as pending, the
  // submit answered, the reward credited (before the order cache records it), the order
  // recorded as completed.
  static constexpr std::string_view OrderCreatedPoint = "purchase:order-created";
  static constexpr std::string_view StorePaidPoint = "purchase:store-paid";
  static constexpr std::string_view PendingRecordedPoint = "purchase:pending-recorded";
  static constexpr std::string_view SubmittedPoint = "purchase:submitted";
  static constexpr std::string_view CreditedPoint = "purchase:credited";
  static constexpr std::string_view CompletedPoint = "purchase:completed";

  GoogleSdkPurchaseRoutine(GameServerApi& gameServerApi, OrderRecoveryService& orderRecovery,
                           RewardService* rewardService, const VantaroPurchaseRewardResolver* resolver,
                           IPlatformBilling* billing, Hooks hooks);

  // Starts the purchase on `runner`; warns and starts nothing while another one runs.
  void StartPurchase(engine::Component& runner, const BillingProductDefinition* definition);
  [[nodiscard]] bool IsPurchaseFlowRunning() const noexcept { return purchaseFlowRunning; }

 private:
  engine::Routine PurchaseRoutine(engine::Component* runner, BillingProductDefinition definition);
  engine::Routine CreateOrder(engine::Component* runner, const BillingProductDefinition* definition,
                              ServiceResult<RechargeCreateResponseData>* created);
  engine::Routine Submit(engine::Component* runner, const RechargeSubmitRequest* request,
                         ServiceResult<RechargeSubmitResponseData>* submitted);
  engine::Routine EnsureSession(engine::Component* runner, bool* ready);
  void BeginUi();
  void EndUi();
  void ShowStartFailedTip();
  void ShowCanceledTip();
  void CreditPaid(engine::Component* runner, const BillingProductDefinition& definition, const std::string& orderNo,
                  const PlatformPurchaseRecord& purchase, const ServiceResult<RechargeSubmitResponseData>& submitted);

  GameServerApi* gameServerApi;
  OrderRecoveryService* orderRecovery;
  RewardService* rewardService;
  const VantaroPurchaseRewardResolver* resolver;
  IPlatformBilling* billing;
  Hooks hooks;
  bool purchaseFlowRunning = false;
};

}  // namespace game
