/*
 * Keeps, for each panel, the boxes, labels and buttons its owner recorded this frame, draws them
 * in that order and tests the pointer against them. Box, Label and Button all go through Record.
 * PressAt and ReleaseAt walk the shared registry of enabled panels and leave a button index
 * behind, which the owner's next Button call with that index picks up and clears. A button has no
 * identity beyond its index, so the order of Button calls must hold from frame to frame for a
 * press to find its button.
 */
#include "engine/ui/ImmediatePanel.h"

#include <algorithm>

#include "engine/render/RenderDevice.h"
#include "engine/time/Time.h"
#include "engine/ui/UiGraphics.h"

namespace engine {
namespace {

std::vector<ImmediatePanel*>& Registry() {
  static std::vector<ImmediatePanel*> panels;
  return panels;
}

}  // namespace

void ImmediatePanel::OnEnable() {
  auto& all = Registry();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
  ScreenOverlay::Register(this);
}

void ImmediatePanel::OnDisable() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  ScreenOverlay::Unregister(this);
  pressedButton_ = -1;
  clickedButton_ = -1;
}

void ImmediatePanel::OnDestroy() { OnDisable(); }

void ImmediatePanel::Record(Kind kind, const PixelRect& rect, std::string_view text) {
  const std::int64_t frame = Time::frameCount();
  // The first call of a new frame drops the old list and restarts the button numbers. Until then
  // the last frame's commands stay, so input read earlier in the frame hits what the player saw.
  if (frame != recordedFrame_) {
    commands_.clear();
    recordedFrame_ = frame;
    nextButton_ = 0;
  }
  Command command{kind, rect, std::string(text)};
  if (kind == Kind::Button) command.buttonIndex = nextButton_++;
  commands_.push_back(std::move(command));
}

void ImmediatePanel::Box(const PixelRect& rect, std::string_view text) { Record(Kind::Box, rect, text); }

void ImmediatePanel::Label(const PixelRect& rect, std::string_view text) { Record(Kind::Label, rect, text); }

bool ImmediatePanel::Button(const PixelRect& rect, std::string_view text) {
  Record(Kind::Button, rect, text);
  const int index = commands_.back().buttonIndex;
  // The click is cleared as it is reported, so one release gives true once.
  if (clickedButton_ != index) return false;
  clickedButton_ = -1;
  return true;
}

const std::vector<ImmediatePanel::Command>* ImmediatePanel::Shown() const {
  // Commands recorded in frame 10 still answer in frame 11 and are gone from frame 12 on.
  if (!isActiveAndEnabled() || recordedFrame_ < 0) return nullptr;
  // Input is read at the start of a frame, before the owner records that frame.
  return recordedFrame_ >= Time::frameCount() - 1 ? &commands_ : nullptr;
}

bool ImmediatePanel::Covers(Vec2 point) const {
  const auto* shown = Shown();
  if (shown == nullptr) return false;
  return std::any_of(shown->begin(), shown->end(), [&](const Command& c) {
    // Labels let the pointer through; only boxes and buttons block it.
    return c.kind != Kind::Label && c.rect.Contains(point.x, point.y);
  });
}

int ImmediatePanel::ButtonAt(Vec2 point) const {
  const auto* shown = Shown();
  if (shown == nullptr) return -1;
  // Later commands are drawn over earlier ones, so the search runs backwards to find the topmost
  // button.
  for (auto it = shown->rbegin(); it != shown->rend(); ++it) {
    if (it->kind == Kind::Button && it->rect.Contains(point.x, point.y)) return it->buttonIndex;
  }
  return -1;
}

void ImmediatePanel::DrawOverlay(RenderDevice& device) {
  // Stricter than Shown: last frame's commands still take input but are not drawn again.
  if (!isActiveAndEnabled() || recordedFrame_ != Time::frameCount()) return;
  TextRenderer* text = UiGraphics::text();
  TextStyle style;
  style.face = TextRenderer::FaceForFontName(font);
  style.size = fontSize;
  style.color = ToRgba8(textColor);
  style.horizontal = HorizontalAlign::Center;
  style.vertical = VerticalAlign::Middle;
  for (const Command& command : commands_) {
    if (command.kind == Kind::Box) device.FillRect(command.rect, ToRgba8(boxColor));
    if (command.kind == Kind::Button) {
      const bool pressed = command.buttonIndex == pressedButton_;
      device.FillRect(command.rect, ToRgba8(pressed ? pressedButtonColor : buttonColor));
    }
    if (text != nullptr && !command.text.empty()) {
      TextStyle own = style;
      // A box's title sits at its top, as a window caption does.
      if (command.kind == Kind::Box) own.vertical = VerticalAlign::Top;
      text->DrawText(command.text, own, command.rect, true, colors::kWhite, command.rect);
    }
  }
}

bool ImmediatePanel::AnyWantsPointer(Vec2 point) {
  const auto& all = Registry();
  return std::any_of(all.begin(), all.end(), [&](const ImmediatePanel* p) { return p->Covers(point); });
}

bool ImmediatePanel::PressAt(Vec2 point) {
  bool taken = false;
  for (ImmediatePanel* panel : std::vector<ImmediatePanel*>(Registry())) {
    if (!panel->Covers(point)) continue;
    // This is -1 when the press lands on a box outside its buttons; the press still counts as
    // taken.
    panel->pressedButton_ = panel->ButtonAt(point);
    taken = true;
  }
  return taken;
}

void ImmediatePanel::ReleaseAt(Vec2 point) {
  for (ImmediatePanel* panel : std::vector<ImmediatePanel*>(Registry())) {
    // A click needs the release over the button that was pressed. Sliding off and releasing
    // elsewhere only clears the press.
    if (panel->pressedButton_ >= 0 && panel->ButtonAt(point) == panel->pressedButton_) {
      panel->clickedButton_ = panel->pressedButton_;
    }
    panel->pressedButton_ = -1;
  }
}

}  // namespace engine
