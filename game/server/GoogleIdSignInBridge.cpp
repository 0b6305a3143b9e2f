/*
 * Carries Google sign-in and sign-out requests to a Java class and brings its answers back to the
 * main thread. A request stores its callback, then calls Java with the name of the bridge's
 * object; Java answers by passing that name to SendMessage, which finds the bridge in a
 * mutex-guarded registry and queues the answer. Update drains the queue, Receive picks the handler
 * by message name, and the parsed result goes to the stored callback. Awake has to register the
 * bridge before an answer can reach it, and SetJavaClassName has to run before the first request.
 */
#include "game/server/GoogleIdSignInBridge.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/core/Log.h"
#include "engine/json/StrictJson.h"
#include "engine/scene/GameObject.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "game/server/GameServerLogMask.h"

namespace game {

namespace {

// Pairs a bridge with the queue its answers go into. The raw pointer can be used by queued work
// because only the bridge's own Update drains that queue, so nothing queued runs once the bridge
// stops updating.
struct Inbox {
  std::shared_ptr<engine::MainThreadDispatcher> queue;
  GoogleIdSignInBridge* bridge = nullptr;
};

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Live bridges by object name; access needs RegistryMutex held. The transparent comparator lets
// SendMessage search with a string_view without building a string.
std::map<std::string, Inbox, std::less<>>& Registry() {
  static std::map<std::string, Inbox, std::less<>> registry;
  return registry;
}

constexpr auto BoolText = &GameServerLogMask::FlagText;

bool OptionalFlag(const engine::Json& object, std::string_view key) {
  return engine::OptionalBool(object, key).value_or(false);
}

std::string OptionalText(const engine::Json& object, std::string_view key) {
  return engine::OptionalString(object, key).value_or("");
}

GoogleSignInBridgeResult ReadSignInResult(const std::string& payload) {
  const engine::Json object = engine::ReadObject(payload);
  GoogleSignInBridgeResult result;
  result.success = OptionalFlag(object, "success");
  result.userCancelled = OptionalFlag(object, "userCancelled");
  result.noCredentialAvailable = OptionalFlag(object, "noCredentialAvailable");
  result.errorMessage = OptionalText(object, "errorMessage");
  result.idToken = OptionalText(object, "idToken");
  result.displayName = OptionalText(object, "displayName");
  return result;
}

GoogleSignOutBridgeResult ReadSignOutResult(const std::string& payload) {
  const engine::Json object = engine::ReadObject(payload);
  GoogleSignOutBridgeResult result;
  result.success = OptionalFlag(object, "success");
  result.errorMessage = OptionalText(object, "errorMessage");
  return result;
}

// Turns the error into an empty value here because this runs while CallJava's arguments are being
// built, outside CallJava's try block.
engine::interop::Value CurrentActivity(engine::interop::JavaInterop& interop) {
  try {
    return interop.GetStaticField(GoogleIdSignInBridge::PlayerClass, GoogleIdSignInBridge::CurrentActivityField);
  } catch (const engine::interop::InteropError&) {
    return std::monostate{};  // a desktop build has no activity
  }
}

}  // namespace

GoogleIdSignInBridge& GoogleIdSignInBridge::GetOrCreate() {
  if (engine::GameObject* existing = engine::GameObject::Find(ObjectName)) {
    if (auto* bridge = existing->GetComponent<GoogleIdSignInBridge>()) return *bridge;
  }
  engine::GameObject* object = engine::GameObject::Create(ObjectName);
  engine::DontDestroyOnLoad(object);
  return *object->AddComponent<GoogleIdSignInBridge>();
}

bool GoogleIdSignInBridge::SendMessage(std::string_view objectName, std::string_view method, std::string payload) {
  // The lock covers both lookup and enqueue, so OnDestroy cannot remove the entry in between. The
  // method name is copied into the task because the view may not outlive this call.
  std::lock_guard lock(RegistryMutex());
  const auto found = Registry().find(objectName);
  if (found == Registry().end()) return false;
  GoogleIdSignInBridge* bridge = found->second.bridge;
  found->second.queue->Enqueue(
      [bridge, method = std::string(method), payload = std::move(payload)] { bridge->Receive(method, payload); });
  return true;
}

void GoogleIdSignInBridge::SetJavaClassName(std::string className) {
  if (className == javaClassName) return;
  javaClassName = std::move(className);
  // With the instance cleared, the next CallJava builds one of the new class.
  javaObject.reset();
}

void GoogleIdSignInBridge::Awake() {
  inbox = std::make_shared<engine::MainThreadDispatcher>();
  std::lock_guard lock(RegistryMutex());
  // Assignment replaces an entry left under the same name, so the newest bridge receives the
  // messages.
  Registry()[gameObject()->name()] = Inbox{inbox, this};
}

void GoogleIdSignInBridge::OnDestroy() {
  std::lock_guard lock(RegistryMutex());
  const auto found = Registry().find(gameObject()->name());
  // Erases only an entry that is still this bridge's own; a newer bridge of the same name may have
  // taken it over in Awake.
  if (found != Registry().end() && found->second.bridge == this) Registry().erase(found);
}

void GoogleIdSignInBridge::Update() {
  if (inbox) inbox->Drain();
}

void GoogleIdSignInBridge::Receive(std::string_view method, const std::string& payload) {
  if (method == SignInResultMessage) {
    OnGoogleSignInResult(payload);
  } else if (method == SignOutResultMessage) {
    OnGoogleSignOutResult(payload);
  } else {
    engine::log::Warning("GoogleIdSignInBridge: ignoring unknown message " + std::string(method));
  }
}

void GoogleIdSignInBridge::BeginSignIn(bool silent, const std::string& webClientId, const std::string& nonce,
                                       SignInCallback callback) {
  if (pendingSignIn) {
    engine::log::Warning("GoogleIdSignInBridge: discarding previous sign-in request that never completed.");
  }
  // Stored before the Java call, because a failing call completes the request further down and
  // needs the callback in place.
  pendingSignIn = std::move(callback);
  engine::log::Info("GoogleIdSignInBridge: BeginSignIn silent=" + BoolText(silent) +
                    " webClientId=" + webClientId.substr(0, 12) + " nonceLength=" + std::to_string(nonce.size()));
  auto& interop = engine::interop::CurrentInterop();
  const std::string failure = CallJava(
      SignInMethod, {CurrentActivity(interop), gameObject()->name(), webClientId, nonce, silent});
  // When the call itself fails, the result is made here instead of waiting for a message, so the
  // callback runs before BeginSignIn returns.
  if (!failure.empty()) {
    GoogleSignInBridgeResult result;
    result.errorMessage = failure;
    CompleteSignIn(result);
  }
}

// Works as BeginSignIn does but with its own callback slot, so a sign-out does not disturb a
// pending sign-in.
void GoogleIdSignInBridge::BeginSignOut(SignOutCallback callback) {
  if (pendingSignOut) {
    engine::log::Warning("GoogleIdSignInBridge: discarding previous sign-out request that never completed.");
  }
  pendingSignOut = std::move(callback);
  auto& interop = engine::interop::CurrentInterop();
  const std::string failure = CallJava(SignOutMethod, {CurrentActivity(interop), gameObject()->name()});
  if (!failure.empty()) {
    GoogleSignOutBridgeResult result;
    result.errorMessage = failure;
    CompleteSignOut(result);
  }
}

// The Java class is reached through one instance made on first use: the interop calls
// methods on objects, so the class's entry points are called on that instance.
std::string GoogleIdSignInBridge::CallJava(std::string_view method, const engine::interop::Arguments& arguments) {
  try {
    auto& interop = engine::interop::CurrentInterop();
    if (!javaObject) javaObject = interop.NewObject(javaClassName, {});
    interop.CallVoid(javaObject, method, arguments);
    return "";
  } catch (const std::exception& failure) {
    // An empty return value means success to the callers, so an exception without text gets a
    // fixed message.
    const std::string message = failure.what();
    return message.empty() ? "Google sign-in bridge call failed." : message;
  }
}

void GoogleIdSignInBridge::OnGoogleSignInResult(const std::string& payload) {
  GoogleSignInBridgeResult result;
  try {
    result = ReadSignInResult(payload);
  } catch (const engine::JsonError& error) {
    // An unreadable payload still completes the request, as a failure, so the caller is not left
    // waiting.
    engine::log::Warning(std::string("GoogleIdSignInBridge: failed to parse payload. ") + error.what());
    result = GoogleSignInBridgeResult{};
    result.errorMessage = "Google sign-in returned an invalid payload.";
  }
  engine::log::Info("GoogleIdSignInBridge: OnGoogleSignInResult success=" + BoolText(result.success) +
                    " userCancelled=" + BoolText(result.userCancelled) +
                    " noCredentialAvailable=" + BoolText(result.noCredentialAvailable) +
                    " tokenLength=" + std::to_string(result.idToken.size()) + " displayName=" + result.displayName +
                    " error=" + result.errorMessage);
  CompleteSignIn(result);
}

void GoogleIdSignInBridge::OnGoogleSignOutResult(const std::string& payload) {
  GoogleSignOutBridgeResult result;
  try {
    result = ReadSignOutResult(payload);
  } catch (const engine::JsonError& error) {
    engine::log::Warning(std::string("GoogleIdSignInBridge: failed to parse payload. ") + error.what());
    result = GoogleSignOutBridgeResult{};
    result.errorMessage = "Google sign-out returned an invalid payload.";
  }
  CompleteSignOut(result);
}

void GoogleIdSignInBridge::CompleteSignIn(const GoogleSignInBridgeResult& result) {
  // The slot is emptied before the callback runs, so the callback can start another sign-in
  // without that new request being wiped, and a repeated answer finds nothing to call.
  SignInCallback callback = std::exchange(pendingSignIn, nullptr);
  if (callback) callback(result);
}

void GoogleIdSignInBridge::CompleteSignOut(const GoogleSignOutBridgeResult& result) {
  SignOutCallback callback = std::exchange(pendingSignOut, nullptr);
  if (callback) callback(result);
}

}  // namespace game
