/*
 * Remembers a message first and draws it second. The Show overloads build a Toast, pass it to
 * Remember, then to Display, which creates the manager on demand and hands over to Spawn. Spawn
 * builds and measures the item once; LateUpdate then moves, fades and removes it through its entry
 * in live_. The remembered list is static and separate from the manager, so it works with no
 * world, while live_ belongs to the instance and relies on the canvas set up in Awake.
 */
#include "game/common/FloatingTextManager.h"

#include <algorithm>
#include <deque>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {
namespace {

// Constructed on the first call, so a toast shown during static initialisation still finds a
// working list.
std::deque<FloatingTextManager::Toast>& Recent() {
  static std::deque<FloatingTextManager::Toast> recent;
  return recent;
}

void Remember(const FloatingTextManager::Toast& toast) {
  engine::log::Info("FloatingText: " + toast.message);
  auto& recent = Recent();
  // Appending before trimming drops the oldest entry: the 33rd message pushes out the first.
  recent.push_back(toast);
  while (recent.size() > FloatingTextManager::kRecentLimit) recent.pop_front();
}

// Linear fade after kFadeStart: progress 0.775 gives 1 - 0.225 / 0.45 = 0.5. kFadeStart has to
// stay below 1, or the divisor becomes zero.
float OpacityAt(float progress) {
  if (progress < FloatingTextManager::kFadeStart) return 1.0f;
  return std::max(0.0f, 1.0f - (progress - FloatingTextManager::kFadeStart) / (1.0f - FloatingTextManager::kFadeStart));
}

}  // namespace

void FloatingTextManager::Show(std::string_view message) {
  Toast toast{std::string(message), true, {}};
  // Tested before Remember, so an empty message is neither logged nor given a slot in the recent
  // list.
  if (toast.message.empty()) return;
  Remember(toast);
  Display(toast);
}

void FloatingTextManager::Show(std::string_view message, engine::Vec2 screenPoint) {
  Toast toast{std::string(message), false, screenPoint};
  if (toast.message.empty()) return;
  Remember(toast);
  Display(toast);
}

void FloatingTextManager::ShowAtWorldPosition(std::string_view message, engine::Vec3 worldPosition) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    Show(message);
    return;
  }
  // A point beyond the screen edge still gives a visible toast, because Spawn clamps the box to
  // the canvas.
  Show(message, camera->WorldToScreenPoint(worldPosition));
}

void FloatingTextManager::Display(const Toast& toast) {
  if (engine::World::Current() == nullptr) return;  // tools and unit tests: remembered only
  if (instance == nullptr) {
    engine::GameObject* object = engine::GameObject::Create("FloatingTextManager");
    object->AddComponent<FloatingTextManager>();
  }
  // Read again because adding the component is expected to set instance; if it is still null, the
  // toast stays remembered only.
  if (instance != nullptr) instance->Spawn(toast);
}

void FloatingTextManager::Awake() {
  gameObject()->SetName(std::string(CanvasObjectName));
  engine::DontDestroyOnLoad(gameObject());
  auto* canvas = gameObject()->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(HighestSortingOrder);
  auto* scaler = gameObject()->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {kCanvasWidth, kCanvasHeight};
  // Zero makes the scale depend on the width alone: a 1080 × 2400 screen gets scale 1.5 and a
  // canvas of 720 × 1600.
  scaler->matchWidthOrHeight = 0.0f;
}

engine::Vec2 FloatingTextManager::CanvasSize() const { return engine::RectTransform::Of(gameObject())->size(); }

// Canvas units count from the lower left, screen pixels from the upper left.
engine::Vec2 FloatingTextManager::ScreenToCanvas(engine::Vec2 screenPoint) const {
  const auto screenWidth = static_cast<float>(engine::Camera::screenWidth());
  const auto screenHeight = static_cast<float>(engine::Camera::screenHeight());
  const auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>();
  const float scale = scaler != nullptr ? scaler->ScaleFactorFor(screenWidth, screenHeight) : 1.0f;
  // On a 1080 × 1920 screen the scale is 1.5, so pixel (540, 480) becomes (360, 960). The flip
  // happens in pixels, before dividing.
  return {screenPoint.x / scale, (screenHeight - screenPoint.y) / scale};
}

// Undoes any change made elsewhere to the canvas's order or enabled state since the last late
// frame.
void FloatingTextManager::KeepOnTop() {
  if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) {
    canvas->SetSortingOrder(HighestSortingOrder);
    if (!canvas->enabled()) canvas->SetEnabled(true);
  }
}

