#pragma once

#include <memory>
#include <string_view>

#include "engine/interop/InProcessInterop.h"
#include "platform/host/HostStandIn.h"

namespace platform::host {

// The object the game creates as "com.orvane.sdk.host.OrvaneSdkHostBridge": it checks
// each call against the bridge's Java signatures (method name and argument count; a
// wrong count is no such method, a wrong argument kind an IllegalArgumentException) and
// hands it to the process's one HostStandIn.
class OrvaneSdkHostBridgeStandIn final : public engine::interop::InProcessObject {
 public:
  static constexpr std::string_view ClassName = "com.orvane.sdk.host.OrvaneSdkHostBridge";

  explicit OrvaneSdkHostBridgeStandIn(std::shared_ptr<HostStandIn> host);

  engine::interop::Value Invoke(std::string_view method, const engine::interop::Arguments& arguments) override;

 private:
  std::shared_ptr<HostStandIn> host_;
};

// Registers the bridge class on `interop`, backed by a new stand-in keeping its files under
// `dataFolder`, and returns that stand-in. The caller owns it: the class makes bridge
// objects only while it lives, and dropping the last reference stops its threads (on the
// dropping thread). A later registration replaces the class with a new stand-in.
std::shared_ptr<HostStandIn> RegisterHostStandIn(const std::shared_ptr<engine::interop::InProcessInterop>& interop,
                                                 const std::filesystem::path& dataFolder);

}  // namespace platform::host
