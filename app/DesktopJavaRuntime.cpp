#include "app/DesktopJavaRuntime.h"

#include <memory>

#include "engine/interop/InProcessInterop.h"
#include "platform/host/DesktopActivity.h"
#include "platform/host/OrvaneSdkHostBridgeStandIn.h"

namespace app {

void InstallDesktopJavaRuntime(const std::filesystem::path& dataFolder) {
  auto interop = std::make_shared<engine::interop::InProcessInterop>();
  (void)platform::host::RegisterHostStandIn(interop, dataFolder);
  interop->RegisterStaticField("com.vantaro.engine.VantaroPlayer", "currentActivity",
                               engine::interop::ObjectRef(std::make_shared<platform::host::DesktopActivity>()));
  engine::interop::InstallInterop(interop);
}

}  // namespace app
