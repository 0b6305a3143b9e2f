/*
 * Turns each non-empty message into a remembered toast and, when a world exists, into an object
 * that rises and fades. Both Show overloads go through Remember and then Display, which creates
 * the manager object if there is none and hands the toast to Spawn. Spawn adds it to live_, where
 * LateUpdate moves it, fades it and finally destroys its object. The recent history is kept apart
 * from live_, so it fills without a world and outlasts what is on screen.
 */
#include "game/player/FloatingTextManager.h"

#include <algorithm>
#include <deque>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace game {
namespace {

// A function-local static is built on first use and belongs to no manager object, so the static
// methods can use it before one exists.
std::deque<FloatingTextManager::Toast>& Recent() {
  static std::deque<FloatingTextManager::Toast> recent;
  return recent;
}

void Remember(const FloatingTextManager::Toast& toast) {
  engine::log::Info("FloatingText: " + toast.message);
  auto& recent = Recent();
  // The newest toast goes in before the trim takes from the front: with a limit of 32, the 33rd
  // toast pushes out the first.
  recent.push_back(toast);
  while (recent.size() > FloatingTextManager::kRecentLimit) recent.pop_front();
}

float OpacityAt(float progress) {
  if (progress < FloatingTextManager::kFadeStart) return 1.0f;
  return std::max(0.0f, 1.0f - (progress - FloatingTextManager::kFadeStart) / (1.0f - FloatingTextManager::kFadeStart));
}

}  // namespace

void FloatingTextManager::Show(std::string_view message) {
  Toast toast{std::string(message), true, kCanvasWidth / 2, kCanvasHeight / 2};
  if (toast.message.empty()) return;
  Remember(toast);
  Display(toast);
}

void FloatingTextManager::Show(std::string_view message, float screenX, float screenY) {
  Toast toast{std::string(message), false, screenX, screenY};
  if (toast.message.empty()) return;
  Remember(toast);
  Display(toast);
}

void FloatingTextManager::Display(const Toast& toast) {
  if (engine::World::Current() == nullptr) return;  // tools and unit tests: remembered only
  if (instance == nullptr) {
    engine::GameObject* object = engine::GameObject::Create("FloatingTextManager");
    object->AddComponent<FloatingTextManager>();
  }
  // Read again after the creation above; if it is still null, the toast stays in the history
  // without being shown.
  if (instance != nullptr) instance->Spawn(toast);
}

void FloatingTextManager::Awake() {
  gameObject()->SetName(std::string(CanvasObjectName));
  engine::DontDestroyOnLoad(gameObject());
}

void FloatingTextManager::Spawn(const Toast& toast) {
  // Kept fully on the overlay wherever it was asked for.
  const engine::Vec2 start{std::clamp(toast.screenX, 0.0f, kCanvasWidth), std::clamp(toast.screenY, 0.0f, kCanvasHeight)};
  engine::GameObject* item = engine::GameObject::Create(std::string(ToastObjectName), gameObject());
  item->transform()->SetLocalPosition({start.x, start.y, 0.0f});
  live_.push_back(Live{item, toast.message, start, engine::Time::frameRealtime(), start, 1.0f});
}

void FloatingTextManager::LateUpdate() {
  const double now = engine::Time::frameRealtime();
  for (Live& toast : live_) {
    // The clamp makes a late frame end exactly at the full rise, and gives the end test below an
    // exact 1 to compare with.
    const float progress = std::clamp(static_cast<float>((now - toast.startRealtime) / kDisplayDuration), 0.0f, 1.0f);
    toast.position = {toast.start.x, toast.start.y + kRiseDistance * progress};
    toast.opacity = OpacityAt(progress);
    if (engine::GameObject* item = toast.item.get()) {
      item->transform()->SetLocalPosition({toast.position.x, toast.position.y, 0.0f});
      if (progress >= 1.0f) engine::Destroy(item);
    }
  }
  // Entries leave when their object reference is empty, not by progress, so a toast whose object
  // was destroyed elsewhere goes too. Erasing after the loop keeps its iteration valid.
  std::erase_if(live_, [](const Live& toast) { return !toast.item; });
}

std::vector<FloatingTextManager::ShownToast> FloatingTextManager::ShownToasts() const {
  std::vector<ShownToast> shown;
  for (const Live& toast : live_) {
    // An entry can outlive its object until the next LateUpdate, so it is skipped here.
    if (toast.item) shown.push_back({toast.message, toast.position, toast.opacity});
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

void FloatingTextManager::ClearRecent() { Recent().clear(); }

}  // namespace game
