#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/orvane/OrvaneSdkSnapshotProvider.h"

namespace game {

class DirectSdkBootstrapFlow;
struct RechargeProductDefinition;

// The cloud write gate as the bootstrap flow drives it. Every call names the generation
// it belongs to; a gate ignores calls of a stale one. Errors are thrown.
class DirectCloudGate {
 public:
  virtual ~DirectCloudGate() = default;
  virtual void BeginAttempt(const std::string& account, std::int64_t generation) = 0;
  virtual void OnReady(std::int64_t generation) = 0;
  virtual void OnCloudState(const std::string& state, std::int64_t generation) = 0;
  virtual void RequestBusinessSave(const std::string& reason, std::int64_t generation) = 0;
  virtual void OnHostStop(std::int64_t generation) = 0;
  virtual void Suspend() = 0;
};

// The three host actions a gate forwards queued reasons with.
struct DirectCloudHostActions {
  std::function<void(const std::string& reason)> markDirty;
  std::function<void(const std::string& reason)> saveNow;
  std::function<void()> hostStop;
};

// A request for the packaged configuration file, polled once per frame.
class DirectConfigRequest {
 public:
  virtual ~DirectConfigRequest() = default;
  [[nodiscard]] virtual bool IsDone() = 0;
  // Meaningful once done.
  [[nodiscard]] virtual bool Succeeded() = 0;
  [[nodiscard]] virtual std::string Text() = 0;
  virtual void Abort() = 0;
};

// Where the pieces of the host channel that live beside the flow plug in: each is
// installed by its own component at start-up, and tests put doubles here. An empty member
// means the game's own piece where one exists, else that the piece is not part of this
// build (the flow then skips it).
struct DirectFlowSeams {
  // The snapshot provider for one attempt; throws for a maxBytes of 0 or less. Empty: the
  // game's own provider.
  std::function<std::shared_ptr<OrvaneSDK::OrvaneSdkSnapshotProvider>(int maxBytes, std::function<bool()> isValid)>
      createSnapshotProvider;
  // The write gate over the pending store in queueFolder. Empty: the game's own gate.
  std::function<std::unique_ptr<DirectCloudGate>(const std::string& queueFolder, DirectCloudHostActions actions)>
      createCloudGate;
  // Credits unfinished gift-code receipts of the bound account; throws on a read error.
  std::function<void(DirectSdkBootstrapFlow& flow)> recoverRedeemReceipts;
  // A verified purchase and a redemption answer, as the host delivered them.
  std::function<void(DirectSdkBootstrapFlow& flow, const std::string& payloadJson)> handlePurchase;
  std::function<void(DirectSdkBootstrapFlow& flow, const std::string& payloadJson)> handleRedeem;
  // Ends the pending redemption with a failure message.
  std::function<void(DirectSdkBootstrapFlow& flow, const std::string& message)> failRedeem;
  std::function<void(DirectSdkBootstrapFlow& flow, const RechargeProductDefinition& product)> startPurchase;
  std::function<void(DirectSdkBootstrapFlow& flow, const std::string& code,
                     std::function<void(bool success, const std::string& message)> callback)>
      redeem;
  std::function<void()> closeGiftCodeView;
  // Readies the purchase controller before the flow starts.
  std::function<void()> initRecharge;
  // Opens the configuration file; empty reads it from the packaged resources.
  std::function<std::unique_ptr<DirectConfigRequest>(std::string_view path, double timeoutSeconds)> openConfig;

  [[nodiscard]] static DirectFlowSeams& Installed();
};

}  // namespace game
