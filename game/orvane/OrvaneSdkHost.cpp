/*
 * Forwards the game's calls by method name to a single Java bridge object and fans events out to
 * subscribed handlers. Initialize comes first: it fixes the main thread, builds the bridge,
 * attaches a HostEventProxy and only then sends the configuration. After that the bridge
 * reference, not the initialized flag, decides whether a call goes through. Handlers sit in a
 * separate locked list that ResetForColdStart leaves alone, so they may subscribe before
 * Initialize and stay subscribed across a new start.
 */
#include "game/orvane/OrvaneSdkHost.h"

#include <exception>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/interop/JavaInterop.h"
#include "game/orvane/HostEventProxy.h"
#include "game/orvane/Json.h"
#include "game/orvane/MainThreadDispatcher.h"
#include "game/orvane/SdkEvents.h"
#include "game/orvane/SnapshotProxy.h"

namespace OrvaneSDK {
namespace {

using engine::interop::Arguments;
using engine::interop::CurrentInterop;
using engine::interop::ObjectRef;

// The bridge object and the initialized flag belong to the main thread, like every
// operation of the host class.
ObjectRef bridge;
// Set only after both attachHost and initialize have returned. After a failed attempt the bridge
// can therefore exist while this is still false, and the forwarding calls already reach Java.
bool initialized = false;

// The subscriber list has its own lock, held only to add, remove or copy.
struct Subscriber {
  OrvaneSdkHost::SubscriptionId id;
  SdkEventHandler handler;
};
// Guards the id counter as well as the list.
std::mutex handlersLock;
std::vector<Subscriber> handlers;
// Counts upward and takes no id back on removal, so a stale id cannot remove a later subscriber.
OrvaneSdkHost::SubscriptionId nextSubscriptionId = 1;

void CallVoid(std::string_view method, const Arguments& arguments = {}) {
  if (bridge) CurrentInterop().CallVoid(bridge, method, arguments);
}

bool CallBool(std::string_view method) { return bridge && CurrentInterop().CallBool(bridge, method, {}); }

// nullResult covers two cases, no bridge yet and a Java null, so callers get the same text for
// both.
std::string CallString(std::string_view method, const Arguments& arguments, const std::string& nullResult) {
  if (!bridge) return nullResult;
  return CurrentInterop().CallString(bridge, method, arguments).value_or(nullResult);
}

// A restart request that fails is reported and read as "not restarted", so the caller can
// keep the game running.
bool CallBoolReportingFailure(std::string_view method) {
  if (!bridge) return false;
  try {
    return CurrentInterop().CallBool(bridge, method, {});
  } catch (const std::exception& error) {
    engine::log::Error("[OrvaneSDK] " + std::string(method) + " failed: " + error.what());
    return false;
  }
}

// Reads the activity before creating the bridge, so a failure there leaves no bridge behind.
void AttachAndInitialize(const std::string& configJson) {
  engine::interop::JavaInterop& interop = CurrentInterop();
  engine::interop::Value activity =
      interop.GetStaticField(OrvaneSdkHost::PlayerClass, OrvaneSdkHost::CurrentActivityField);
  // A retry after a failed attempt keeps the bridge it already made.
  if (!bridge) bridge = interop.NewObject(OrvaneSdkHost::BridgeClass, {});
  // The listener goes in before "initialize", so an event raised during that call already has
  // somewhere to go.
  interop.CallVoid(bridge, "attachHost",
                   {interop.NewProxy(OrvaneSdkHost::EventListenerInterface, std::make_shared<HostEventProxy>())});
  interop.CallVoid(bridge, "initialize", {std::move(activity), configJson});
}

}  // namespace

OrvaneSdkHost::SubscriptionId OrvaneSdkHost::AddOnEvent(SdkEventHandler handler) {
  // An empty std::function would throw on every event when Emit calls it; refusing it here puts
  // the error at the subscribing call.
  if (!handler) throw std::invalid_argument("OnEvent needs a handler");
  std::lock_guard lock(handlersLock);
  const SubscriptionId id = nextSubscriptionId++;
  handlers.push_back({id, std::move(handler)});
  return id;
}

void OrvaneSdkHost::RemoveOnEvent(SubscriptionId id) {
  std::lock_guard lock(handlersLock);
  // An unknown or already removed id matches nothing and is no error.
  std::erase_if(handlers, [id](const Subscriber& subscriber) { return subscriber.id == id; });
}

// A repeat call after success returns true before the thread check and ignores the new configJson.
bool OrvaneSdkHost::Initialize(const std::string& configJson) {
  if (initialized) return true;
  try {
    // Must precede the Java calls, because the snapshot callbacks depend on the recorded main
    // thread. A refusal is only logged; no OnInitResult is emitted from the wrong thread.
    if (!MainThreadDispatcher::InitializeOnMainThread()) {
      engine::log::Error("[OrvaneSDK] Initialize must be called from the engine main thread.");
      return false;
    }
    AttachAndInitialize(configJson);
    initialized = true;
    return true;
  } catch (const std::exception& error) {
    engine::log::Error(std::string("[OrvaneSDK] init failed: ") + error.what());
    // Subscribers hear of the failure synchronously, before the caller sees false.
    Emit(std::string(SdkEvents::OnInitResult), Json::Object({"ok", false, "errorCode", "CONFIG_INVALID"}));
    return false;
  }
}

// Drops the bridge too, so the next Initialize builds a new one instead of reusing the old.
// Subscribers and their ids are kept.
void OrvaneSdkHost::ResetForColdStart() {
  initialized = false;
  bridge.reset();
}

bool OrvaneSdkHost::IsInitialized() { return initialized; }

// Handlers are copied under the lock and called outside it, because the mutex is not recursive and
// a handler may itself add or remove subscriptions. One added during delivery first hears the next
// event; one removed during delivery may still get this one.
void OrvaneSdkHost::Emit(const std::string& event, const std::string& payloadJson) {
  std::vector<SdkEventHandler> snapshot;
  {
    std::lock_guard lock(handlersLock);
    snapshot.reserve(handlers.size());
    for (const Subscriber& subscriber : handlers) snapshot.push_back(subscriber.handler);
  }
  for (const SdkEventHandler& handler : snapshot) {
    // The try sits inside the loop so that one throwing handler does not keep the event from the
    // rest.
    try {
      handler(event, payloadJson);
    } catch (const std::exception& error) {
      engine::log::Error(std::string("[OrvaneSDK] handler error: ") + error.what());
    } catch (...) {
      engine::log::Error("[OrvaneSDK] handler error: unknown exception");
    }
  }
}

bool OrvaneSdkHost::InstallBuiltinUi() { return CallBool("installBuiltinUi"); }
void OrvaneSdkHost::Bootstrap() { CallVoid("bootstrap"); }
void OrvaneSdkHost::LoginInteractive() { CallVoid("loginInteractive"); }
void OrvaneSdkHost::AcceptLegalDocuments() { CallVoid("acceptLegalDocuments"); }
bool OrvaneSdkHost::IsSignedIn() { return CallBool("isSignedIn"); }
std::string OrvaneSdkHost::GetUserId() { return CallString("getUserId", {}, ""); }
std::string OrvaneSdkHost::GetDisplayName() { return CallString("getDisplayName", {}, ""); }
void OrvaneSdkHost::StartPurchase(const std::string& productId) { CallVoid("startPurchase", {productId}); }
bool OrvaneSdkHost::CanUsePayments() { return CallBool("canUsePayments"); }

std::string OrvaneSdkHost::GetLocalizedProductPrice(const std::string& productId) {
  return CallString("getLocalizedProductPrice", {productId}, "");
}

void OrvaneSdkHost::FinishPurchase(const std::string& transactionKey, bool localHandled) {
  CallVoid("finishPurchase", {transactionKey, localHandled});
}

void OrvaneSdkHost::SetSnapshotProvider(std::shared_ptr<OrvaneSdkSnapshotProvider> provider) {
  // Tested before the provider, so without a bridge even a null provider is silently ignored and
  // nothing is remembered: a provider set too early must be set again.
  if (!bridge) return;
  if (!provider) throw std::invalid_argument("SetSnapshotProvider needs a provider");
  engine::interop::JavaInterop& interop = CurrentInterop();
  interop.CallVoid(bridge, "setSnapshotProvider",
                   {interop.NewProxy(SnapshotProviderInterface, std::make_shared<SnapshotProxy>(std::move(provider)))});
}

void OrvaneSdkHost::MarkCloudDirty(const std::string& reason) { CallVoid("markCloudDirty", {reason}); }
void OrvaneSdkHost::SaveCloudNow(const std::string& reason) { CallVoid("saveCloudNow", {reason}); }
// Falls back to an empty JSON object rather than empty text, so the result still parses.
std::string OrvaneSdkHost::GetCachedRemoteSnapshot() { return CallString("getCachedRemoteSnapshot", {}, "{}"); }
void OrvaneSdkHost::RedeemCode(const std::string& code) { CallVoid("redeemCode", {code}); }

void OrvaneSdkHost::TrackEvent(const std::string& name, const std::string& propertiesJson) {
  CallVoid("trackEvent", {name, propertiesJson});
}

void OrvaneSdkHost::FlushTelemetry() { CallVoid("flushTelemetry"); }
bool OrvaneSdkHost::SignOut() { return CallBool("signOut"); }
bool OrvaneSdkHost::SignOutAndRestart() { return CallBoolReportingFailure("signOutAndRestart"); }
bool OrvaneSdkHost::RestartApplication() { return CallBoolReportingFailure("restartApplication"); }
void OrvaneSdkHost::RequestBootstrapExit(const std::string& reason) { CallVoid("requestBootstrapExit", {reason}); }
void OrvaneSdkHost::OnHostResume() { CallVoid("onHostResume"); }
void OrvaneSdkHost::OnHostPause() { CallVoid("onHostPause"); }
void OrvaneSdkHost::OnHostStop() { CallVoid("onHostStop"); }
void OrvaneSdkHost::OnHostDestroy() { CallVoid("onHostDestroy"); }

}  // namespace OrvaneSDK
