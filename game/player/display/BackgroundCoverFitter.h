#pragma once

#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
}

namespace game {

// Sizes a full-screen background so that it covers its parent rectangle without
// distortion, anchored at the top centre: (w, w / ratio) when the parent is taller than
// the picture, else (h * ratio, h). Applied when enabled and every late frame.
class BackgroundCoverFitter : public engine::Component {
 public:
  float m_AspectRatio = 0.546875f;  // width / height of the picture (700 / 1280)

  void UpdateRect();

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  engine::RectTransform* m_Rect = nullptr;
  engine::RectTransform* m_Parent = nullptr;
  bool m_Updating = false;
};

}  // namespace game
