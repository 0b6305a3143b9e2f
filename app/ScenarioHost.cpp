/*
 * Forwards to the desktop factory, so callers need not include its header.
 */
#include "app/ScenarioHost.h"

#include "app/DesktopJavaRuntime.h"

namespace app {

std::unique_ptr<ScenarioHost> MakeScenarioHost() { return MakeDesktopScenarioHost(); }

}  // namespace app
