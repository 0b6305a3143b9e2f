#pragma once

#include <memory>

#include "app/ScenarioHost.h"

namespace app {

// The scenario side of the server channel's stand-ins: "signin" steps script the account
// chooser's next answer, "store" steps the next purchase dialog's outcome. Between frames
// it waits for the sign-in and store stand-ins and for the HTTP transfers under way, and
// for `hostChannel` (the host stand-in, which stays installed), so that the simulated
// clock never runs ahead of them. Made after the stand-ins are registered.
[[nodiscard]] std::unique_ptr<ScenarioHost> MakeServerScenarioHost(std::unique_ptr<ScenarioHost> hostChannel);

}  // namespace app
