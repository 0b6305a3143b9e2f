#pragma once

#include <string_view>

#include "engine/interop/JavaInterop.h"

namespace OrvaneSDK {

// The host's event listener (OrvaneSdkHost::EventListenerInterface). onHostEvent arrives
// on a host thread and only queues the event for the main thread, where it reaches the
// subscribers through OrvaneSdkHost::Emit; it never blocks the host.
class HostEventProxy final : public engine::interop::InvocationHandler {
 public:
  engine::interop::Value Invoke(std::string_view method, const engine::interop::Arguments& arguments) override;
};

}  // namespace OrvaneSDK
