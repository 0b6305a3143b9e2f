/*
 * Checks a host call and hands its event to the main thread as queued work; a wrong method name
 * throws on the calling thread, before anything is queued.
 */
#include "game/orvane/HostEventProxy.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "game/orvane/MainThreadDispatcher.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "game/orvane/ProxyArguments.h"

namespace OrvaneSDK {

engine::interop::Value HostEventProxy::Invoke(std::string_view method, const engine::interop::Arguments& arguments) {
  if (method != "onHostEvent") throw std::invalid_argument("HostEventListener has no method " + std::string(method));
  RequireArgumentCount(method, arguments, 2);
  std::string event = StringArgument(method, arguments, 0);
  std::string payloadJson = StringArgument(method, arguments, 1);
  // The work runs after this call has returned, so it owns both strings.
  MainThreadDispatcher::Enqueue([event = std::move(event), payloadJson = std::move(payloadJson)] {
    OrvaneSdkHost::Emit(event, payloadJson);
  });
  return std::monostate{};
}

}  // namespace OrvaneSDK
