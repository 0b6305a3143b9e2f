#include "game/server/GoogleLoginProvider.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/scene/GameObject.h"
#include "game/server/GoogleIdSignInBridge.h"

namespace game {

namespace {

constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Base64UrlUnpadded(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t block = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text += kBase64Url[(block >> shift) & 0x3F];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    const std::uint32_t block = bytes[i] << 16;
    text += kBase64Url[(block >> 18) & 0x3F];
    text += kBase64Url[(block >> 12) & 0x3F];
  } else if (rest == 2) {
    const std::uint32_t block = (bytes[i] << 16) | (bytes[i + 1] << 8);
    text += kBase64Url[(block >> 18) & 0x3F];
    text += kBase64Url[(block >> 12) & 0x3F];
    text += kBase64Url[(block >> 6) & 0x3F];
  }
  return text;
}

}  // namespace

std::string CreateSignInNonce() { return Base64UrlUnpadded(engine::SecureRandomBytes(24)); }

GoogleLoginProvider::GoogleLoginProvider(GoogleSdkLocalConfig config) : config(std::move(config)) {}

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

void GoogleLoginProvider::CancelPendingSignIn() {
  engine::GameObject* object = engine::GameObject::Find(GoogleIdSignInBridge::ObjectName);
  if (object == nullptr) return;
  if (auto* live = object->GetComponent<GoogleIdSignInBridge>()) live->CancelPendingSignIn();
}

}  // namespace game
