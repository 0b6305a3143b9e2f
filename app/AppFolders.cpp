/*
 * Decides where resources are read and where data and the log go. Order matters: a folder from the
 * command line has to be set before Ensure, whose result is where the log file is opened.
 */
#include "app/AppFolders.h"

#include <cstdlib>
#include <system_error>

#include "engine/resources/Resources.h"
#include "engine/storage/DataFolder.h"

namespace app {

std::filesystem::path ResolveResourcesFolder(const std::filesystem::path& executable) {
  if (const char* fromEnvironment = std::getenv("VANTARO_RESOURCES_DIR"); fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  std::error_code error;
  // For /opt/game/bin/vantaro this is /opt/game/resources, accepted when it holds a Levels folder.
  const auto installed = executable.parent_path().parent_path() / "resources";
  if (!executable.empty() && std::filesystem::is_directory(installed / "Levels", error)) return installed;
  return VANTARO_SOURCE_RESOURCES;
}

std::unique_ptr<engine::log::FileSink> ConfigureFolders(const std::filesystem::path& executable,
                                                        const std::optional<std::string>& dataDir) {
  engine::Resources::SetRoot(ResolveResourcesFolder(executable).string());
  if (dataDir) engine::DataFolder::SetCommandLineFolder(*dataDir);
  const auto dataFolder = engine::DataFolder::Ensure();
  return engine::log::OpenFileSink(dataFolder / engine::log::kLogFileName);
}

}  // namespace app
