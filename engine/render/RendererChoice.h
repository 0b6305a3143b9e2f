#pragma once

#include <filesystem>

namespace engine {

// Which kind of SDL renderer a game window asks for.
enum class WindowRenderer {
  // SDL's GPU renderers first, the CPU renderer when none opens.
  Accelerated,
  // SDL's CPU renderer, presenting through the window system's own shared-memory
  // framebuffer. Chosen where OpenGL could only be a CPU rasteriser anyway (virtual
  // displays, containers): that path draws the same picture at a fraction of the memory
  // (no LLVM-backed GL driver loaded) and of the idle CPU.
  Software,
};

// True when `deviceFolder` (normally "/dev") holds a GPU device node: a DRM card or
// render node under "dri/", or an NVIDIA control node. Without one, Linux has no
// hardware OpenGL to offer.
[[nodiscard]] bool HasGraphicsDevice(const std::filesystem::path& deviceFolder = "/dev");

// The renderer for a window on this machine: Software on desktop Linux without a GPU
// device node, Accelerated everywhere else. A renderer the user names in the
// SDL_RENDER_DRIVER environment variable is honoured by SDL over either choice.
[[nodiscard]] WindowRenderer ChooseWindowRenderer();

}  // namespace engine
