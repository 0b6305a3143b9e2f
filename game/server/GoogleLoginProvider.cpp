/*
 * Turns platform sign-in and sign-out requests into calls on the Java bridge component and copies
 * the bridge's answers into platform results. Both sign-in paths meet in SignIn, which checks the
 * client ID, refreshes the bridge, makes a nonce and numbers the request. The number is captured
 * with the callback and compared when an answer comes, so a callback from a superseded request
 * reports nothing.
 */
#include "game/server/GoogleLoginProvider.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/crypto/Base64Url.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/scene/GameObject.h"
#include "game/server/GoogleIdSignInBridge.h"

namespace game {


std::string CreateSignInNonce() {
  // 24 bytes are 192 bits, which divide evenly into 32 six-bit characters, so no padding arises.
  const std::vector<std::uint8_t> bytes = engine::SecureRandomBytes(24);
  return engine::Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

GoogleLoginProvider::GoogleLoginProvider(GoogleSdkLocalConfig config) : config(std::move(config)) {}

// Runs again before each request, because a newly created bridge has no class name until it is set
// here.
void GoogleLoginProvider::Initialize() {
  // The bridge object may have been destroyed with its scene's world; look it up again.
  bridge = &GoogleIdSignInBridge::GetOrCreate();
  bridge->SetJavaClassName(config.googleCredentialBridgeClassName);
}

void GoogleLoginProvider::TrySilentSignIn(engine::Component&, SignInCallback callback) {
  SignIn(true, std::move(callback));
}

void GoogleLoginProvider::SignInInteractively(engine::Component&, SignInCallback callback) {
  SignIn(false, std::move(callback));
}

void GoogleLoginProvider::SignIn(bool silent, SignInCallback callback) {
  // Without a client ID the callback gets its failure at once; the bridge and the request counter
  // stay untouched.
  if (config.googleWebClientId.empty()) {
    PlatformSignInResult result;
    result.ErrorMessage = "Google Web Client ID is not configured.";
    if (callback) callback(result);
    return;
  }
  Initialize();
  std::string nonce = CreateSignInNonce();
  const std::uint64_t request = ++signInRequest;
  bridge->BeginSignIn(silent, config.googleWebClientId, nonce,
                      [this, request, nonce, callback = std::move(callback)](const GoogleSignInBridgeResult& answer) {
                        // If request 1's callback runs after request 2 has started, 1 differs from
                        // 2 and the answer is dropped.
                        if (request != signInRequest) {
                          engine::log::Warning(
                              "GoogleLoginProvider: dropping late Google sign-in callback from a previous request.");
                          return;
                        }
                        PlatformSignInResult result;
                        result.Success = answer.success;
                        result.UserCancelled = answer.userCancelled;
                        result.NoCredentialAvailable = answer.noCredentialAvailable;
                        result.ErrorMessage = answer.errorMessage;
                        result.IdToken = answer.idToken;
                        result.DisplayName = answer.displayName;
                        // The bridge's answer has no nonce field, so the one captured at the start
                        // is attached.
                        result.Nonce = nonce;
                        if (callback) callback(result);
                      });
}

void GoogleLoginProvider::SignOut(engine::Component&, SignOutCallback callback) {
  Initialize();
  const std::uint64_t request = ++signOutRequest;
  bridge->BeginSignOut([this, request, callback = std::move(callback)](const GoogleSignOutBridgeResult& answer) {
    if (request != signOutRequest) return;
    PlatformSignOutResult result;
    result.Success = answer.success;
    result.ErrorMessage = answer.errorMessage;
    if (callback) callback(result);
  });
}

// Looks the bridge up by name because the stored pointer may be stale, and does not create a
// bridge just to cancel.
void GoogleLoginProvider::CancelPendingSignIn() {
  engine::GameObject* object = engine::GameObject::Find(GoogleIdSignInBridge::ObjectName);
  if (object == nullptr) return;
  if (auto* live = object->GetComponent<GoogleIdSignInBridge>()) live->CancelPendingSignIn();
}

}  // namespace game
