#pragma once

namespace engine {
class AudioDevice;
}

namespace app {

// What the app hands to the scenes it builds. Pointers are not owned and outlive every
// scene built with them; a null audio device means no sound.
struct SceneServices {
  engine::AudioDevice* audio = nullptr;
};

}  // namespace app
