#pragma once

#include <functional>

#include "engine/scene/Component.h"

namespace engine::interop {
class InProcessInterop;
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

// Registers the sign-in stand-in under the configured Java class when the issuer key is
// configured (a warning otherwise); RemoveDesktopSignIn stops its thread.
void RegisterDesktopSignIn(engine::interop::InProcessInterop& interop);
void RemoveDesktopSignIn();

// Registers the store stand-in under the billing bridge's Java class. Its purchase tokens
// are random, so a game server that verifies store receipts refuses them.
void RegisterDesktopBilling(engine::interop::InProcessInterop& interop);

// Makes the server channel the online facade's channel, so that the shops, the gift dialog,
// the save requests and sign-out reach its flow (save requests made before the flow exists
// are kept for its first sync).
void InstallServerRuntimeChannel();

}  // namespace app
