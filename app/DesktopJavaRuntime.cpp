#include "app/DesktopJavaRuntime.h"

#include <memory>

#include "engine/interop/InProcessInterop.h"
#include "platform/host/DesktopActivity.h"
#include "platform/host/OrvaneSdkHostBridgeStandIn.h"

namespace app {
namespace {

// The stand-in lives as long as the process, like the host library it replaces.
std::shared_ptr<platform::host::HostStandIn>& InstalledHost() {
  static std::shared_ptr<platform::host::HostStandIn> host;
  return host;
}

}  // namespace

void InstallDesktopJavaRuntime(const std::filesystem::path& dataFolder) {
  auto interop = std::make_shared<engine::interop::InProcessInterop>();
  InstalledHost() = platform::host::RegisterHostStandIn(interop, dataFolder);
  interop->RegisterStaticField("com.vantaro.engine.VantaroPlayer", "currentActivity",
                               engine::interop::ObjectRef(std::make_shared<platform::host::DesktopActivity>()));
  engine::interop::InstallInterop(interop);
}

}  // namespace app
