/*
 * Picks the CPU or GPU renderer for a window on desktop Linux by looking for device nodes on disk;
 * on other platforms the choice is fixed at compile time.
 */
#include "engine/render/RendererChoice.h"

#include <string>
#include <system_error>

namespace engine {

bool HasGraphicsDevice(const std::filesystem::path& deviceFolder) {
  std::error_code error;
  if (std::filesystem::exists(deviceFolder / "nvidiactl", error)) return true;
  std::filesystem::directory_iterator nodes(deviceFolder / "dri", error);
  // A missing or unreadable dri folder ends up here through the error code and counts as no
  // device.
  if (error) return false;
  for (const auto& node : nodes) {
    const std::string name = node.path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
}

WindowRenderer ChooseWindowRenderer() {
#if defined(__linux__) && !defined(__ANDROID__)
  return HasGraphicsDevice() ? WindowRenderer::Accelerated : WindowRenderer::Software;
#else
  return WindowRenderer::Accelerated;
#endif
}

}  // namespace engine
