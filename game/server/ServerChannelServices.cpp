/*
 * Connects the bootstrap flow's seams to the store, cloud save, order recovery, rewards and
 * purchases. Install keeps a function that finds the flow and fills the seams with lambdas that
 * call back into this object. Calls that need the game server go through EnsureOnline, which
 * builds three services as one set for the flow's current api and reuses that set while the api
 * pointer stays the same. Recovery and purchases share one reward service and one resolver, which
 * outlast each set. Callback-style services become awaitable routines by waiting on a shared flag.
 */
#include "game/server/ServerChannelServices.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "game/direct/RechargeProductCatalog.h"
#include "game/server/GoogleSdkBootstrapFlow.h"
#include "game/server/ServerRuntimeChannel.h"

namespace game {

BillingProductCatalog LoadBillingCatalog(std::string& error) {
  const RechargeProductCatalog& catalog = RechargeProductCatalog::Instance();
  // `error` is written only on this path, so a caller passes an empty string and tests it
  // afterwards.
  if (!catalog.IsValid()) {
    error = catalog.LoadError();
    return {};
  }
  BillingProductCatalog products;
  for (const RechargeProductDefinition& product : catalog.EveryProduct()) products.push_back(ToBillingProduct(product));
  return products;
}

// The store as start-up sees it: initialised with the catalogue's products named by id, on
// the flow that asks.
class ServerChannelServices::StartupBilling final : public IStartupBilling {
 public:
  explicit StartupBilling(ServerChannelServices& owner) : owner(&owner) {}

  void Initialize(const std::vector<std::string>& productIds, InitializeCallback callback) override {
    // The locator is empty until Install has run, and may itself return null; both cases answer
    // the callback at once with false.
    GoogleSdkBootstrapFlow* runner = owner->flow ? owner->flow() : nullptr;
    if (runner == nullptr) {
      callback(false, "billing cannot start without the bootstrap flow");
      return;
    }
    std::string error;
    BillingProductCatalog products = owner->Catalog(error);
    // Keeps only the enabled products that were asked for: ids a and c against products a, b and c
    // leave a and c. An id without an enabled product is dropped silently.
    std::erase_if(products, [&](const BillingProductDefinition& product) {
      return std::find(productIds.begin(), productIds.end(), product.ProductId) == productIds.end();
    });
    owner->parts.billing->Initialize(*runner, products, std::move(callback));
  }

  std::string GetLocalizedPrice(const std::string& productId) const override {
    return owner->parts.billing->GetLocalizedPrice(productId);
  }

