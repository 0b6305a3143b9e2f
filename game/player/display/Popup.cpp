/*
 * Runs the opening and closing of one modal dialog with tweens that ignore the time scale, so it
 * still moves while game time is stopped. AddBackground and Start begin the dimming and the pop;
 * Close reverses both and leaves the destruction to a routine. A static count shared by all popups
 * rises when a popup gets its layer and falls on Close or destruction, whichever comes first.
 */
#include "game/player/display/Popup.h"

#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

constexpr float kOpenSeconds = 0.25f;
constexpr float kClosedScale = 0.7f;

}  // namespace

void Popup::Start() {
  if (opened_) return;
  opened_ = true;
  transform()->SetLocalScale({kClosedScale, kClosedScale, 1.0f});
  engine::Tweens::ScaleTo(gameObject(), engine::Vec3::One(), kOpenSeconds)
      .SetEase(engine::EaseOutBack)
      .SetIgnoreTimeScale(true);
}

void Popup::AddBackground(engine::GameObject* canvasObject) {
  if (canvasObject == nullptr) return;
  engine::GameObject* layer = engine::GameObject::Create("PopupBackground", canvasObject);
  layer->SetLayer(gameObject()->layer());
  auto* rect = engine::RectTransform::Of(layer);
  rect->StretchToParent();
  layer->transform()->SetLocalScale(engine::Vec3::One());
  auto* image = layer->AddComponent<engine::Image>();
  image->color = {backgroundColor.r, backgroundColor.g, backgroundColor.b, 0.0f};
  // Taking the popup's own sibling index pushes the popup one place on: with the popup at 3, the
  // layer gets 3 and the popup 4, so the popup is drawn over it.
  layer->transform()->SetSiblingIndex(transform()->GetSiblingIndex());
  engine::Tweens::FadeTo(layer, image->colorAccess(), backgroundColor.a, kBackgroundFadeIn)
      .SetEase(engine::Linear)
      .SetIgnoreTimeScale(true);
  m_background = layer;
  if (!counted_) {
    counted_ = true;
    ++openDialogs_;
  }
}

// counted_ lets Close and the later OnDestroy both call this while the shared count drops once.
void Popup::StopCounting() noexcept {
  if (!counted_) return;
  counted_ = false;
  --openDialogs_;
}

// A layer at alpha 0.3 with a background alpha of 0.6 gives 0.5. A background alpha of zero
// returns early, which also avoids dividing by it.
float Popup::BackgroundOpacity() const {
  if (!m_background || backgroundColor.a <= 0.0f) return 0.0f;
  const auto* image = m_background->GetComponent<engine::Image>();
  return image != nullptr ? image->color.a / backgroundColor.a : 0.0f;
}

void Popup::Close() {
  if (closing_) return;
  closing_ = true;
  StopCounting();
  engine::Tweens::ScaleTo(gameObject(), {kClosedScale, kClosedScale, 1.0f}, kBackgroundFadeOut)
      .SetEase(engine::EaseInBack)
      .SetIgnoreTimeScale(true);
  if (m_background) {
    if (auto* image = m_background->GetComponent<engine::Image>()) {
      engine::Tweens::FadeTo(m_background.get(), image->colorAccess(), 0.0f, kBackgroundFadeOut)
          .SetEase(engine::Linear)
          .SetIgnoreTimeScale(true);
    }
  }
  StartRoutine(CloseAfterFade(), "ClosePopup");
}

engine::Routine Popup::CloseAfterFade() {
  // Waits in real time like the tweens, and 0.5 s outlasts their 0.2 s.
  co_await engine::WaitForSecondsRealtime(kDestroyDelay);
  if (m_background) engine::Destroy(m_background.get());
  engine::Destroy(gameObject());
}

void Popup::OnDestroy() {
  // A popup destroyed without Close (a scene change, the board closing it by name) takes
  // its dimming layer with it.
  StopCounting();
  if (m_background) engine::Destroy(m_background.get());
}

}  // namespace game