void FloatingTextManager::Spawn(const Toast& toast) {
  const engine::Vec2 canvasSize = CanvasSize();

  engine::GameObject* item = engine::GameObject::Create(std::string(ToastObjectName), gameObject());
  auto* box = engine::RectTransform::Of(item);
  box->anchorMin = box->anchorMax = {0.0f, 0.0f};  // positions count from the canvas's lower left
  auto* background = item->AddComponent<engine::Image>();
  background->color = {0.0f, 0.0f, 0.0f, kBackgroundOpacity};
  background->raycastTarget = false;
  // The group lets LateUpdate fade box and text together through one alpha, and keeps the toast
  // from catching taps meant for the screen below.
  item->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;

  engine::GameObject* textObject = engine::GameObject::Create("Text", item);
  auto* textRect = engine::RectTransform::Of(textObject);
  textRect->anchorMin = textRect->anchorMax = {0.5f, 0.5f};
  auto* text = textObject->AddComponent<engine::Text>();
  text->text = toast.message;
  text->font = "FredokaOneRegular";
  text->fontSize = DefaultFontSize;
  text->color = engine::Color::White();
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->horizontalOverflow = engine::Text::HorizontalWrapMode::Wrap;
  text->verticalOverflow = engine::Text::VerticalWrapMode::Overflow;
  text->supportRichText = false;
  text->raycastTarget = false;

  // The box may take 80 % of the canvas each way; the text wraps inside its padding and
  // shrinks while it is still too tall.
  const float maxWidth = MaxWidthPercent * canvasSize.x;
  // On a 720-wide canvas this is 576 - 48 = 528. The floor of 1 keeps the limit positive on a tiny
  // canvas.
  const float textWidthLimit = std::max(maxWidth - 2 * HorizontalPadding, 1.0f);
  const float textHeightLimit = std::max(MaxHeightPercent * canvasSize.y - 2 * VerticalPadding, 1.0f);
  float textWidth = 1.0f;
  float preferredHeight = 0.0f;
  for (;;) {
    textWidth = std::min(textWidthLimit, std::max(text->preferredWidth(), 1.0f));
    // The width must be set before the height is asked for, since wrapping decides the number of
    // lines.
    textRect->sizeDelta = {textWidth, textHeightLimit};
    preferredHeight = text->preferredHeight();
    // The size falls 40, 38, ... 20, so the loop ends after at most 11 measurements even if the
    // text never fits.
    if (preferredHeight <= textHeightLimit || text->fontSize <= MinimumFontSize) break;
    text->fontSize = std::max(MinimumFontSize, text->fontSize - 2);
  }
  const float textHeight = std::min(textHeightLimit, std::max(static_cast<float>(text->fontSize) + 4, preferredHeight));
  textRect->sizeDelta = {textWidth, textHeight};
  const engine::Vec2 size{std::min(maxWidth, textWidth + 2 * HorizontalPadding), textHeight + 2 * VerticalPadding};
  box->sizeDelta = size;

  // Kept fully on the canvas wherever it was asked for.
  const engine::Vec2 asked = toast.atScreenCentre ? engine::Vec2{canvasSize.x / 2, canvasSize.y / 2}
                                                  : ScreenToCanvas(toast.screenPoint);
  // Halving the smaller of box and canvas keeps the lower bound at or below the upper one, as
  // std::clamp requires. A 576-wide box on a 720 canvas may be centred from 288 to 432, so an
  // asked x of 50 becomes 288.
  const float halfWidth = std::min(size.x, canvasSize.x) / 2;
  const float halfHeight = std::min(size.y, canvasSize.y) / 2;
  const engine::Vec2 start{std::clamp(asked.x, halfWidth, canvasSize.x - halfWidth),
                           std::clamp(asked.y, halfHeight, canvasSize.y - halfHeight)};
  box->anchoredPosition = start;
  // The values follow the field order of Live. The start time comes from the same clock that
  // LateUpdate reads.
  live_.push_back(Live{item, toast.message, start, engine::Time::frameRealtime(), start, size, text->fontSize, 1.0f});
}

void FloatingTextManager::LateUpdate() {
  KeepOnTop();
  const double now = engine::Time::frameRealtime();
  for (Live& toast : live_) {
    // After 0.46 s progress is 0.4: the toast has risen 28.8 units and is still opaque.
    const float progress = std::clamp(static_cast<float>((now - toast.startRealtime) / DisplayDuration), 0.0f, 1.0f);
    toast.position = {toast.start.x, toast.start.y + RiseDistance * progress};
    toast.opacity = OpacityAt(progress);
    if (engine::GameObject* item = toast.item.get()) {
      engine::RectTransform::Of(item)->anchoredPosition = toast.position;
      if (auto* group = item->GetComponent<engine::CanvasGroup>()) group->alpha = toast.opacity;
      if (progress >= 1.0f) engine::Destroy(item);
    }
  }
  // Entries leave once their Ref is empty, whether the item finished here or was destroyed
  // elsewhere. Erasing inside the loop above would invalidate its iteration.
  std::erase_if(live_, [](const Live& toast) { return !toast.item; });
}

std::vector<FloatingTextManager::ShownToast> FloatingTextManager::ShownToasts() const {
  std::vector<ShownToast> shown;
  for (const Live& toast : live_) {
    // Spawn appends to live_, so this order is oldest first; an entry whose item is gone is
    // skipped until LateUpdate drops it.
    if (toast.item) shown.push_back({toast.message, toast.position, toast.size, toast.fontSize, toast.opacity});
  }
  return shown;
}

std::vector<FloatingTextManager::Toast> FloatingTextManager::RecentToasts() {
  return {Recent().begin(), Recent().end()};
}

std::vector<std::string> FloatingTextManager::RecentMessages() {
  std::vector<std::string> messages;
  for (const Toast& toast : Recent()) messages.push_back(toast.message);
  return messages;
}

// Forgets the history only; toasts on screen live in live_ and play on.
void FloatingTextManager::ClearRecent() { Recent().clear(); }

}  // namespace game
