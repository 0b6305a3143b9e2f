#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/storage/Preferences.h"
#include "game/server/BillingProductDefinition.h"
#include "game/server/CloudSaveAdapter.h"
#include "game/server/CloudSaveService.h"
#include "game/server/GoogleSdkBootstrapFlowSeams.h"
#include "game/server/GoogleSdkPurchaseRoutine.h"
#include "game/server/OrderRecoveryService.h"
#include "game/server/PlatformBilling.h"
#include "game/server/RewardAdapters.h"
#include "game/server/RewardService.h"

namespace game {

class GameServerApi;
class GoogleSdkBootstrapFlow;

// The shop's products as the server channel sees them, the disabled ones included (each
// carries Enabled), or an empty list with the catalogue's load error in `error`.
[[nodiscard]] BillingProductCatalog LoadBillingCatalog(std::string& error);

// The services behind the server channel flow's seams: the store, the cloud save, the
// order recovery, the reward service and the purchase routine. The ones that talk to the
// game server are made on first use from the flow's api and configuration (the flow makes
// its api when it initialises) and made again when the flow has replaced its api. Must
// outlive the flow it is installed on. Main thread only.
class ServerChannelServices {
 public:
  // What is shown around a purchase; any may be empty.
  struct PurchaseUi {
    std::function<void(std::string_view message)> showOverlay;
    std::function<void()> hideOverlay;
    std::function<void(std::string_view key)> floatingText;
    std::function<void(std::string_view text)> floatingTextRaw;
    std::function<void(const BillingProductDefinition&)> notifyPurchaseSuccess;
  };

  struct Parts {
    engine::Preferences* preferences = nullptr;
    std::unique_ptr<IPlatformBilling> billing;
    std::unique_ptr<ICloudSaveAdapter> cloudSaveAdapter;
    std::unique_ptr<IGameRewardAdapter> rewardAdapter;
    std::unique_ptr<IRewardCatalogAdapter> rewardCatalogAdapter;
    // The products, enabled or not; null: LoadBillingCatalog. The store and the purchases
    // see only the enabled ones; order recovery looks cached purchases up in all of them.
    std::function<BillingProductCatalog(std::string& error)> loadCatalog;
    PurchaseUi purchaseUi;
  };

  explicit ServerChannelServices(Parts parts);
  ~ServerChannelServices();
  ServerChannelServices(const ServerChannelServices&) = delete;
  ServerChannelServices& operator=(const ServerChannelServices&) = delete;

  // Points the billing, catalogue, cloud save, recovery, redeem-reward and purchase seams
  // at these services. `flow` returns the flow they serve (null when there is none).
  void Install(GoogleSdkBootstrapSeams& seams, std::function<GoogleSdkBootstrapFlow*()> flow);

  // Keeps a save request made before the cloud save exists: the cloud save made later
  // starts out dirty, so its first sync (and nothing earlier) uploads the local state.
  void KeepEarlySaveRequest() { earlySaveRequested = true; }

  // Null until the flow has an api.
  [[nodiscard]] CloudSaveService* CloudSave();
  [[nodiscard]] OrderRecoveryService* OrderRecovery();
  [[nodiscard]] IPlatformBilling& Billing() { return *parts.billing; }

 private:
  class StartupBilling;
  struct Online;

  [[nodiscard]] Online* EnsureOnline();
  // The enabled products.
  [[nodiscard]] BillingProductCatalog Catalog(std::string& error) const;
  [[nodiscard]] BillingProductCatalog WholeCatalog(std::string& error) const;
  engine::Routine InitialCloudSync(engine::Component* runner);
  engine::Routine StartupOrderRecovery(engine::Component* runner);
  engine::Routine EnsureSession(bool* ready);
  void StartPurchase(engine::Component& runner, const BillingProductDefinition& definition);
  void SaveCloudNow(std::string_view reason);

  Parts parts;
  RewardService rewardService;
  VantaroPurchaseRewardResolver resolver{&rewardService};
  std::unique_ptr<StartupBilling> startupBilling;
  std::function<GoogleSdkBootstrapFlow*()> flow;
  std::unique_ptr<Online> online;
  bool earlySaveRequested = false;
};

}  // namespace game
