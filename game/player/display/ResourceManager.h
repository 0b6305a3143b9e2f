#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

// Swaps in screen-sized pictures: walks ReplacementTextures in order, loading
// "360p/" + path on screens under 700 pixels high (else the path itself) and keeping the
// picture text of each in its TextureRef, one a frame. The first missing resource ends
// the walk; later entries keep what they hold.
class ResourceManager : public engine::Component {
 public:
  struct MyTexture {
    std::string TextAssetPath;
    std::string TextureRef;  // the picture (SVG text) loaded for it
  };
  std::vector<MyTexture> ReplacementTextures;

  // How many entries the walk has loaded so far.
  [[nodiscard]] int loadedCount() const noexcept { return loaded_; }

 protected:
  void Start() override;

 private:
  engine::Routine LoadTextures();
  int loaded_ = 0;
};

}  // namespace game
