#pragma once

#include "engine/scene/Component.h"

namespace engine {

// The ears of the scene. Its volume is the master volume (0..1, clamped): it
// multiplies every sound except those of sources that ignore it, and applies at once
// to sounds already playing. The volume is global, kept by the audio device, so it
// survives scene changes and holds with or without a listener object.
class AudioListener final : public Component {
 public:
  [[nodiscard]] static float volume();
  static void SetVolume(float volume);
};

}  // namespace engine
