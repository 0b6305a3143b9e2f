/*
 * Turns the public tween calls into changes of slots owned by the current TweenManager. A factory
 * asks the manager to create a slot for the object, then resolves the new handle and writes the
 * goal values for its kind; start values are mostly left for the manager to read when the delay is
 * over. A handle holds just an index and a generation, so it is looked up afresh on each call and
 * keeps no pointer to a slot. Killing only marks slots, and the manager recycles them around its
 * pass.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// Used by the factories, where a missing manager is an error worth logging. Handle methods and the
// kill and count functions call Current() directly, so they stay quiet when no Engine is running.
TweenManager* Manager() {
  TweenManager* manager = TweenManager::Current();
  if (manager == nullptr) log::Error("Tween: refused, no Engine is running");
  return manager;
}

}  // namespace

// Applies change to the tween's slot while the tween is alive; a no-op otherwise.
template <typename Change>
TweenHandle& TweenHandle::Configure(Change&& change) {
  TweenManager* manager = TweenManager::Current();
  if (manager != nullptr) {
    // The change runs before Configure returns, which is why the setters' lambdas may capture
    // their parameters by reference.
    if (TweenManager::Slot* slot = manager->Resolve(index_, generation_)) change(*slot);
  }
  return *this;
}

TweenHandle& TweenHandle::SetEase(EaseFunction ease) {
  return Configure([&](TweenManager::Slot& slot) {
    // Apply calls the pointer unchecked, so null becomes Linear instead of being stored. The ease
    // may be swapped while the tween runs; the next pass uses it.
    slot.ease = ease != nullptr ? ease : Linear;
  });
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  return Configure([&](TweenManager::Slot& slot) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
      log::Error("Tween '" + slot.name + "': refused delay " + std::to_string(seconds));
      return;
    }
    // Step subtracts the delay from the elapsed time once, at the start, so a later change would
    // have no effect.
    if (!slot.started) slot.delay = seconds;
  });
}

TweenHandle& TweenHandle::SetLoops(LoopType type, int cycles) {
  return Configure([&](TweenManager::Slot& slot) {
    // A count of 0 is refused because Step ends a looping tween when the count stands at exactly
    // 1, and -1 is reserved for endless loops.
    if (cycles == 0 || cycles < -1) {
      log::Error("Tween '" + slot.name + "': refused loop count " + std::to_string(cycles) +
                 " (a positive count, or -1 for ever)");
      return;
    }
    slot.loop = type;
    // The count includes the run in progress. PingPong with 2 cycles goes there and back once;
    // with 3 it finishes at the target.
    slot.cyclesLeft = type == LoopType::None ? 1 : cycles;
  });
}

TweenHandle& TweenHandle::SetName(std::string name) {
  return Configure([&](TweenManager::Slot& slot) {
    slot.name = std::move(name);
  });
}

TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
  return Configure([&](TweenManager::Slot& slot) {
    // Step sets started before it calls onStart, so a callback that calls OnStart on its own
    // handle cannot replace the function being executed.
    if (!slot.started) slot.onStart = std::move(callback);
  });
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  return Configure([&](TweenManager::Slot& slot) { slot.onComplete = std::move(callback); });
}

TweenHandle& TweenHandle::SetLocal(bool local) {
  return Configure([&](TweenManager::Slot& slot) {
    // Start values are captured in either local or world space; switching afterwards would blend a
    // start from one space with writes in the other.
    if (!slot.started) slot.local = local;
  });
}

TweenHandle& TweenHandle::SetOrientToPath(bool orient) {
  return Configure([&](TweenManager::Slot& slot) {
    slot.orientToPath = orient;
  });
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
  return Configure([&](TweenManager::Slot& slot) {
    slot.ignoreTimeScale = ignore;
  });
}

// Turns false as soon as the tween is killed or its object destroyed, even though the slot is
// released later. It is already false while OnComplete runs.
bool TweenHandle::IsActive() const {
  TweenManager* manager = TweenManager::Current();
  return manager != nullptr && manager->Resolve(index_, generation_) != nullptr;
}

// Stops the tween where it is: the end value is not applied and OnComplete is not called.
void TweenHandle::Kill() {
  TweenManager* manager = TweenManager::Current();
  if (manager == nullptr) return;
  if (TweenManager::Slot* slot = manager->Resolve(index_, generation_)) manager->Kill(*slot);
}

TweenHandle Tweens::MoveTo(GameObject* object, Vec3 target, float duration) {
  TweenManager* manager = Manager();
  if (manager == nullptr) return {};
  TweenHandle handle = manager->Create(object, TweenManager::Kind::Move, duration);
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) slot->to = target;
  return handle;
}

// With no way-points the path becomes just the start position, so the object stays where it is
// until the tween completes.
TweenHandle Tweens::MovePath(GameObject* object, std::vector<Vec3> wayPoints, float duration) {
  TweenManager* manager = Manager();
  if (manager == nullptr) return {};
  TweenHandle handle = manager->Create(object, TweenManager::Kind::Path, duration);
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) {
    // Copies into the slot's own vector, whose capacity ReleaseKilled keeps for reuse; moving the
    // argument in would discard that buffer.
    slot->path.assign(wayPoints.begin(), wayPoints.end());
  }
  return handle;
}

TweenHandle Tweens::ScaleTo(GameObject* object, Vec3 target, float duration) {
  TweenManager* manager = Manager();
  if (manager == nullptr) return {};
  TweenHandle handle = manager->Create(object, TweenManager::Kind::Scale, duration);
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) slot->to = target;
  return handle;
}

TweenHandle Tweens::RotateTo(GameObject* object, float degrees, float duration) {
  TweenManager* manager = Manager();
  if (manager == nullptr) return {};
  TweenHandle handle = manager->Create(object, TweenManager::Kind::Rotate, duration);
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) slot->toAngle = degrees;
  return handle;
}

// Here the slot's to field holds the largest offset per axis, not a destination. Apply adds random
// offsets to the captured local position.
TweenHandle Tweens::ShakePosition(GameObject* object, Vec3 amount, float duration) {
  TweenManager* manager = Manager();
  if (manager == nullptr) return {};
  TweenHandle handle = manager->Create(object, TweenManager::Kind::ShakePosition, duration);
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) slot->to = amount;
  return handle;
}

TweenHandle Tweens::ShakeRotation(GameObject* object, float degrees, float duration) {
  TweenManager* manager = Manager();
  if (manager == nullptr) return {};
  TweenHandle handle = manager->Create(object, TweenManager::Kind::ShakeRotation, duration);
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) slot->toAngle = degrees;
  return handle;
}

// The amount is added to the start scale, weighted by PunchCurve. From scale 1 with amount 0.5 the
// first peak is about 1 + 0.5 × 0.6 = 1.3.
TweenHandle Tweens::PunchScale(GameObject* object, Vec3 amount, float duration) {
  TweenManager* manager = Manager();
  if (manager == nullptr) return {};
  TweenHandle handle = manager->Create(object, TweenManager::Kind::PunchScale, duration);
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) slot->to = amount;
  return handle;
}

TweenHandle Tweens::PunchPosition(GameObject* object, Vec3 amount, float duration) {
  TweenManager* manager = Manager();
  if (manager == nullptr) return {};
  TweenHandle handle = manager->Create(object, TweenManager::Kind::PunchPosition, duration);
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) slot->to = amount;
  return handle;
}

TweenHandle Tweens::ColorTo(GameObject* object, ColorAccess access, Color target, float duration) {
  TweenManager* manager = Manager();
  if (manager == nullptr) return {};
  // Checked before a slot is taken, since CaptureStart calls get and Apply calls set without
  // testing them, and calling an empty std::function throws.
  if (!access.get || !access.set) {
    log::Error("Tween: refused a colour tween without both a colour getter and setter");
    return {};
  }
  TweenHandle handle = manager->Create(object, TweenManager::Kind::Color, duration);
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) {
    slot->color = std::move(access);
    slot->toColor = target;
    // A negative value marks a full colour tween. FadeTo overwrites it with an alpha in 0..1,
    // which tells CaptureStart to build the target from the start colour.
    slot->toAlpha = -1.0f;
  }
  return handle;
}

TweenHandle Tweens::FadeTo(GameObject* object, ColorAccess access, float alpha, float duration) {
  // Color{} is only a placeholder: at the start the target becomes the object's current colour
  // with the requested alpha, so changes made to red, green or blue during the delay are kept.
  TweenHandle handle = ColorTo(object, std::move(access), Color{}, duration);
  TweenManager* manager = TweenManager::Current();
  if (manager == nullptr) return handle;
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) slot->toAlpha = std::clamp(alpha, 0.0f, 1.0f);
  return handle;
}

TweenHandle Tweens::Value(GameObject* owner, float from, float to, float duration,
                          std::function<void(float)> onUpdate) {
  TweenManager* manager = Manager();
  if (manager == nullptr) return {};
  TweenHandle handle = manager->Create(owner, TweenManager::Kind::Value, duration);
  if (auto* slot = manager->Resolve(handle.index_, handle.generation_)) {
    // Only the x components are used. The start is known here, so CaptureStart has nothing to read
    // for this kind.
    slot->from.x = from;
    slot->to.x = to;
    slot->onUpdate = std::move(onUpdate);
  }
  return handle;
}

void KillTweens(GameObject* object, std::string_view name) {
  TweenManager* manager = TweenManager::Current();
  // A null object matches nothing, so Value tweens created without an owner are not reached from
  // here.
  if (manager == nullptr || object == nullptr) return;
  for (std::uint32_t index : manager->active_) {
    TweenManager::Slot& slot = manager->slots_[index];
    // Kill sets a flag and a counter but leaves active_ alone, so this loop can go on iterating
    // over it.
    if (!slot.killed && slot.target.get() == object && slot.name == name) manager->Kill(slot);
  }
}

void KillAllTweens(GameObject* object) {
  TweenManager* manager = TweenManager::Current();
  if (manager == nullptr || object == nullptr) return;
  for (std::uint32_t index : manager->active_) {
    TweenManager::Slot& slot = manager->slots_[index];
    if (!slot.killed && slot.target.get() == object) manager->Kill(slot);
  }
}

int CountTweens(GameObject* object) {
  TweenManager* manager = TweenManager::Current();
  if (manager == nullptr || object == nullptr) return 0;
  int count = 0;
  for (std::uint32_t index : manager->active_) {
    const TweenManager::Slot& slot = manager->slots_[index];
    // Killed slots stay in active_ until the next release and must be skipped. Tweens that are
    // delayed or paused do count.
    if (!slot.killed && slot.target.get() == object) ++count;
  }
  return count;
}

}  // namespace engine
