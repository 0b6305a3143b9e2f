/*
 * Gives UI tests an engine, an off-screen device and helpers that build elements, send pointer
 * events and read back pixels. Tests build a tree with MakeCanvas, Element and Box, step engine_
 * or force a layout, then act through Pointer or look through Render. Pointer events go straight
 * to the event system, not through an input queue. A derived SetUp must call this one before it
 * sends events, because eventSystem_ is null until then.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/SpriteCache.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphics.h"

namespace enginetest {

// A running engine on the simulated clock, a headless 720 × 1280 screen with sprites
// and text attached to the UI, and an event system.
class UiFixture : public ::testing::Test {
 protected:
  // The screen size is static state shared between tests, so it is set on entry and put back on
  // exit in case a test changes it.
  UiFixture() { engine::Camera::SetScreenSize(720, 1280); }
  ~UiFixture() override { engine::Camera::SetScreenSize(720, 1280); }

  void SetUp() override {
    eventSystem_ = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }

  engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto* object = engine::GameObject::Create(name);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    object->AddComponent<engine::CanvasScaler>();
    return canvas;
  }

  // An element under parent with equal anchors at `anchor`, the given size and offset.
  static engine::RectTransform* Element(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                                        engine::Vec2 anchoredPosition = {}, engine::Vec2 anchor = {0.5f, 0.5f}) {
    // The pivot is left as created; a caller that needs another one sets it on the returned
    // rectangle.
    auto* object = engine::GameObject::Create(name, parent);
    auto* rect = engine::RectTransform::Of(object);
    rect->anchorMin = anchor;
    rect->anchorMax = anchor;
    rect->sizeDelta = size;
    rect->anchoredPosition = anchoredPosition;
    return rect;
  }

  // Takes no anchor, so a box sits at its parent's centre plus the offset. For other anchors, use
  // Element and add the image.
  static engine::Image* Box(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                            engine::Vec2 anchoredPosition = {}, engine::Color color = engine::Color::White()) {
    auto* rect = Element(name, parent, size, anchoredPosition);
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->color = color;
    return image;
  }

  bool Pointer(engine::PointerPhase phase, float x, float y) { return eventSystem_->HandlePointer({phase, x, y, 0}); }
  // Press and release at one point.
  void Tap(float x, float y) {
    // No frame passes between the two events, so a tap is handled at once, against the layout as
    // it stands.
    Pointer(engine::PointerPhase::Press, x, y);
    Pointer(engine::PointerPhase::Release, x, y);
  }
  // A tap at the middle of `element` as laid out now.
  void TapOn(engine::RectTransform* element) {
    // Without this, a size or offset changed since the last frame would not yet show in ScreenRect
    // and the tap could miss. A rectangle at x 160 with width 400 is tapped at x 360.
    engine::Canvas::ForceUpdateCanvases();
    const engine::PixelRect rect = element->ScreenRect();
    Tap(rect.x + rect.width / 2, rect.y + rect.height / 2);
  }

  engine::PixelImage Render() {
    // Clearing first keeps the previous picture out of the result. Only the overlays are drawn and
    // no frame is stepped, so changes that need an update must have had one.
    device_->Clear({0, 0, 0, 255});
    engine::ScreenOverlay::DrawAll(*device_);
    return device_->ReadPixels();
  }

  engine::Engine engine_;
  // Order matters from here on: the sprite cache and the text renderer refer to the device, and
  // the scope points at both. Members are destroyed in reverse, so each user goes before what it
  // uses.
  std::unique_ptr<engine::RenderDevice> device_ = engine::RenderDevice::CreateHeadless();
  engine::SpriteCache sprites_{*device_};
  engine::TextRenderer text_{*device_};
  engine::UiGraphics::Scope graphics_{&sprites_, &text_};
  engine::EventSystem* eventSystem_ = nullptr;
};

}  // namespace enginetest
