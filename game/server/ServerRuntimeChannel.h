#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/json/StrictJson.h"
#include "game/direct/GiftCodeRedeemService.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/server/BillingProductDefinition.h"
#include "game/server/GameServerTypes.h"
#include "game/server/ServiceResult.h"

namespace game {

class GoogleSdkBootstrapFlow;
struct RechargeProductDefinition;

// The server channel as the online facade's live channel: the shops' purchases, the gift
// dialog's codes, the save requests and sign-out go to the server channel's flow, and its
// answers come back in the words the host channel uses for the same outcomes. The
// channel exists before the flow does (the facade is called from the first frame on); a
// save request made while there is no flow goes to `keepEarlySaveRequest`, which keeps it
// for the flow's cloud save. Main thread only.
class ServerRuntimeChannel final : public GoogleSdkRuntime::OnlineChannel {
 public:
  using FlowLocator = std::function<GoogleSdkBootstrapFlow*()>;
  // The player's words for what a redeemed reward granted ("" for nothing to say).
  using RewardDescriber = std::function<std::string(const engine::Json& reward)>;

  // A code refused while another is pending or the flow is not ready: the host channel's text.
  static constexpr std::string_view RedeemRefused = GiftCodeRedeemService::RedeemRefused;

  ServerRuntimeChannel(FlowLocator flow, std::function<void()> keepEarlySaveRequest,
                       RewardDescriber describeReward = {});
  ~ServerRuntimeChannel() override { *alive = false; }
  ServerRuntimeChannel(const ServerRuntimeChannel&) = delete;
  ServerRuntimeChannel& operator=(const ServerRuntimeChannel&) = delete;

  // Makes this the facade's channel; it must outlive that installation.
  void Install();

  [[nodiscard]] bool IsReady() const override;
  [[nodiscard]] bool CanUsePayments() const override;
  [[nodiscard]] bool CanRedeem() const override;
  void StartPurchase(const RechargeProductDefinition& definition) override;
  void Redeem(const std::string& code, GoogleSdkRuntime::ResultCallback callback) override;
  void RequestSave(const std::string& reason) override;
  void RequestCloudSave(GoogleSdkRuntime::RequestKind kind, const std::string& reason) override;
  void SignOut(GoogleSdkRuntime::ResultCallback callback) override;

 private:
  [[nodiscard]] GoogleSdkBootstrapFlow* Flow() const { return flow ? flow() : nullptr; }

  FlowLocator flow;
  std::function<void()> keepEarlySaveRequest;
  RewardDescriber describeReward;
  bool redeemBusy = false;
  // Outlives the channel for answers that arrive after it is gone.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// The shop's catalogue entry as the server channel's purchases and order cache read it.
[[nodiscard]] BillingProductDefinition ToBillingProduct(const RechargeProductDefinition& product);

// "Coinsx100, Row Breakerx2" for a reward of the game's items; "" when none reads.
[[nodiscard]] std::string DescribeRedeemedReward(const engine::Json& reward);

// The player text of a failed redemption, in the words the host channel uses for the same
// situation.
[[nodiscard]] std::string RedeemFailureText(const ServiceResult<RedeemResponseData>& result);

}  // namespace game
