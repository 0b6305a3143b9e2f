#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A file or folder operation failed. The message names the operation, the path and,
// when the operating system reported one, its error text.
class StorageError : public std::runtime_error {
 public:
  StorageError(std::string_view what, const std::filesystem::path& path, int osError = 0);

  [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path_; }
  // errno of the failed call, 0 when the failure was not an operating-system error.
  [[nodiscard]] int OsError() const noexcept { return osError_; }

 private:
  std::filesystem::path path_;
  int osError_;
};

}  // namespace engine
