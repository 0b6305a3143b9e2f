#pragma once

#include <functional>
#include <memory>
#include <string>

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

// Signs the player out of the server channel (back to its gateway on "Start"); `done`
// hears the outcome once, a failure with no message when the channel never started.
void SignOutOfServerChannel(std::function<void(bool succeeded, const std::string& error)> done);

// The server channel's cloud save is uploading (the one a quit starts, say); false when
// the channel never started.
[[nodiscard]] bool ServerChannelUploading();

// Registers the sign-in stand-in under the configured Java class when the issuer key is
// configured (a warning otherwise); RemoveDesktopSignIn stops its thread.
void RegisterDesktopSignIn(engine::interop::InProcessInterop& interop);
void RemoveDesktopSignIn();

// Registers the store stand-in under the billing bridge's Java class. Its purchase tokens
// are random, so a game server that verifies store receipts refuses them.
void RegisterDesktopBilling(engine::interop::InProcessInterop& interop);

// The server channel's stand-ins as last registered; members are null until then (the
// sign-in one also without its issuer key, the chooser outside scripted runs).
struct DesktopServerStandIns {
  std::shared_ptr<platform::signin::GoogleCredentialStandIn> signIn;
  std::shared_ptr<platform::signin::ScriptedAccountChooser> chooser;
  std::shared_ptr<platform::billing::StoreScript> store;
};
[[nodiscard]] const DesktopServerStandIns& InstalledServerStandIns();

// For scenario runs, before the stand-ins are registered: the sign-in stand-in offers
// ScriptedSignInAccounts() and its chooser answers what the run pushes to it (a cancel
// when nothing was pushed), instead of always taking the one desktop account.
void UseScriptedSignIn();
struct ScriptedSignInAccount {
  const char* accountId;
  const char* displayName;
};
inline constexpr ScriptedSignInAccount kScriptedSignInAccounts[] = {{"player-one", "Player One"},
                                                                   {"player-two", "Player Two"}};

}  // namespace app
