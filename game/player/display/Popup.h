#pragma once

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// A modal dialog on the canvas "Canvas". Opening it dims the screen behind it: a
// full-canvas layer "PopupBackground" of `backgroundColor` placed directly behind the
// popup, fading in over 0.4 s. The popup itself pops open (scale 0.7 to 1, 0.25 s,
// unscaled time) and shrinks away on Close while the layer fades out over 0.2 s; both are
// destroyed 0.5 s after Close. Main thread only.
class Popup : public engine::Component {
 public:
  static constexpr float kBackgroundFadeIn = 0.4f;   // seconds
  static constexpr float kBackgroundFadeOut = 0.2f;  // seconds
  static constexpr float kDestroyDelay = 0.5f;       // seconds after Close

  engine::Color backgroundColor{0.05f, 0.03f, 0.12f, 0.6f};
  engine::Ref<engine::GameObject> m_background;

  // Builds the dimming layer under `canvasObject` at the popup's sibling index.
  void AddBackground(engine::GameObject* canvasObject);
  // Plays the close animation and destroys the popup and its layer 0.5 s later. A second
  // call while closing does nothing.
  void Close();
  [[nodiscard]] bool closing() const noexcept { return closing_; }

  // Dialogs open now behind their dimming layer, not counting those closing: screens
  // drawn above the popups' canvas (the tutorial) step back while one is open.
  [[nodiscard]] static int OpenDialogs() noexcept { return openDialogs_; }

  // The layer's opacity as a share of backgroundColor's alpha, 0..1.
  [[nodiscard]] float BackgroundOpacity() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine CloseAfterFade();
  void StopCounting() noexcept;
  static inline int openDialogs_ = 0;
  bool counted_ = false;
  bool closing_ = false;
  bool opened_ = false;
};

}  // namespace game
