#include "app/ServerChannelStart.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/json/StrictJson.h"
#include "engine/resources/Resources.h"
#include "engine/storage/StorageError.h"
#include "engine/interop/InProcessInterop.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/SecretFile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/storage/Preferences.h"
#include "game/direct/PaymentWaitingOverlay.h"
#include "game/direct/ProjectTexts.h"
#include "game/direct/ProjectUiBridge.h"
#include "game/direct/ProjectUiRefresh.h"
#include "game/direct/ProjectUiManager.h"
#include "game/login/LoadingView.h"
#include "game/login/LoginGateway.h"
#include "game/login/LoginLegalConsentStore.h"
#include "game/login/LoginTemplates.h"
#include "game/player/display/PopupTemplates.h"
#include "game/server/GoogleIdSignInBridge.h"
#include "game/server/CloudSaveAdapter.h"
#include "game/server/GooglePlayBilling.h"
#include "game/server/GoogleSdkBootstrapFlow.h"
#include "game/server/ServerChannelServices.h"
#include "game/server/ServerRuntimeChannel.h"
#include "game/server/VantaroRewardAdapters.h"
#include "platform/billing/DevStoreReceipt.h"
#include "platform/billing/GooglePlayBillingStandIn.h"
#include "platform/screens/StandInPromptScreen.h"
#include "platform/signin/GoogleCredentialStandIn.h"

namespace app {

namespace {

constexpr const char* kIssuerKeyFileVariable = "VANTARO_DEV_SIGNIN_ISSUER_KEY_FILE";

// With no screen to choose on (a headless run), the desktop signs in with its one
// development account.
class FirstAccountChooser final : public platform::signin::AccountChooser {
 public:
  platform::signin::ChooserAnswer Choose(const std::vector<platform::signin::StandInAccount>&) override {
    return platform::signin::ChooserAnswer::Choose(0);
  }
};

DesktopServerStandIns& StandIns() {
  static DesktopServerStandIns standIns;
  return standIns;
}

// The stand-ins' questions to the player (the account chooser, the store's purchase sheet),
// shown once the start scene has put their screen in place.
const std::shared_ptr<platform::screens::StandInPrompt>& DesktopPrompt() {
  // Created on the first request and then shared, so the account chooser and the store dialog ask
  // through the same prompt. After RemoveDesktopSignIn clears it, the next request makes a new
  // one.
  if (!StandIns().prompt) StandIns().prompt = std::make_shared<platform::screens::StandInPrompt>();
  return StandIns().prompt;
}

bool& ScriptedSignIn() {
  static bool scripted = false;
  return scripted;
}

// The key in the file named by `variable` (trailing white space ignored), or "" when the
// variable is not set. A named file that cannot be read is an error naming the variable.
std::string ReadKeyFile(const char* variable, std::string_view what) {
  const char* path = std::getenv(variable);
  // A variable set to an empty string counts as not set, so callers go on without a key instead of
  // getting an error.
  if (path == nullptr || *path == '\0') return "";
  std::optional<std::string> key = engine::ReadSecretFile(path);
  if (!key) throw std::runtime_error("cannot read the " + std::string(what) + " file named by " + variable);
  return *key;
}

std::string ReadIssuerKey() { return ReadKeyFile(kIssuerKeyFileVariable, "sign-in issuer key"); }

// The products of the shipped stand-in configuration, product id → price text.
std::map<std::string, std::string, std::less<>> StandInPrices() {
  const engine::TextResource resource = engine::Resources::LoadText(kStoreStandInResource);
  if (!resource) throw std::runtime_error("the store stand-in configuration is missing: " + resource.error);
  std::map<std::string, std::string, std::less<>> prices;
  const engine::Json configuration = engine::ReadObject(*resource.text);
  for (const engine::Json& product : engine::RequireArray(configuration, "products")) {
    // If a product id is listed twice, the later price replaces the earlier one.
    prices[engine::RequireString(product, "productId")] = engine::RequireString(product, "price");
  }
  return prices;
}

// Returns a pointer into the optional, so it is valid only while that optional lives unchanged;
// nullptr stands for no bundle.
const game::LoginLegalBundleResponseData* BundleOrNull(const std::optional<game::LoginLegalBundleResponseData>& bundle) {
  return bundle ? &*bundle : nullptr;
}

// The login screens behind the flow's seams.
class StoredConsent final : public game::ILoginConsentStore {
 public:
  bool HasAccepted(const std::optional<game::LoginLegalBundleResponseData>& bundle) const override {
    return game::LoginLegalConsentStore::IsAccepted(BundleOrNull(bundle));
  }
  void Withdraw(const std::optional<game::LoginLegalBundleResponseData>& bundle) override {
    // A storage failure is logged and not passed on, so the flow that asked for the withdrawal
    // carries on. Other exception types still leave this method.
    try {
      game::LoginLegalConsentStore::SetAccepted(BundleOrNull(bundle), false);
    } catch (const engine::StorageError& error) {
      engine::log::Error(std::string("server channel: withdrawn consent could not be saved: ") + error.what());
    }
  }
};

// Holds no view of its own: progress, status and error calls look up the current LoadingView and
// do nothing while there is none. The flow can therefore keep one adapter while views come and go.
class LoadingScreen final : public game::IStartupLoadingView {
 public:
  bool Open() override { return game::LoadingView::OpenView() != nullptr; }
  void Close() override { game::LoadingView::CloseView(); }
  bool IsOpen() const override { return game::LoadingView::Instance() != nullptr; }
  void SetProgress(float progress) override {
    if (auto* view = game::LoadingView::Instance()) view->SetProgress(progress);
  }
  void SetStatus(const std::string& text) override {
    if (auto* view = game::LoadingView::Instance()) view->SetStatusText(text);
  }
  void ShowError(const std::string& title, const std::string& tip, std::function<void()> retry) override {
    if (auto* view = game::LoadingView::Instance()) {
      view->ShowError(title, tip, std::move(retry), [] {
        // The engine is looked up when this callback runs, not when the error is shown, so nothing
        // happens if no engine is current by then.
        if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
      });
    }
  }
};

// The gateway lives on the "Start" scene's canvas and goes with it when the map opens,
// while the flow keeps this one view for good: every call checks that the gateway is
// still there, and the view follows the gateway made anew when "Start" opens again.
class GatewayScreen final : public game::ILoginGatewayView {
 public:
  void Wrap(game::LoginGateway* gateway) { gateway_ = gateway; }

