#pragma once

#include <filesystem>
#include <memory>

#include "app/ScenarioHost.h"

namespace app {

// Installs the in-process Java interop of the desktop game: the host SDK stand-in under
// the bridge's Java class name (its files under `dataFolder`) and an activity object as
// the engine player's "currentActivity". Main thread, once at start-up.
void InstallDesktopJavaRuntime(const std::filesystem::path& dataFolder);
// Stops the stand-in's threads and removes the interop. A process that forks (a scenario's
// lives) must not hold an installed runtime when it does: the child has none of its threads.
void UninstallDesktopJavaRuntime();

// The scenario side of the installed stand-in; null before InstallDesktopJavaRuntime.
[[nodiscard]] std::unique_ptr<ScenarioHost> MakeDesktopScenarioHost();

}  // namespace app
