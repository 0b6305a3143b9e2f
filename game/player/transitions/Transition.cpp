/*
 * Changes scene behind a full-screen colour fade. LoadLevel puts a Transition object on a shared
 * canvas and calls Begin, which builds the overlay, starts the fade in and launches the Run
 * routine. Run waits for that fade, loads the scene, fades back out and destroys the object. The
 * canvas outlives each transition and is reused by the next.
 */
#include "game/player/transitions/Transition.h"

#include "engine/routine/Wait.h"
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/display/PopupTemplates.h"

namespace game {
namespace {

// Returns the shared canvas, creating it on first use or again once the reference no longer holds
// an object. It must survive scene loads because the transition beneath it is still running when
// the scene changes.
engine::GameObject* TransitionCanvas() {
  if (Transition::m_canvas) return Transition::m_canvas.get();
  engine::GameObject* object = engine::GameObject::Create(Transition::kCanvasName);
  engine::DontDestroyOnLoad(object);
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(Transition::kSortingOrder);
  auto* scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {720.0f, 1280.0f};
  scaler->matchWidthOrHeight = 0.5f;
  Transition::m_canvas = object;
  return object;
}

}  // namespace

void Transition::LoadLevel(std::string_view level, float duration, engine::Color color) {
  engine::GameObject* object = engine::GameObject::Create("Transition", TransitionCanvas());
  engine::RectTransform::Of(object)->StretchToParent();
  // A negative duration becomes 0, so the half-duration waits and tweens never receive a negative
  // time.
  object->AddComponent<Transition>()->Begin(std::string(level), std::max(0.0f, duration), color);
}

// Looks the object up by name, so it relies on the name LoadLevel gives it; an object of that name
// without the component yields null.
Transition* Transition::Current() {
  engine::GameObject* object = engine::GameObject::Find("Transition");
  return object != nullptr ? object->GetComponent<Transition>() : nullptr;
}

void Transition::Begin(std::string level, float duration, engine::Color color) {
  level_ = std::move(level);
  duration_ = duration;
  RegisterPopupTemplates();
  engine::GameObject* layer = engine::GameObject::Create("Background Layer", gameObject());
  engine::RectTransform::Of(layer)->StretchToParent();
  // First among its siblings, the colour layer is drawn behind the loading image.
  layer->transform()->SetAsFirstSibling();
  auto* image = layer->AddComponent<engine::Image>();
  // Starts fully transparent; the tween below raises alpha to color.a, so a translucent colour
  // never covers the old scene completely.
  image->color = {color.r, color.g, color.b, 0.0f};
  m_overlay = layer;
  if (engine::Resources::HasTemplate(kLoadingImage)) {
    engine::GameObject* loading = engine::Resources::Instantiate(kLoadingImage, gameObject());
    if (loading != nullptr) {
      loading_ = loading;
      // Grows from nothing to full size during the first half; z stays 1 because only the flat
      // axes are animated.
      loading->transform()->SetLocalScale({0.0f, 0.0f, 1.0f});
      engine::Tweens::ScaleTo(loading, engine::Vec3::One(), duration_ * 0.5f)
          .SetEase(engine::EaseOutBack)
          .SetIgnoreTimeScale(true);
    }
  }
  engine::Tweens::FadeTo(layer, image->colorAccess(), color.a, duration_ * 0.5f)
      .SetEase(engine::Linear)
      .SetIgnoreTimeScale(true);
  StartRoutine(Run(), "Transition");
}

// With a duration of 1 second, the scene load is requested at 0.5 s, the fade out starts on the
// next frame and the object is destroyed about 0.5 s later.
engine::Routine Transition::Run() {
  co_await engine::WaitForSecondsRealtime(duration_ * 0.5f);
  // A failed load is only logged; the routine carries on, so the overlay still fades away and the
  // player is returned to the current scene.
  if (!engine::SceneManager::LoadScene(level_)) {
    engine::log::Error("Transition: scene \"" + level_ + "\" could not be loaded");
  }
  // The load applies at the end of this frame; the fade out starts on the new scene.
  co_await engine::NextFrame();
  if (m_overlay) {
    if (auto* image = m_overlay->GetComponent<engine::Image>()) {
      engine::Tweens::FadeTo(m_overlay.get(), image->colorAccess(), 0.0f, duration_ * 0.5f)
          .SetEase(engine::Linear)
          .SetIgnoreTimeScale(true);
    }
  }
  if (loading_) engine::Tweens::ScaleTo(loading_.get(), {0.0f, 0.0f, 1.0f}, duration_ * 0.5f).SetIgnoreTimeScale(true);
  // The wait matches the length of the two tweens above, so the object is destroyed only once they
  // have had their time.
  co_await engine::WaitForSecondsRealtime(duration_ * 0.5f);
  engine::Destroy(gameObject());
}

void SceneTransition::PerformTransition() { Transition::LoadLevel(scene, duration, color); }

}  // namespace game
