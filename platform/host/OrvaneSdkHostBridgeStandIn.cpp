/*
 * Answers the game's calls to the Java bridge class with a C++ host in the same process. Invoke
 * looks the method name up in a static table, checks the argument count, lets a scripted failure
 * strike first, and then runs the entry's lambda, which unpacks the loosely typed arguments and
 * forwards them to the shared HostStandIn. RegisterHostStandIn creates that host and teaches the
 * interop layer to make bridge objects for it. Bridge objects hold no state but their pointer to
 * the host, so several of them act as one.
 */
#include "platform/host/OrvaneSdkHostBridgeStandIn.h"

#include "platform/host/HostStandInScreens.h"

#include <functional>
#include <map>
#include <string>

namespace platform::host {
namespace {

using engine::interop::Arguments;
using engine::interop::JavaException;
using engine::interop::ObjectRef;
using engine::interop::Value;

constexpr const char* kIllegalArgument = "java.lang.IllegalArgumentException";

// Demands an exact String: null is refused like any other kind. The returned reference points into
// `arguments`, so it is good only while the call lasts. `index` counts from 0 but the message
// counts from 1.
const std::string& StringAt(const Arguments& arguments, std::size_t index, std::string_view method) {
  if (const auto* text = std::get_if<std::string>(&arguments[index])) return *text;
  throw JavaException(kIllegalArgument,
                      std::string(method) + ": argument " + std::to_string(index + 1) + " must be a String");
}

// Takes a real Boolean only, without converting numbers or text. Passing "true" as the second
// argument of finishPurchase throws "finishPurchase: argument 2 must be a Boolean".
bool BoolAt(const Arguments& arguments, std::size_t index, std::string_view method) {
  if (const auto* flag = std::get_if<bool>(&arguments[index])) return *flag;
  throw JavaException(kIllegalArgument,
                      std::string(method) + ": argument " + std::to_string(index + 1) + " must be a Boolean");
}

// Unlike the String and Boolean readers, this one accepts a Java null and passes it on as nullptr,
// so the host method itself has to deal with a missing object.
ObjectRef ObjectAt(const Arguments& arguments, std::size_t index, std::string_view method) {
  if (std::holds_alternative<std::monostate>(arguments[index])) return nullptr;
  if (const auto* object = std::get_if<ObjectRef>(&arguments[index])) return *object;
  throw JavaException(kIllegalArgument,
                      std::string(method) + ": argument " + std::to_string(index + 1) + " must be an object");
}

// Turns an absent text into a Java null; an empty but present string stays an empty string, so the
// game can tell the two apart.
Value OrNull(std::optional<std::string> text) {
  if (!text) return std::monostate{};
  return std::move(*text);
}

// One table entry. The count is compared before `call` runs, which is why the lambdas can index
// their arguments without a bounds check. The last parameter of `call` is the method name, used
// only in the readers' error messages.
struct Method {
  std::size_t argumentCount;
  std::function<Value(HostStandIn&, const Arguments&, std::string_view)> call;
};

Value None() { return std::monostate{}; }

// The bridge's Java methods: name -> argument count and what it does.
const std::map<std::string, Method, std::less<>>& Methods() {
  // Built on the first call and shared from then on. The transparent std::less<> lets Invoke
  // search with its string_view without building a std::string. A new entry's count must cover the
  // highest index its lambda reads.
  static const std::map<std::string, Method, std::less<>> methods = {
      {"installBuiltinUi", {0, [](HostStandIn& h, const Arguments&, auto) -> Value { return h.InstallBuiltinUi(); }}},
      {"attachHost", {1, [](HostStandIn& h, const Arguments& a, auto m) { h.AttachHost(ObjectAt(a, 0, m)); return None(); }}},
      {"initialize", {2, [](HostStandIn& h, const Arguments& a, auto m) {
         // Both readers finish before Initialize is entered, so an argument of the wrong kind
         // leaves the host untouched. The same holds for the other entries that take arguments.
         h.Initialize(ObjectAt(a, 0, m), StringAt(a, 1, m));
         return None();
       }}},
      {"bootstrap", {0, [](HostStandIn& h, const Arguments&, auto) { h.Bootstrap(); return None(); }}},
      {"loginInteractive", {0, [](HostStandIn& h, const Arguments&, auto) { h.LoginInteractive(); return None(); }}},
      {"acceptLegalDocuments", {0, [](HostStandIn& h, const Arguments&, auto) { h.AcceptLegalDocuments(); return None(); }}},
      {"isSignedIn", {0, [](HostStandIn& h, const Arguments&, auto) -> Value { return h.IsSignedIn(); }}},
      {"getUserId", {0, [](HostStandIn& h, const Arguments&, auto) { return OrNull(h.GetUserId()); }}},
      {"getDisplayName", {0, [](HostStandIn& h, const Arguments&, auto) { return OrNull(h.GetDisplayName()); }}},
      {"startPurchase", {1, [](HostStandIn& h, const Arguments& a, auto m) { h.StartPurchase(StringAt(a, 0, m)); return None(); }}},
      {"canUsePayments", {0, [](HostStandIn& h, const Arguments&, auto) -> Value { return h.CanUsePayments(); }}},
      {"getLocalizedProductPrice", {1, [](HostStandIn& h, const Arguments& a, auto m) {
         return OrNull(h.GetLocalizedProductPrice(StringAt(a, 0, m)));
       }}},
      {"finishPurchase", {2, [](HostStandIn& h, const Arguments& a, auto m) {
         h.FinishPurchase(StringAt(a, 0, m), BoolAt(a, 1, m));
         return None();
       }}},
      {"setSnapshotProvider", {1, [](HostStandIn& h, const Arguments& a, auto m) {
         h.SetSnapshotProvider(ObjectAt(a, 0, m));
         return None();
       }}},
      {"markCloudDirty", {1, [](HostStandIn& h, const Arguments& a, auto m) { h.MarkCloudDirty(StringAt(a, 0, m)); return None(); }}},
      {"saveCloudNow", {1, [](HostStandIn& h, const Arguments& a, auto m) { h.SaveCloudNow(StringAt(a, 0, m)); return None(); }}},
      {"getCachedRemoteSnapshot", {0, [](HostStandIn& h, const Arguments&, auto) { return OrNull(h.GetCachedRemoteSnapshot()); }}},
      {"redeemCode", {1, [](HostStandIn& h, const Arguments& a, auto m) { h.RedeemCode(StringAt(a, 0, m)); return None(); }}},
      {"trackEvent", {2, [](HostStandIn& h, const Arguments& a, auto m) {
         h.TrackEvent(StringAt(a, 0, m), StringAt(a, 1, m));
         return None();
       }}},
      {"flushTelemetry", {0, [](HostStandIn& h, const Arguments&, auto) { h.FlushTelemetry(); return None(); }}},
      {"signOut", {0, [](HostStandIn& h, const Arguments&, auto) -> Value { return h.SignOut(); }}},
      {"signOutAndRestart", {0, [](HostStandIn& h, const Arguments&, auto) -> Value {
         (void)h.SignOut();
         // The game is told only whether the restart went through; the result of signing out is
         // dropped.
         return h.RestartApplication();
       }}},
      {"restartApplication", {0, [](HostStandIn& h, const Arguments&, auto) -> Value { return h.RestartApplication(); }}},
      {"requestBootstrapExit", {1, [](HostStandIn& h, const Arguments& a, auto m) {
         h.RequestBootstrapExit(StringAt(a, 0, m));
         return None();
       }}},
      {"onHostResume", {0, [](HostStandIn& h, const Arguments&, auto) { h.OnHostResume(); return None(); }}},
      {"onHostPause", {0, [](HostStandIn& h, const Arguments&, auto) { h.OnHostPause(); return None(); }}},
      {"onHostStop", {0, [](HostStandIn& h, const Arguments&, auto) { h.OnHostStop(); return None(); }}},
      {"onHostDestroy", {0, [](HostStandIn& h, const Arguments&, auto) { h.OnHostDestroy(); return None(); }}},
  };
  return methods;
}

}  // namespace

OrvaneSdkHostBridgeStandIn::OrvaneSdkHostBridgeStandIn(std::shared_ptr<HostStandIn> host) : host_(std::move(host)) {}

// Argument kinds are checked last, inside the entry's lambda, so a call with both a scripted
// failure and a wrong argument kind reports the scripted failure.
Value OrvaneSdkHostBridgeStandIn::Invoke(std::string_view method, const Arguments& arguments) {
  auto found = Methods().find(method);
  if (found == Methods().end() || found->second.argumentCount != arguments.size()) NoSuchMethod(ClassName, method);
  // Comes after the signature check, so a misspelt name or a wrong count is reported as a missing
  // method and never reaches the failure script.
  host_->ThrowIfScriptedFailure(method);
  Value result = found->second.call(*host_, arguments, method);
  // The screens go up only after the host has handled the call without throwing, and they do not
  // change the value the game gets back.
  if (method == "installBuiltinUi") HostStandInScreens::InstallFor(host_);
  return result;
}

std::shared_ptr<HostStandIn> RegisterHostStandIn(const std::shared_ptr<engine::interop::InProcessInterop>& interop,
                                                 const std::filesystem::path& dataFolder) {
  auto host = std::make_shared<HostStandIn>(HostStandInOptions{dataFolder, interop});
  // The factory below keeps only this weak reference; a shared one would let the registration keep
  // the host alive after its owner let go of it.
  std::weak_ptr<HostStandIn> registered = host;
  interop->RegisterClass(std::string(OrvaneSdkHostBridgeStandIn::ClassName),
                         [registered](const Arguments& arguments) -> std::shared_ptr<engine::interop::InProcessObject> {
                           if (!arguments.empty()) {
                             throw engine::interop::InteropError("OrvaneSdkHostBridge has no constructor with arguments");
                           }
                           auto live = registered.lock();
                           // A bridge asked for after the host is gone fails here instead of being
                           // built around a null pointer.
                           if (!live) throw engine::interop::InteropError("the host stand-in has been shut down");
                           // From here on the bridge object shares ownership, so a bridge the game
                           // still holds keeps the host alive as well.
                           return std::make_shared<OrvaneSdkHostBridgeStandIn>(std::move(live));
                         });
  return host;
}

}  // namespace platform::host