 private:
  ServerChannelServices* owner;
};

// The services that need the flow's api, made for one api.
struct ServerChannelServices::Online {
  // Borrowed from the flow, and compared by address in EnsureOnline to tell whether this set is
  // still current.
  GameServerApi* api = nullptr;
  std::unique_ptr<CloudSaveService> cloudSave;
  std::unique_ptr<OrderRecoveryService> orderRecovery;
  // Constructed with a reference to orderRecovery, so it is declared after it and destroyed before
  // it.
  std::unique_ptr<GoogleSdkPurchaseRoutine> purchase;
};

// The reward service reads the member `parts`, not the moved-from `value`, so `parts` has to stay
// declared before it. Both reward adapters are dereferenced here and must not be null.
ServerChannelServices::ServerChannelServices(Parts value)
    : parts(std::move(value)),
      rewardService(*parts.rewardAdapter, *parts.rewardCatalogAdapter),
      startupBilling(std::make_unique<StartupBilling>(*this)) {
  if (parts.preferences == nullptr) parts.preferences = &engine::Preferences::Shared();
}

// Defined here because deleting through the unique_ptr members needs StartupBilling and Online as
// complete types.
ServerChannelServices::~ServerChannelServices() = default;

void ServerChannelServices::Install(GoogleSdkBootstrapSeams& seams, std::function<GoogleSdkBootstrapFlow*()> getFlow) {
  flow = std::move(getFlow);
  seams.billing = startupBilling.get();
  seams.loadProductCatalog = [this](std::string& error) {
    std::vector<std::string> ids;
    for (const BillingProductDefinition& product : Catalog(error)) ids.push_back(product.ProductId);
    return ids;
  };
  seams.initialCloudSync = [this](engine::Component& runner) { return InitialCloudSync(&runner); };
  seams.startupOrderRecovery = [this](engine::Component& runner) { return StartupOrderRecovery(&runner); };
  // A non-null cloud save implies that the flow was just found with an api, so flow() can be
  // passed on. Otherwise only the fact of a request is kept, not its reason or token state.
  seams.markCloudSaveDirty = [this](const std::string& reason, bool hasValidToken) {
    if (CloudSaveService* cloud = CloudSave()) {
      cloud->MarkDirty(flow(), reason, hasValidToken);
    } else {
      KeepEarlySaveRequest();
    }
  };
  // Before the api exists an immediate save becomes the same kept request as a dirty mark.
  seams.saveCloudSaveNow = [this](const std::string& reason, bool hasValidToken) {
    if (CloudSaveService* cloud = CloudSave()) {
      cloud->SaveNow(flow(), reason, hasValidToken);
    } else {
      KeepEarlySaveRequest();
    }
  };
  seams.resetCloudSyncState = [this] {
    if (CloudSaveService* cloud = CloudSave()) cloud->ResetSyncState();
  };
  seams.applyRedeemReward = [this](const engine::Json& reward) { return rewardService.ApplyReward(reward); };
  seams.startPurchase = [this](engine::Component& runner, const BillingProductDefinition& definition) {
    StartPurchase(runner, definition);
  };
}

BillingProductCatalog ServerChannelServices::WholeCatalog(std::string& error) const {
  return parts.loadCatalog ? parts.loadCatalog(error) : LoadBillingCatalog(error);
}

BillingProductCatalog ServerChannelServices::Catalog(std::string& error) const {
  BillingProductCatalog products = WholeCatalog(error);
  std::erase_if(products, [](const BillingProductDefinition& product) { return !product.Enabled; });
  return products;
}

// Null while there is no flow or no api, even if an older set still exists; that set stays in
// place. Otherwise returns the current set, building one when there is none or the api pointer has
// changed.
ServerChannelServices::Online* ServerChannelServices::EnsureOnline() {
  GoogleSdkBootstrapFlow* current = flow ? flow() : nullptr;
  GameServerApi* api = current != nullptr ? current->Api() : nullptr;
  if (api == nullptr) return nullptr;
  if (online && online->api == api) return online.get();
  // Replacing the set would destroy the purchase routine in the middle of its work. The test is
  // repeated on later calls, so the swap happens on the first call after the purchase has ended.
  if (online && online->purchase && online->purchase->IsPurchaseFlowRunning()) {
    engine::log::Warning("server channel: the game server api changed while a purchase runs; keeping the old one");
    return online.get();
  }
  // Built aside and moved into `online` last, so the previous set stays whole until its
  // replacement is complete.
  auto made = std::make_unique<Online>();
  made->api = api;
  made->cloudSave = std::make_unique<CloudSaveService>(*api, *parts.cloudSaveAdapter, current->Config(),
                                                       *parts.preferences);
  // Without a session the request only marks the state dirty; the first sync acts on it.
  if (std::exchange(earlySaveRequested, false)) made->cloudSave->MarkDirty(current, "early_request", false);
  std::string catalogError;
  // Disabled products are included so that a cached purchase of a product switched off since can
  // still be matched. A load error is only logged; the services are made with whatever list came
  // back.
  BillingProductCatalog catalog = WholeCatalog(catalogError);
  if (!catalogError.empty()) engine::log::Warning("server channel: no product catalogue: " + catalogError);
  made->orderRecovery = std::make_unique<OrderRecoveryService>(
      *api, &rewardService, &resolver, [this](std::string_view reason) { SaveCloudNow(reason); }, std::move(catalog),
      *parts.preferences);
  GoogleSdkPurchaseRoutine::Hooks hooks;
  hooks.EnsureJwtSessionReady = [this](engine::Component&, bool* ready) { return EnsureSession(ready); };
  // The interface callbacks are copied, not moved, because a later api change runs this code again
  // and needs them.
  hooks.ShowOverlay = parts.purchaseUi.showOverlay;
  hooks.HideOverlay = parts.purchaseUi.hideOverlay;
  hooks.FloatingText = parts.purchaseUi.floatingText;
  hooks.FloatingTextRaw = parts.purchaseUi.floatingTextRaw;
  hooks.NotifyPurchaseSuccess = parts.purchaseUi.notifyPurchaseSuccess;
  // Looks the flow up on each call, so a text asked for after the flow has gone is empty.
  hooks.LocalizedText = [this](std::string_view key) {
    GoogleSdkBootstrapFlow* owner = flow();
    return owner != nullptr ? owner->LocalizedTextOrEmpty(key) : std::string();
  };
  hooks.SaveCloudSaveNow = [this](std::string_view reason) { SaveCloudNow(reason); };
  made->purchase = std::make_unique<GoogleSdkPurchaseRoutine>(*api, *made->orderRecovery, &rewardService, &resolver,
                                                              parts.billing.get(), std::move(hooks));
  online = std::move(made);
  return online.get();
}

CloudSaveService* ServerChannelServices::CloudSave() {
  Online* services = EnsureOnline();
  return services != nullptr ? services->cloudSave.get() : nullptr;
}

OrderRecoveryService* ServerChannelServices::OrderRecovery() {
  Online* services = EnsureOnline();
  return services != nullptr ? services->orderRecovery.get() : nullptr;
}

// Goes through the flow because CloudSaveService::SaveNow also needs to know whether the token is
// valid, which this class does not track.
void ServerChannelServices::SaveCloudNow(std::string_view reason) {
  if (GoogleSdkBootstrapFlow* owner = flow()) owner->SaveCloudSaveNow(std::string(reason));
}

engine::Routine ServerChannelServices::InitialCloudSync(engine::Component* runner) {
  CloudSaveService* cloud = CloudSave();
  if (cloud == nullptr) co_return;
  // Shared because the callback holds its own copy and may run after this routine is destroyed. If
  // it runs inside TryInitialSync, the wait below finds the flag already set.
  auto done = std::make_shared<bool>(false);
  cloud->TryInitialSync(*runner, [done] { *done = true; });
  // Only plain pointers go into the awaited wait: this compiler may destroy a co_await
  // temporary twice.
  const bool* finished = done.get();
  // The raw pointer stays valid because `done` lives in the coroutine frame for the whole wait.
  co_await engine::WaitUntil([finished] { return *finished; });
}

// Waits in the same way as InitialCloudSync. The flag says only that recovery has finished, not
// that an order was recovered.
engine::Routine ServerChannelServices::StartupOrderRecovery(engine::Component* runner) {
  OrderRecoveryService* recovery = OrderRecovery();
  if (recovery == nullptr) co_return;
  auto done = std::make_shared<bool>(false);
  recovery->RecoverStartup(*runner, parts.billing.get(), [done] { *done = true; });
  const bool* finished = done.get();
  co_await engine::WaitUntil([finished] { return *finished; });
}

// `ready` must outlive the routine. It is set to false first, so leaving early without a flow
// reads as not ready.
engine::Routine ServerChannelServices::EnsureSession(bool* ready) {
  *ready = false;
  GoogleSdkBootstrapFlow* owner = flow();
  if (owner == nullptr) co_return;
  // The session callback writes here and not through `ready`, which is updated only after the
  // await. If the callback is never called, the answer stays false.
  auto answer = std::make_shared<bool>(false);
  engine::Routine ensure = owner->EnsureJwtSessionReadyRoutine(true, [answer](bool ok) { *answer = ok; }, false);
  // The session routine owns its callback; awaiting a named routine keeps it out of the
  // temporaries.
  co_await std::move(ensure);
  *ready = *answer;
}

// Before the api exists the request is dropped, not queued, and this method leaves only a log
// entry.
void ServerChannelServices::StartPurchase(engine::Component& runner, const BillingProductDefinition& definition) {
  Online* services = EnsureOnline();
  if (services == nullptr) {
    engine::log::Warning("server channel: purchase refused before the game server api exists. productId=" +
                         definition.ProductId);
    return;
  }
  services->purchase->StartPurchase(runner, &definition);
}

}  // namespace game
