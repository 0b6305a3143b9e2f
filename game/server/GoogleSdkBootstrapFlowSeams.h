#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/StrictJson.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/server/BillingProductDefinition.h"
#include "game/server/LoginLegalBundle.h"

namespace game {

// The pieces of the server channel's start-up that live in other subsystems: the loading
// view and the login gateway with its stored consent, the player texts, billing, the cloud
// save, the order recovery and the reward service. The flow calls them only through these.

// The loading view: progress, status line and the blocking error screen with its retry.
class IStartupLoadingView {
 public:
  virtual ~IStartupLoadingView() = default;
  // Opens the view (or keeps it open); false when it cannot be created.
  [[nodiscard]] virtual bool Open() = 0;
  virtual void Close() = 0;
  [[nodiscard]] virtual bool IsOpen() const = 0;
  virtual void SetProgress(float progress) = 0;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void ShowError(const std::string& title, const std::string& tip, std::function<void()> retry) = 0;
};

// The login gateway: legal documents, a sign-in button and a status line. `statusKey`s are
// text keys; the gateway shows their texts.
class ILoginGatewayView {
 public:
  virtual ~ILoginGatewayView() = default;
  virtual void SetClientPolicy(bool allowLoginWithoutDocument, bool requireAgreementCheckbox) = 0;
  virtual void SetLegalBundle(const std::optional<LoginLegalBundleResponseData>& bundle) = 0;
  // Each press of the sign-in button calls `onSignIn` once.
  virtual void Show(std::function<void()> onSignIn, const std::string& statusMessage) = 0;
  virtual void Hide() = 0;
  [[nodiscard]] virtual bool IsVisible() const = 0;
  virtual void SetStatus(std::string_view statusKey) = 0;
  virtual void SetBusy(bool busy) = 0;
};

// The player's stored consent to a legal bundle (no bundle: the server had none to give).
class ILoginConsentStore {
 public:
  virtual ~ILoginConsentStore() = default;
  [[nodiscard]] virtual bool HasAccepted(const std::optional<LoginLegalBundleResponseData>& bundle) const = 0;
  virtual void Withdraw(const std::optional<LoginLegalBundleResponseData>& bundle) = 0;
};

// Player texts by key; a key without a text comes back as itself.
using TextLookup = std::function<std::string(std::string_view key)>;

// Billing as far as start-up needs it. Initialize answers once (success, message), or never.
class IStartupBilling {
 public:
  using InitializeCallback = std::function<void(bool success, const std::string& message)>;
  virtual ~IStartupBilling() = default;
  virtual void Initialize(const std::vector<std::string>& productIds, InitializeCallback callback) = 0;
  [[nodiscard]] virtual std::string GetLocalizedPrice(const std::string& productId) const = 0;
};

struct GoogleSdkBootstrapSeams {
  std::function<ILoginGatewayView*()> getOrCreateGateway;  // nullptr: the gateway could not be made
  IStartupLoadingView* loadingView = nullptr;             // nullptr: no loading view exists
  ILoginConsentStore* consent = nullptr;
  TextLookup texts;
  IStartupBilling* billing = nullptr;
  // The product catalogue: its product ids, or a load error in `error`.
  std::function<std::vector<std::string>(std::string& error)> loadProductCatalog;
  // Routines the flow runs on itself and waits for.
  std::function<engine::Routine(engine::Component& runner)> initialCloudSync;
  std::function<engine::Routine(engine::Component& runner)> startupOrderRecovery;
  std::function<void(const std::string& reason, bool hasValidToken)> markCloudSaveDirty;
  std::function<void(const std::string& reason, bool hasValidToken)> saveCloudSaveNow;
  std::function<void()> resetCloudSyncState;
  // Runs the purchase of one product on `runner`.
  std::function<void(engine::Component& runner, const BillingProductDefinition& definition)> startPurchase;
  // Credits a redeemed reward; false when the payload does not apply.
  std::function<bool(const engine::Json& reward)> applyRedeemReward;
  std::function<bool()> networkReachable;
  std::function<void()> clearProjectUi;
  std::function<void(std::string_view scene)> loadScene;
};

}  // namespace game
