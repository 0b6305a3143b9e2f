/*
 * Gives a test its own folder on disk for one scope, named with a new Guid so that tests running
 * side by side do not share files, and counts the entries whose names hold a given text.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/crypto/Guid.h"

namespace testing_support {

// A fresh folder under the system temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() : path_(std::filesystem::temp_directory_path() / ("vantaro-test-" + engine::NewGuidHex())) {
    std::filesystem::create_directories(path_);
  }
  ~TemporaryFolder() {
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder while the other object still uses it.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path_; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Names in `folder` that contain `fragment`.
inline int CountEntriesContaining(const std::filesystem::path& folder, const std::string& fragment) {
  int count = 0;
  // Not recursive: a subfolder counts by its own name, and what lies inside it is not looked at.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(fragment) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace testing_support
