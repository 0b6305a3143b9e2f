#pragma once

#include <filesystem>
#include <memory>

#include "app/ScenarioHost.h"

namespace engine {
class Engine;
}

namespace app {

// Installs the in-process Java interop of the desktop game: the host SDK stand-in under
// the bridge's Java class name (its files under `dataFolder`) and an activity object as
// the engine player's "currentActivity". Main thread, once at start-up.
void InstallDesktopJavaRuntime(const std::filesystem::path& dataFolder);
// Stops the stand-in's threads and removes the interop. A process that forks (a scenario's
// lives) must not hold an installed runtime when it does: the child has none of its threads.
void UninstallDesktopJavaRuntime();

// Lets the stand-in finish what the game last asked of it (the cloud save a quit starts,
// which calls back into the game's main thread), and the server channel its upload: steps
// frames until the host is quiet and no upload runs, at most `frames` frames, each given
// the time its requests take. True when all became quiet; true at once with nothing to wait for.
bool SettleDesktopHost(engine::Engine& engine, int frames = 600);

// The scenario side of the installed stand-in; null before InstallDesktopJavaRuntime.
[[nodiscard]] std::unique_ptr<ScenarioHost> MakeDesktopScenarioHost();

}  // namespace app
