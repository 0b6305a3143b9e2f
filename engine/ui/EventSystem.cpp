/*
 * Takes pointer events, finds what lies under them and turns them into handler calls. A press
 * picks its press and drag handlers once, by walking up from the hit graphic, and stores them in
 * press_; later moves and the release go to those handlers wherever the pointer is. Travel past
 * the threshold becomes a drag, and a release sends up, then a possible click, then the end of the
 * drag. Handlers are held as Ref, since a callback may destroy them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImmediatePanel.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

std::vector<EventSystem*>& Registry() {
  static std::vector<EventSystem*> systems;
  return systems;
}

// Tests each object and then its parent, and stops after the first object that has a Canvas, so a
// press in a nested canvas is not handed to elements outside it. Disabled components are passed
// over.
template <typename Wants>
Component* FindHandler(GameObject* object, Wants wants) {
  for (Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr; t = t->parent()) {
    for (Component* component : t->gameObject()->GetComponents<Component>()) {
      if (!component->isActiveAndEnabled()) continue;
      auto* handler = dynamic_cast<PointerHandler*>(component);
      if (handler != nullptr && wants(*handler)) return component;
    }
    if (t->gameObject()->GetComponent<Canvas>() != nullptr) break;
  }
  return nullptr;
}

PointerHandler* AsHandler(const Ref<Component>& component) {
  return component ? dynamic_cast<PointerHandler*>(component.get()) : nullptr;
}

}  // namespace

Component* FindPressHandler(GameObject* object) {
  return FindHandler(object, [](const PointerHandler& h) { return h.HandlesPress(); });
}

Component* FindDragHandler(GameObject* object) {
  return FindHandler(object, [](const PointerHandler& h) { return h.HandlesDrag(); });
}

EventSystem* EventSystem::current() noexcept {
  const auto& all = Registry();
  return all.empty() ? nullptr : all.front();
}

std::size_t EventSystem::EnabledCount() noexcept { return Registry().size(); }

bool EventSystem::Dispatch(const PointerEvent& event) {
  EventSystem* system = current();
  return system != nullptr && system->HandlePointer(event);
}

void EventSystem::OnEnable() {
  auto& all = Registry();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
  PointerInterceptor::Register(this);
}

void EventSystem::OnDisable() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  PointerInterceptor::Unregister(this);
  pressed_ = false;
  press_ = {};
}

void EventSystem::OnDestroy() { OnDisable(); }

// Both lists are in drawing order, so reading them backwards meets the topmost graphic first.
// Alpha is not tested: a graphic faded to zero still takes the pointer unless raycastTarget or
// blocksRaycasts is off.
Graphic* EventSystem::RaycastTopmost(Vec2 point) {
  auto canvases = Canvas::ActiveInDrawOrder();
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
    const auto items = (*canvas)->CollectGraphics();
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      if (!item->graphic->raycastTarget || !item->blocksRaycasts) continue;
      if (item->clip && !item->clip->Contains(point.x, point.y)) continue;
      if (item->graphic->rectTransform()->ScreenRect().Contains(point.x, point.y)) return item->graphic;
    }
  }
  return nullptr;
}

bool EventSystem::WantsPointer(Vec2 point) {
  if (!isActiveAndEnabled()) return false;
  return ImmediatePanel::AnyWantsPointer(point) || RaycastTopmost(point) != nullptr;
}

bool EventSystem::HandlePointer(const PointerEvent& event) {
  if (!isActiveAndEnabled()) return false;
  switch (event.phase) {
    case PointerPhase::Press:
      if (pressed_) return true;
      if (ImmediatePanel::PressAt({event.x, event.y})) {
        InputField::DeactivateFocusedUnless(nullptr);
        pressed_ = true;
        press_ = {};
        press_.toPanel = true;
        press_.pointerId = event.pointerId;
        return true;
      }
      // pressed_ stays false here, so the moves and release that follow this press are refused
      // too.
      if (RaycastTopmost({event.x, event.y}) == nullptr) {
        InputField::DeactivateFocusedUnless(nullptr);
        return false;
      }
      Down(event);
      return true;
    case PointerPhase::Move:
      if (!pressed_ || event.pointerId != press_.pointerId) return false;
      if (!press_.toPanel) Move(event);
      return true;
    case PointerPhase::Release:
      if (!pressed_ || event.pointerId != press_.pointerId) return false;
      if (press_.toPanel) {
        ImmediatePanel::ReleaseAt({event.x, event.y});
        pressed_ = false;
        press_ = {};
      } else {
        Up(event);
      }
      return true;
  }
  return false;
}

void EventSystem::Down(const PointerEvent& event) {
  const Vec2 position{event.x, event.y};
  Graphic* hit = RaycastTopmost(position);
  GameObject* hovered = hit != nullptr ? hit->gameObject() : nullptr;
  pressed_ = true;
  press_ = {};
  press_.pointerId = event.pointerId;
  press_.pressPosition = position;
  press_.lastPosition = position;
  // Either may be null: a plain image with no handler above it still holds the press, so the UI
  // takes its moves and release.
  press_.pressHandler = FindPressHandler(hovered);
  press_.dragHandler = FindDragHandler(hovered);
  press_.eligibleForClick = static_cast<bool>(press_.pressHandler);
  InputField::DeactivateFocusedUnless(press_.pressHandler.get());
  if (PointerHandler* handler = AsHandler(press_.pressHandler)) {
    handler->OnPointerDown({position, position, {}, event.pointerId, hovered});
  }
}

void EventSystem::Move(const PointerEvent& event) {
  const Vec2 position{event.x, event.y};
  const Vec2 delta = position - press_.lastPosition;
  press_.lastPosition = position;
  PointerHandler* drag = AsHandler(press_.dragHandler);
  if (drag == nullptr) return;
  Graphic* hit = RaycastTopmost(position);
  const PointerEventData data{position, press_.pressPosition, delta, event.pointerId,
                              hit != nullptr ? hit->gameObject() : nullptr};
  if (!press_.dragging) {
    // With a threshold of 10, a press at (100, 100) moved to (106, 107) has gone about 9.2 and
    // waits; at (106, 108) it has gone exactly 10 and the drag starts. lastPosition advances
    // meanwhile, so the first OnDrag delta is only (0, 1).
    if (!drag->DragsWithoutThreshold() && Distance(position, press_.pressPosition) < dragThreshold) return;
    press_.dragging = true;
    // A component that handles both press and drag keeps its press, so it can still be clicked
    // after dragging.
    if (press_.dragHandler != press_.pressHandler.get()) {
      // Another element takes the pointer: the pressed one lets go without a click.
      if (PointerHandler* pressed = AsHandler(press_.pressHandler)) pressed->OnPointerUp(data);
      press_.pressHandler.reset();
      press_.eligibleForClick = false;
    }
    drag->OnBeginDrag(data);
    // OnBeginDrag may have destroyed the handler or disabled this system, which clears press_, so
    // the handler is looked up again.
    drag = AsHandler(press_.dragHandler);
    if (drag == nullptr) return;
  }
  drag->OnDrag(data);
}

void EventSystem::Up(const PointerEvent& event) {
  const Vec2 position{event.x, event.y};
  // The state is cleared before the callbacks run, so they see no pointer held, and a press
  // dispatched from one of them is not overwritten afterwards.
  const Press press = press_;
  pressed_ = false;
  press_ = {};
  Graphic* hit = RaycastTopmost(position);
  GameObject* hovered = hit != nullptr ? hit->gameObject() : nullptr;
  const PointerEventData data{position, press.pressPosition, position - press.lastPosition, event.pointerId, hovered};
  if (PointerHandler* handler = AsHandler(press.pressHandler)) {
    handler->OnPointerUp(data);
    // Compares handlers, not graphics: pressing a button's label and releasing on its background
    // still counts, as both lead up to the same button.
    if (press.eligibleForClick && FindPressHandler(hovered) == press.pressHandler.get()) {
      if (PointerHandler* still = AsHandler(press.pressHandler)) still->OnPointerClick(data);
    }
  }
  if (press.dragging) {
    if (PointerHandler* drag = AsHandler(press.dragHandler)) drag->OnEndDrag(data);
  }
}

}  // namespace engine
