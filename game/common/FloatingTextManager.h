#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Singleton.h"

namespace engine {
class GameObject;
}

namespace game {

// Short toast messages for the player ("Not enough coins!", "coin +50").
//
// Show logs and remembers every message (the last kRecentLimit, oldest first) so that the
// game and its tests can see what the player was told, also with no engine running. With
// an engine running, each message also gets a "FloatingText" item on the manager's own
// overlay canvas "FloatingTextCanvas" (sorting order HighestSortingOrder, kept there every
// late frame; scaled from 720 × 1280 matching the width): a black box at 0.85 opacity
// sized to the wrapped text with padding, white text of DefaultFontSize that shrinks in
// steps of 2 down to MinimumFontSize when it is too tall, kept inside the canvas. It rises
// RiseDistance canvas units and fades out over its last 45 % within DisplayDuration
// seconds of real time (a paused game clock does not hold it), then is destroyed. Several
// toasts animate independently. The manager object is created on first use and survives
// scene loads. An empty message shows nothing. Main thread only.
class FloatingTextManager : public engine::Singleton<FloatingTextManager> {
 public:
  static constexpr std::size_t kRecentLimit = 32;
  static constexpr std::string_view CanvasObjectName = "FloatingTextCanvas";
  static constexpr std::string_view ToastObjectName = "FloatingText";
  static constexpr float DisplayDuration = 1.15f;  // seconds
  static constexpr float RiseDistance = 72.0f;  // canvas units
  static constexpr float kFadeStart = 0.55f;  // share of the duration shown fully opaque
  static constexpr int HighestSortingOrder = 32767;
  static constexpr int DefaultFontSize = 40;
  static constexpr int MinimumFontSize = 20;
  static constexpr float MaxWidthPercent = 0.8f;  // of the canvas width, for the box
  static constexpr float MaxHeightPercent = 0.8f;  // of the canvas height, for the box
  static constexpr float HorizontalPadding = 24.0f;  // canvas units on each side
  static constexpr float VerticalPadding = 14.0f;  // canvas units above and below
  static constexpr float kBackgroundOpacity = 0.85f;
  // The overlay's reference size in canvas units. Its width is always 720; its height
  // follows the screen's aspect (1280 on a 9:16 screen). Origin bottom left.
  static constexpr float kCanvasWidth = 720.0f;
  static constexpr float kCanvasHeight = 1280.0f;

  struct Toast {
    std::string message;
    bool atScreenCentre = true;
    engine::Vec2 screenPoint;  // logical screen pixels, top-left origin, when not at the centre
  };

  FloatingTextManager() = default;

  static void Show(std::string_view message);
  // At a point of the screen (logical pixels, top-left origin, y down, as the cameras
  // and the pointer give it), taken to the overlay through its canvas scaler.
  static void Show(std::string_view message, engine::Vec2 screenPoint);
  // At the screen point where the main camera sees `worldPosition`; at the screen
  // centre when there is no main camera.
  static void ShowAtWorldPosition(std::string_view message, engine::Vec3 worldPosition);

  [[nodiscard]] static std::vector<Toast> RecentToasts();
  [[nodiscard]] static std::vector<std::string> RecentMessages();
  static void ClearRecent();

  // The toasts on screen now, oldest first.
  struct ShownToast {
    std::string message;
    engine::Vec2 position;  // centre, canvas units from the bottom left
    engine::Vec2 size;      // of the box, canvas units
    int fontSize = DefaultFontSize;
    float opacity = 1.0f;  // 0..1
  };
  [[nodiscard]] std::vector<ShownToast> ShownToasts() const;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  struct Live {
    engine::Ref<engine::GameObject> item;
    std::string message;
    engine::Vec2 start;
    double startRealtime = 0.0;
    engine::Vec2 position;
    engine::Vec2 size;
    int fontSize = DefaultFontSize;
    float opacity = 1.0f;
  };

  static void Display(const Toast& toast);
  void Spawn(const Toast& toast);
  void KeepOnTop();
  [[nodiscard]] engine::Vec2 CanvasSize() const;
  [[nodiscard]] engine::Vec2 ScreenToCanvas(engine::Vec2 screenPoint) const;

  std::vector<Live> live_;
};

}  // namespace game
