/*
 * Checks how a graphics device is recognised from the names found in a device folder. Each case
 * builds a temporary folder with the listed entries, asks HasGraphicsDevice about it and removes
 * it again. An empty dri folder or one with only by-path must not count, and a folder that does
 * not exist must give false.
 */
#include "engine/render/RendererChoice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A stand-in for /dev holding the given entries ("dri/" makes the folder alone).
class DeviceFolder {
 public:
  // The object's own address goes into the folder name, so two instances alive together get
  // separate folders.
  explicit DeviceFolder(const std::vector<std::string>& entries)
      : root_(std::filesystem::temp_directory_path() /
              ("vantaro-devices-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
    std::filesystem::create_directories(root_);
    for (const std::string& entry : entries) {
      const std::filesystem::path path = root_ / entry;
      if (entry.ends_with('/')) {
        std::filesystem::create_directories(path);
      } else {
        std::filesystem::create_directories(path.parent_path());
        // Opening and closing the stream leaves an empty regular file, so detection here rests on
        // names, not on real device nodes.
        std::ofstream{path};
      }
    }
  }
  ~DeviceFolder() { std::filesystem::remove_all(root_); }
  // A copy would remove the same folder a second time, or while the other still uses it.
  DeviceFolder(const DeviceFolder&) = delete;
  DeviceFolder& operator=(const DeviceFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& Path() const { return root_; }

 private:
  std::filesystem::path root_;
};

TEST(RendererChoiceTest, GraphicsDeviceIsACardRenderOrNvidiaNode) {
  struct Case {
    std::vector<std::string> entries;
    bool gpu;
  };
  const Case cases[] = {
      {{}, false},
      {{"dri/"}, false},
      {{"dri/by-path/"}, false},
      {{"null", "tty0", "shm/"}, false},
      {{"dri/card0"}, true},
      {{"dri/renderD128"}, true},
      {{"dri/by-path/", "dri/card1"}, true},
      {{"nvidiactl"}, true},
  };
  for (const Case& c : cases) {
    const DeviceFolder folder(c.entries);
    EXPECT_EQ(engine::HasGraphicsDevice(folder.Path()), c.gpu)
        << "entries: " << testing::PrintToString(c.entries);
  }
}

TEST(RendererChoiceTest, MissingDeviceFolderMeansNoGraphicsDevice) {
  EXPECT_FALSE(engine::HasGraphicsDevice("/nonexistent/vantaro-devices"));
}

}  // namespace
