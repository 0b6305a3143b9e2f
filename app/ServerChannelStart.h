#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine::interop {
class InProcessInterop;
}
namespace platform::signin {
class GoogleCredentialStandIn;
class ScriptedAccountChooser;
}  // namespace platform::signin
namespace platform::billing {
struct StoreScript;
}
namespace platform::screens {
class StandInPrompt;
}

namespace app {

// Starts the server channel's bootstrap flow and calls `enterGame` once it releases the
// game. On the desktop, Google sign-in is the in-process stand-in, registered when the
// development token issuer key is configured (VANTARO_DEV_SIGNIN_ISSUER_KEY_FILE names the
// file holding the key the game server verifies with).
void StartServerChannel(std::function<void()> enterGame);

// The "Start" scene's component under the server channel: starts its bootstrap and enters
// the map when the bootstrap releases the game.
class ServerChannelGameStart final : public engine::Component {
 protected:
  void Start() override;
};

// The "Start" scene under the server channel: the UI root its screens open on, and the
// object "GameStart" with ServerChannelGameStart.
void BuildServerChannelStartScene();

// The server channel's cloud save is uploading (the one a quit starts, say); false when
// the channel never started.
[[nodiscard]] bool ServerChannelUploading();

// Registers the sign-in stand-in under the configured Java class when the issuer key is
// configured (a warning otherwise); RemoveDesktopSignIn stops its thread.
void RegisterDesktopSignIn(engine::interop::InProcessInterop& interop);
void RemoveDesktopSignIn();

// Where the desktop store stand-in's settings come from: the products it sells and their
// prices from the shipped resource, and the key that signs its purchase tokens as the
// development receipts the game server verifies from the file kStoreKeyFileVariable names
// (the file the server's --store-key-file reads; the key is never shipped).
inline constexpr const char* kStoreKeyFileVariable = "VANTARO_DEV_STORE_KEY_FILE";
inline constexpr std::string_view kStoreStandInResource = "Config/BillingStandIn";

// The stand-in's script from those settings. Without the key variable its tokens are random
// (a warning says so), which a receipt-checking server refuses. Throws std::runtime_error
// for a missing or unreadable resource or key file, engine::JsonError for a malformed one.
[[nodiscard]] std::shared_ptr<platform::billing::StoreScript> MakeDesktopStoreScript();

// Registers the store stand-in under the billing bridge's Java class with that script (one
// that sells nothing, with an error in the log, when the settings cannot be read).
void RegisterDesktopBilling(engine::interop::InProcessInterop& interop);

// The server channel's stand-ins as last registered; members are null until then (the
// sign-in one also without its issuer key, the chooser outside scripted runs).
struct DesktopServerStandIns {
  std::shared_ptr<platform::signin::GoogleCredentialStandIn> signIn;
  std::shared_ptr<platform::signin::ScriptedAccountChooser> chooser;
  std::shared_ptr<platform::billing::StoreScript> store;
  // The questions the sign-in and store stand-ins put to the player in a window run.
  std::shared_ptr<platform::screens::StandInPrompt> prompt;
};
[[nodiscard]] const DesktopServerStandIns& InstalledServerStandIns();

// For scenario runs, before the stand-ins are registered: the sign-in stand-in offers
// kScriptedSignInAccounts and its chooser answers what the run pushes to it (a cancel
// when nothing was pushed), instead of always taking the one desktop account.
void UseScriptedSignIn();
struct ScriptedSignInAccount {
  const char* accountId;
  const char* displayName;
};
inline constexpr ScriptedSignInAccount kScriptedSignInAccounts[] = {{"player-one", "Player One"},
                                                                   {"player-two", "Player Two"}};

// Makes the server channel the online facade's channel, so that the shops, the gift dialog,
// the save requests and sign-out reach its flow (save requests made before the flow exists
// are kept for its first sync).
void InstallServerRuntimeChannel();

}  // namespace app
