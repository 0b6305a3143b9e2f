#pragma once

namespace engine {

// Attached by the presentation layer. Poll runs first in every frame (before any
// game code), Render last (after destruction and scene loads), both on the main thread.
class FrameInput {
 public:
  virtual ~FrameInput() = default;
  virtual void Poll() = 0;
};

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void Render() = 0;
};

}  // namespace engine
