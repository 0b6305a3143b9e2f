#include "app/ScenarioHost.h"

namespace app {

std::unique_ptr<ScenarioHost> MakeScenarioHost() { return nullptr; }

}  // namespace app
