#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/interop/JavaInterop.h"
#include "engine/scene/Component.h"

namespace engine {
class MainThreadDispatcher;
}

namespace game {

// What the Java sign-in class answers, read by member name; absent members keep these defaults.
struct GoogleSignInBridgeResult {
  bool success = false;
  bool userCancelled = false;
  bool noCredentialAvailable = false;
  std::string errorMessage;
  std::string idToken;
  std::string displayName;
};

struct GoogleSignOutBridgeResult {
  bool success = false;
  std::string errorMessage;
};

// The game's end of the Java sign-in class (its name comes from the configuration). The
// Java side is asked through the interop and answers by message: it hands a JSON text for
// "OnGoogleSignInResult" or "OnGoogleSignOutResult" to SendMessage with this object's
// name, from any thread; the answer is handled on the main thread in the next Update. At
// most one sign-in and one sign-out are pending; a newer request discards the older one.
class GoogleIdSignInBridge : public engine::Component {
 public:
  static constexpr const char* ObjectName = "GoogleIdSignInBridge";
  static constexpr std::string_view SignInMethod = "signIn";
  static constexpr std::string_view SignOutMethod = "clearCredentialState";
  static constexpr std::string_view SignInResultMessage = "OnGoogleSignInResult";
  static constexpr std::string_view SignOutResultMessage = "OnGoogleSignOutResult";
  // Where the engine keeps the current activity handed to the Java side.
  static constexpr std::string_view PlayerClass = "com.vantaro.engine.VantaroPlayer";
  static constexpr std::string_view CurrentActivityField = "currentActivity";

  using SignInCallback = std::function<void(const GoogleSignInBridgeResult&)>;
  using SignOutCallback = std::function<void(const GoogleSignOutBridgeResult&)>;

  // The bridge on the surviving object "GoogleIdSignInBridge", created when none exists.
  [[nodiscard]] static GoogleIdSignInBridge& GetOrCreate();

  // Thread-safe delivery of a Java answer to the bridge object named `objectName`. False
  // when no such bridge is alive (the answer is dropped).
  static bool SendMessage(std::string_view objectName, std::string_view method, std::string payload);

  // A different class name drops the instance made for the old one.
  void SetJavaClassName(std::string className);
  [[nodiscard]] const std::string& JavaClassName() const noexcept { return javaClassName; }

  void BeginSignIn(bool silent, const std::string& webClientId, const std::string& nonce, SignInCallback callback);
  void BeginSignOut(SignOutCallback callback);
  // Forgets the pending sign-in callback, so a late answer does nothing.
  void CancelPendingSignIn() { pendingSignIn = nullptr; }
  [[nodiscard]] bool HasPendingSignIn() const noexcept { return static_cast<bool>(pendingSignIn); }

  void OnGoogleSignInResult(const std::string& payload);
  void OnGoogleSignOutResult(const std::string& payload);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Calls `method` on the Java class; "" on success, else the failure's message.
  std::string CallJava(std::string_view method, const engine::interop::Arguments& arguments);
  void CompleteSignIn(const GoogleSignInBridgeResult& result);
  void CompleteSignOut(const GoogleSignOutBridgeResult& result);
  void Receive(std::string_view method, const std::string& payload);

  std::string javaClassName;
  engine::interop::ObjectRef javaObject;
  SignInCallback pendingSignIn;
  SignOutCallback pendingSignOut;
  std::shared_ptr<engine::MainThreadDispatcher> inbox;
};

}  // namespace game
