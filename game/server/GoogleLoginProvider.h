#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/server/GoogleSdkLocalConfig.h"

namespace game {

class GoogleIdSignInBridge;

struct PlatformSignInResult {
  bool Success = false;
  bool UserCancelled = false;
  bool NoCredentialAvailable = false;
  std::string ErrorMessage;
  std::string IdToken;
  std::string Nonce;
  std::string DisplayName;
};

struct PlatformSignOutResult {
  bool Success = false;
  std::string ErrorMessage;
};

// A platform sign-in. Each request calls its callback at most once, on the main thread;
// CancelPendingSignIn makes the pending sign-in never call back.
class ILoginProvider {
 public:
  using SignInCallback = std::function<void(const PlatformSignInResult&)>;
  using SignOutCallback = std::function<void(const PlatformSignOutResult&)>;
  virtual ~ILoginProvider() = default;

  [[nodiscard]] virtual bool IsAvailable() const = 0;
  virtual void Initialize() = 0;
  virtual void TrySilentSignIn(engine::Component& runner, SignInCallback callback) = 0;
  virtual void SignInInteractively(engine::Component& runner, SignInCallback callback) = 0;
  virtual void SignOut(engine::Component& runner, SignOutCallback callback) = 0;
  virtual void CancelPendingSignIn() = 0;
};

// 24 secure random bytes as unpadded base64url: 32 characters.
[[nodiscard]] std::string CreateSignInNonce();

// Google sign-in through the Java bridge class the configuration names. Every sign-in
// carries a fresh nonce, returned with its result so the server can check the token.
class GoogleLoginProvider final : public ILoginProvider {
 public:
  explicit GoogleLoginProvider(GoogleSdkLocalConfig config);

  bool IsAvailable() const override { return config.HasGoogleClientConfig(); }
  void Initialize() override;
  void TrySilentSignIn(engine::Component& runner, SignInCallback callback) override;
  void SignInInteractively(engine::Component& runner, SignInCallback callback) override;
  void SignOut(engine::Component& runner, SignOutCallback callback) override;
  void CancelPendingSignIn() override;

 private:
  void SignIn(bool silent, SignInCallback callback);

  GoogleSdkLocalConfig config;
  GoogleIdSignInBridge* bridge = nullptr;
  std::uint64_t signInRequest = 0;
  std::uint64_t signOutRequest = 0;
};

}  // namespace game
