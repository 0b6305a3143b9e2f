#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct RechargeProductDefinition;
class GoogleSdkBootstrapFlow;

// The game's one entry point to the online layer. Every request goes to the live channel
// behind it (the running channel installs itself: the host channel's bootstrap flow, or
// the server channel's adapter over its flow); without one the online features read as
// unavailable. Cloud-save requests are dropped while cloud notices are suppressed (a cloud
// snapshot being applied, sign-out cleanup); every passed-on one is also recorded so that
// tests and diagnostics can see it. Main thread only.
class GoogleSdkRuntime {
 public:
  GoogleSdkRuntime() = delete;

  // (success, message) of a sign-out or a gift-code redemption, answered exactly once.
  using ResultCallback = std::function<void(bool success, const std::string& message)>;

  enum class RequestKind { MarkCloudSaveDirty, SaveCloudSaveNow };

  // What the facade needs of the live channel.
  class OnlineChannel {
   public:
    virtual ~OnlineChannel() = default;
    [[nodiscard]] virtual bool IsReady() const = 0;
    [[nodiscard]] virtual bool CanUsePayments() const = 0;
    virtual void StartPurchase(const RechargeProductDefinition& definition) = 0;
    virtual void Redeem(const std::string& code, ResultCallback callback) = 0;
    virtual void RequestSave(const std::string& reason) = 0;
    virtual void SignOut(ResultCallback callback) = 0;
    // A gift code can be sent now.
    [[nodiscard]] virtual bool CanRedeem() const { return IsReady(); }
    // A channel that batches marked changes apart from immediate saves tells the two
    // apart here; the others treat both as a save request.
    virtual void RequestCloudSave(RequestKind /*kind*/, const std::string& reason) { RequestSave(reason); }
  };

  // How the facade finds the channel: `current` is the live one or null; `ensure` makes
  // one when there is none.
  struct ChannelLocator {
    std::function<OnlineChannel*()> current;
    std::function<OnlineChannel&()> ensure;
  };
  static void InstallChannel(ChannelLocator locator);

  struct SaveRequest {
    RequestKind kind;
    std::string reason;
  };

  using SaveRoute = std::function<void(std::string_view reason)>;

  // The server channel's flow slot; Unregister clears it only when it holds that flow.
  [[nodiscard]] static GoogleSdkBootstrapFlow* BootstrapFlow();
  static void Register(GoogleSdkBootstrapFlow* flow);
  static void Unregister(GoogleSdkBootstrapFlow* flow);

  // A channel exists and is ready.
  [[nodiscard]] static bool CanUseOnlineFeatures();
  [[nodiscard]] static bool IsBootstrapCompleted();
  [[nodiscard]] static bool CanUsePayments();
  // A channel exists and can take a gift code now.
  [[nodiscard]] static bool CanRedeem();
  // There is no engine editor in this build.
  [[nodiscard]] static bool UseLegacyEditorPurchase() { return false; }
  [[nodiscard]] static std::string GetLocalizedPrice(const RechargeProductDefinition& definition,
                                                     const std::string& fallbackPrice);
  // legacyGrantAction is never run on this channel: the host's answer credits the purchase.
  static void StartPurchase(const RechargeProductDefinition& definition, const std::function<void()>& legacyGrantAction);
  static void Redeem(const std::string& code, ResultCallback callback);
  static void SignOut(ResultCallback callback);
  static void SwitchAccount(ResultCallback callback);

  static void MarkCloudSaveDirty(std::string_view reason);
  static void SaveCloudSaveNow(std::string_view reason);

  // True while the suppression depth is above 0.
  [[nodiscard]] static bool IsCloudProjection();
  // true adds 1 to the depth; false subtracts 1, never going below 0.
  static void SuppressCloudSaveNotifications(bool suppress);
  [[nodiscard]] static int SuppressionDepth();
  // Depth back to 0 and the server channel's slot cleared.
  static void ResetHostState();

  // Where passed-on save requests go when no channel is live; an empty route makes them
  // no-ops (still recorded).
  static void SetSaveRoute(SaveRoute route);

  [[nodiscard]] static std::vector<SaveRequest> RecordedRequests();
  static void ClearRecordedRequests();
};

}  // namespace game
