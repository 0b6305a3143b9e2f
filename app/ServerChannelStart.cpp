#include "app/ServerChannelStart.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/interop/InProcessInterop.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/DataFolder.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Preferences.h"
#include "game/direct/ProjectTexts.h"
#include "game/direct/ProjectUiManager.h"
#include "game/player/display/PopupTemplates.h"
#include "game/server/GoogleIdSignInBridge.h"
#include "game/server/GoogleSdkBootstrapFlow.h"
#include "platform/signin/GoogleCredentialStandIn.h"

namespace app {

namespace {

constexpr const char* kIssuerKeyFileVariable = "VANTARO_DEV_SIGNIN_ISSUER_KEY_FILE";

// Until the account chooser is drawn with the game's UI, the desktop signs in with its
// one development account.
class FirstAccountChooser final : public platform::signin::AccountChooser {
 public:
  platform::signin::ChooserAnswer Choose(const std::vector<platform::signin::StandInAccount>&) override {
    return platform::signin::ChooserAnswer::Choose(0);
  }
};

std::shared_ptr<platform::signin::GoogleCredentialStandIn>& InstalledSignIn() {
  static std::shared_ptr<platform::signin::GoogleCredentialStandIn> standIn;
  return standIn;
}

std::string ReadIssuerKey() {
  const char* path = std::getenv(kIssuerKeyFileVariable);
  if (path == nullptr || *path == '\0') return "";
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::string("cannot read the sign-in issuer key file named by ") + kIssuerKeyFileVariable);
  std::ostringstream content;
  content << file.rdbuf();
  std::string key = content.str();
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  return key;
}

}  // namespace

void RegisterDesktopSignIn(engine::interop::InProcessInterop& interop) {
  const std::string issuerKey = ReadIssuerKey();
  if (issuerKey.empty()) {
    engine::log::Warning(std::string("server channel: no sign-in stand-in (") + kIssuerKeyFileVariable + " is not set)");
    return;
  }
  platform::signin::StandInSettings settings;
  settings.accounts = {{"desktop-player", "Desktop Player"}};
  settings.issuerKey = issuerKey;
  InstalledSignIn() = std::make_shared<platform::signin::GoogleCredentialStandIn>(
      settings, std::make_shared<FirstAccountChooser>(),
      [](const std::string& object, const std::string& method, const std::string& payload) {
        game::GoogleIdSignInBridge::SendMessage(object, method, payload);
      });
  std::string configError;
  const game::GoogleSdkLocalConfig config = game::GoogleSdkLocalConfig::Load(configError);
  platform::signin::RegisterGoogleCredentialStandIn(interop, config.googleCredentialBridgeClassName,
                                                    InstalledSignIn());
}

void RemoveDesktopSignIn() { InstalledSignIn().reset(); }

void StartServerChannel(std::function<void()> enterGame) {
  static std::unique_ptr<engine::CredentialStore> credentials;
  if (!credentials) credentials = std::make_unique<engine::CredentialStore>(engine::DataFolder::Ensure());
  game::GoogleSdkBootstrapDependencies deps;
  deps.preferences = &engine::Preferences::Shared();
  deps.credentials = credentials.get();
  // The login gateway with its consent store, the loading view, billing, the cloud save and
  // the order recovery plug into deps.seams. Without a consent store no consent is ever
  // given, so this start-up asks for the gateway, finds none and ends on the error screen,
  // which without a loading view is the log line.
  deps.seams.texts = [](std::string_view key) { return game::ProjectTexts::GetStringByKey(key); };
  deps.seams.clearProjectUi = [] { game::ProjectUiManager::ClearInfo(); };
  deps.seams.loadScene = [](std::string_view scene) { (void)engine::SceneManager::LoadScene(scene); };
  game::GoogleSdkBootstrapFlow::EnsureInstance(std::move(deps)).BeginBootstrap(std::move(enterGame));
}

void ServerChannelGameStart::Start() {
  StartServerChannel([] { (void)engine::SceneManager::LoadScene(game::kMapSceneName); });
}

}  // namespace app
