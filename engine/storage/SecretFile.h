#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A secret or key kept in a file of its own, outside the package (a deployment setting
// names the file): its text without the trailing white space an editor leaves, read only
// as a regular file (RegularFile). Nothing when the file is missing or cannot be read as
// one; the caller says which setting named it.
[[nodiscard]] std::optional<std::string> ReadSecretFile(const std::filesystem::path& file);

}  // namespace engine
