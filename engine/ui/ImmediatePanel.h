#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/scene/Component.h"
#include "engine/text/TextRenderer.h"

namespace engine {

// An immediate-mode GUI for simple screens (the retry panel): the owner calls Box,
// Label and Button every frame it wants them shown, from its Update, and they are
// drawn that frame above every canvas. A frame without calls shows nothing.
//
// Rectangles are logical screen pixels (top-left origin, y down). `Button` returns true
// in the frame after the player pressed and released the pointer over it; buttons are
// told apart by their order of calls in the frame. A press over a box or a button
// drawn in the previous frame is taken by the panel, never by the canvases or the
// world. Main thread only.
class ImmediatePanel final : public Component, public ScreenOverlay {
 public:
  Color boxColor{0.1f, 0.1f, 0.15f, 0.85f};
  Color buttonColor{0.35f, 0.55f, 0.95f, 1.0f};
  Color pressedButtonColor{0.25f, 0.4f, 0.75f, 1.0f};
  Color textColor = Color::White();
  int fontSize = 32;
  std::string font = "Arial.ttf";
  int drawOrder = 32767;

  void Box(const PixelRect& rect, std::string_view text = {});
  void Label(const PixelRect& rect, std::string_view text);
  [[nodiscard]] bool Button(const PixelRect& rect, std::string_view text);

  [[nodiscard]] int sortingOrder() const override { return drawOrder; }
  void DrawOverlay(RenderDevice& device) override;

  // Routing from the event system, over every active panel.
  [[nodiscard]] static bool AnyWantsPointer(Vec2 screenPoint);
  // Returns whether a panel took the press.
  static bool PressAt(Vec2 screenPoint);
  static void ReleaseAt(Vec2 screenPoint);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  enum class Kind { Box, Label, Button };
  struct Command {
    Kind kind;
    PixelRect rect;
    std::string text;
    int buttonIndex = -1;
  };

  void Record(Kind kind, const PixelRect& rect, std::string_view text);
  // Commands of the latest frame that is still on screen (this one or the last).
  [[nodiscard]] const std::vector<Command>* Shown() const;
  [[nodiscard]] bool Covers(Vec2 point) const;
  [[nodiscard]] int ButtonAt(Vec2 point) const;

  std::vector<Command> commands_;
  std::int64_t recordedFrame_ = -1;
  int nextButton_ = 0;
  int pressedButton_ = -1;
  int clickedButton_ = -1;
};

}  // namespace engine