  void SetClientPolicy(bool allowWithoutDocument, bool requireCheckbox) override {
    if (gateway_) gateway_->SetClientPolicy(allowWithoutDocument, requireCheckbox);
  }
  void SetLegalBundle(const std::optional<game::LoginLegalBundleResponseData>& bundle) override {
    if (gateway_) gateway_->SetLegalBundle(bundle);
  }
  void Show(std::function<void()> onSignIn, const std::string& statusMessage) override {
    if (gateway_) gateway_->Show(std::move(onSignIn), statusMessage);
  }
  void Hide() override {
    if (gateway_) gateway_->Hide();
  }
  bool IsVisible() const override { return gateway_ && gateway_->IsVisible(); }
  void SetStatus(std::string_view key) override {
    if (gateway_) gateway_->SetStatusByKey(std::string(key));
  }
  void SetBusy(bool busy) override {
    if (gateway_) gateway_->SetBusy(busy);
  }

 private:
  engine::Ref<game::LoginGateway> gateway_;
};

// Returns the same GatewayScreen each time but wraps whatever gateway EnsureInstance gives, which
// is how a view the flow already holds moves on to a new gateway. On null the earlier wrap is left
// as it was.
game::ILoginGatewayView* GatewayOrNull() {
  static GatewayScreen screen;
  game::LoginGateway* gateway = game::LoginGateway::EnsureInstance();
  if (gateway == nullptr) return nullptr;
  screen.Wrap(gateway);
  return &screen;
}

// The store, the cloud save, the order recovery and the rewards of the game, for the life
// of the process like the flow they serve.
game::ServerChannelServices& InstalledServices() {
  // The parts are filled by a lambda that runs once, when InstalledServices is first called. Code
  // that must not create the services has to check before calling, as ServerChannelUploading does.
  static game::ServerChannelServices services([] {
    game::ServerChannelServices::Parts parts;
    parts.preferences = &engine::Preferences::Shared();
    parts.billing = std::make_unique<game::GooglePlayBillingBridge>();
    parts.cloudSaveAdapter =
        std::make_unique<game::VantaroCloudSaveAdapter>([] { game::ProjectUiRefresh::RefreshCoinAndPlayerInfo(); });
    parts.rewardAdapter = std::make_unique<game::VantaroRewardAdapter>();
    parts.rewardCatalogAdapter = std::make_unique<game::VantaroRewardCatalogAdapter>();
    parts.purchaseUi.showOverlay = [](std::string_view message) { game::PaymentWaitingOverlay::Show(message); };
    parts.purchaseUi.hideOverlay = [] { game::PaymentWaitingOverlay::Hide(); };
    parts.purchaseUi.floatingText = [](std::string_view key) { game::ProjectUiBridge::FloatingText(key); };
    parts.purchaseUi.floatingTextRaw = [](std::string_view text) { game::ProjectUiBridge::FloatingTextRaw(text); };
    parts.purchaseUi.notifyPurchaseSuccess = [](const game::BillingProductDefinition&) {
      game::ProjectUiRefresh::RefreshCoinAndPlayerInfo();
    };
    return parts;
  }());
  return services;
}

}  // namespace

const DesktopServerStandIns& InstalledServerStandIns() { return StandIns(); }

bool ServerChannelUploading() {
  // Without a flow the channel never started. Returning here also keeps a mere question from
  // creating the services.
  if (game::GoogleSdkBootstrapFlow::instance == nullptr) return false;
  const game::CloudSaveService* cloudSave = InstalledServices().CloudSave();
  return cloudSave != nullptr && cloudSave->IsUploading();
}

void UseScriptedSignIn() { ScriptedSignIn() = true; }

void InstallServerRuntimeChannel() {
  // Passes a lookup and not the flow itself, since this may run before StartServerChannel creates
  // the flow. The second callback likewise reaches the services only when it is called. The
  // channel is static, so it outlives this function and a repeated call installs the same object
  // again.
  static game::ServerRuntimeChannel channel([] { return game::GoogleSdkBootstrapFlow::instance; },
                                            [] { InstalledServices().KeepEarlySaveRequest(); },
                                            &game::DescribeRedeemedReward);
  channel.Install();
}

std::shared_ptr<platform::billing::StoreScript> MakeDesktopStoreScript() {
  auto script = std::make_shared<platform::billing::StoreScript>();
  script->prices = StandInPrices();
  const std::string storeKey = ReadKeyFile(kStoreKeyFileVariable, "store receipt key");
  if (storeKey.empty()) {
    engine::log::Warning(std::string("server channel: the store stand-in's purchase tokens are not signed receipts (") +
                         kStoreKeyFileVariable + " is not set), so a receipt-checking game server refuses them");
    return script;
  }
  // The key is captured by value because the script, and this function object with it, outlives
  // the local variable.
  script->mintToken = [storeKey](const std::string& productId, const std::string& storeOrderId) {
    return platform::billing::MintDevStoreReceipt(productId, storeOrderId, storeKey);
  };
  return script;
}

void RegisterDesktopBilling(engine::interop::InProcessInterop& interop) {
  std::shared_ptr<platform::billing::StoreScript> script;
  try {
    script = MakeDesktopStoreScript();
  } catch (const std::exception& error) {
    // The channel still starts; the store then sells nothing and says why in the log.
    engine::log::Error(std::string("server channel: the store stand-in cannot sell: ") + error.what());
    // An empty script and not a null pointer, because the lines below write to it and pass it on.
    script = std::make_shared<platform::billing::StoreScript>();
  }
  script->askPlayer = platform::billing::PlayerStoreDialog(DesktopPrompt());
  // Copied before the move below empties `script`, so InstalledServerStandIns can still give out
  // the same StoreScript object.
  StandIns().store = script;
  platform::billing::GooglePlayBillingStandIn::Register(interop, std::move(script));
}

void RegisterDesktopSignIn(engine::interop::InProcessInterop& interop) {
  const std::string issuerKey = ReadIssuerKey();
  if (issuerKey.empty()) {
    engine::log::Warning(std::string("server channel: no sign-in stand-in (") + kIssuerKeyFileVariable + " is not set)");
    return;
  }
  platform::signin::StandInSettings settings;
  settings.issuerKey = issuerKey;
  std::shared_ptr<platform::signin::AccountChooser> chooser;
  if (ScriptedSignIn()) {
    for (const ScriptedSignInAccount& account : kScriptedSignInAccounts) {
      settings.accounts.push_back({account.accountId, account.displayName});
    }
    StandIns().chooser = std::make_shared<platform::signin::ScriptedAccountChooser>();
    chooser = StandIns().chooser;
  } else {
    settings.accounts = {{"desktop-player", "Desktop Player"}};
    // Asks the player through the shared prompt; FirstAccountChooser is there for runs with no
    // screen, and the single account above makes its index 0 valid.
    chooser = std::make_shared<platform::signin::PlayerAccountChooser>(DesktopPrompt(),
                                                                       std::make_shared<FirstAccountChooser>());
  }
  StandIns().signIn = std::make_shared<platform::signin::GoogleCredentialStandIn>(
      settings, std::move(chooser), [](const std::string& object, const std::string& method, const std::string& payload) {
        game::GoogleIdSignInBridge::SendMessage(object, method, payload);
      });
  std::string configError;
  const game::GoogleSdkLocalConfig config = game::GoogleSdkLocalConfig::Load(configError);
  platform::signin::RegisterGoogleCredentialStandIn(interop, config.googleCredentialBridgeClassName,
                                                    StandIns().signIn);
}

// Drops the store and the prompt as well as sign-in. Stop is called explicitly because reset only
// lets go of this pointer, and the object lives on if something else still shares it. Without a
// registered sign-in the Stop is skipped.
void RemoveDesktopSignIn() {
  if (StandIns().signIn) StandIns().signIn->Stop();
  StandIns().signIn.reset();
  StandIns().chooser.reset();
  StandIns().store.reset();
  StandIns().prompt.reset();
}

// Credentials, consent and loading view are static because the flow receives plain pointers to
// them and goes on working after this function returns. A second call reuses the same three
// objects.
void StartServerChannel(std::function<void()> enterGame) {
  static std::unique_ptr<engine::CredentialStore> credentials;
  if (!credentials) credentials = std::make_unique<engine::CredentialStore>(engine::DataFolder::Ensure());
  game::GoogleSdkBootstrapDependencies deps;
  deps.preferences = &engine::Preferences::Shared();
  deps.credentials = credentials.get();
  static StoredConsent consent;
  static LoadingScreen loading;
  deps.seams.consent = &consent;
  deps.seams.loadingView = &loading;
  deps.seams.getOrCreateGateway = [] { return GatewayOrNull(); };
  // Takes a lookup because on the first start the flow is created only by EnsureInstance below.
  InstalledServices().Install(deps.seams, [] { return game::GoogleSdkBootstrapFlow::instance; });
  deps.seams.texts = [](std::string_view key) { return game::ProjectTexts::GetStringByKey(key); };
  deps.seams.clearProjectUi = [] { game::ProjectUiManager::ClearInfo(); };
  deps.seams.loadScene = [](std::string_view scene) { (void)engine::SceneManager::LoadScene(scene); };
  (void)loading.Open();
  // Comes last, since `deps` is moved from here and the flow needs its seams filled in before it
  // begins.
  game::GoogleSdkBootstrapFlow::EnsureInstance(std::move(deps)).BeginBootstrap(std::move(enterGame));
}

void BuildServerChannelStartScene() {
  game::RegisterLoginTemplates();
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>()->SetSortingOrder(0);
  canvas->AddComponent<engine::CanvasScaler>();
  // Added once the canvas exists, because this component's Start brings up the loading view and,
  // through the flow, the gateway on that UI root.
  engine::GameObject::Create("GameStart")->AddComponent<ServerChannelGameStart>();
  platform::screens::StandInPromptScreen::InstallFor(StandIns().prompt);
}

void ServerChannelGameStart::Start() {
  // The callback captures nothing, so it can still run after this component and its scene are
  // gone.
  StartServerChannel([] { (void)engine::SceneManager::LoadScene(game::kMapSceneName); });
}

}  // namespace app
