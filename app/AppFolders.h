#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/LogFile.h"

namespace app {

// Where the game reads its packaged resources: $VANTARO_RESOURCES_DIR when set, else a
// "resources" folder beside the executable's folder (an installed copy), else the source
// tree the game was built from.
[[nodiscard]] std::filesystem::path ResolveResourcesFolder(const std::filesystem::path& executable);

// Points the engine at the resources and data folders and opens the log file in the data
// folder. The data folder is `dataDir` when given (--data-dir). Returns the log sink
// (null when the log file could not be opened: the game goes on logging to stderr).
// Throws engine::StorageError when the data folder cannot be used.
std::unique_ptr<engine::log::FileSink> ConfigureFolders(const std::filesystem::path& executable,
                                                        const std::optional<std::string>& dataDir);

}  // namespace app
