#pragma once

#include <filesystem>

namespace app {

// Installs the in-process Java interop of the desktop game: the host SDK stand-in under
// the bridge's Java class name (its files under `dataFolder`) and an activity object as
// the engine player's "currentActivity". Main thread, once at start-up.
void InstallDesktopJavaRuntime(const std::filesystem::path& dataFolder);

}  // namespace app
