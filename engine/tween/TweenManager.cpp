/*
 * Runs the tweens: it hands out reusable slots, advances them once per pass and writes the results
 * to transforms, colours or callbacks. RunPass filters the active slots and gives each one its
 * time step; Step handles the delay, start and loops, CaptureStart reads the starting values, and
 * Apply turns progress into a written value. Killing marks a slot, and only ReleaseKilled takes it
 * out of active_, before and after the pass loop, so that indices stay valid while callbacks run.
 * User callbacks go through Call, which confines an exception to the tween that caused it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

TweenManager* currentManager = nullptr;

// Seconds of tolerance for summed frame times. A tween whose elapsed time falls a rounding error
// short of its duration ends in this pass instead of one frame later.
constexpr double kTimeSlack = 1e-9;

std::string Label(const std::string& name) { return name.empty() ? "<unnamed>" : name; }

}  // namespace

TweenManager::TweenManager() {
  // Throwing leaves currentManager pointing at the existing manager, because the destructor does
  // not run for an object whose constructor threw.
  if (currentManager != nullptr) throw std::logic_error("only one TweenManager may exist at a time");
  currentManager = this;
}

TweenManager::~TweenManager() { currentManager = nullptr; }

TweenManager* TweenManager::Current() noexcept { return currentManager; }

TweenHandle TweenManager::Create(GameObject* object, Kind kind, float duration) {
  RequireMainThread("Tweens");
  if (object == nullptr && kind != Kind::Value) {
    log::Error("Tween: refused a tween without an object to animate");
    return {};
  }
  // A tween on an object that is already gone does nothing, as one on an object that
  // goes away later stops: silently.
  if (object != nullptr && object->IsDestroyed()) return {};
  if (!std::isfinite(duration) || duration < 0.0f) {
    log::Warning("Tween: duration " + std::to_string(duration) + " on '" +
                 (object != nullptr ? object->name() : std::string("<no object>")) +
                 "' is not a finite non-negative number; it completes at once");
    duration = 0.0f;
  }
  std::uint32_t index = 0;
  // Released slots are reused first. ReleaseKilled has already reset them and raised their
  // generation, so handles to the previous tween do not match the new one.
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.inUse = true;
  slot.kind = kind;
  slot.duration = duration;
  // RunPass compares this with its frame number, so the tween does not move in the frame that
  // created it.
  slot.createdFrame = Time::frameCount();
  slot.target = Ref<GameObject>(object);
  // Remembered separately because a destroyed target and a tween made without one would otherwise
  // look alike.
  slot.hasTarget = object != nullptr;
  active_.push_back(index);
  return TweenHandle(index, slot.generation);
}

// Gives the live slot for a handle, or null when the index is out of range or the tween is over.
// The generation check rejects stale handles: one made at generation 4 no longer matches once the
// slot is at 5.
TweenManager::Slot* TweenManager::Resolve(std::uint32_t index, std::uint32_t generation) {
  if (index >= slots_.size()) return nullptr;
  Slot& slot = slots_[index];
  if (!slot.inUse || slot.killed || slot.generation != generation) return nullptr;
  // Dead from the moment its object is destroyed, though released only at the next pass.
  return slot.hasTarget && !slot.target ? nullptr : &slot;
}

// Repeated calls are harmless. The slot's data stays intact until ReleaseKilled, so a callback
// stored in it can finish running.
void TweenManager::Kill(Slot& slot) {
  if (slot.killed) return;
  slot.killed = true;
  ++killedInActive_;
}

void TweenManager::ReleaseKilled() {
  if (killedInActive_ == 0) return;
  // Takes killed slots out of active_ while keeping the others in creation order, and returns them
  // to free_.
  std::erase_if(active_, [this](std::uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.killed) return false;
    // Saved before the reset below, which would set the generation back and let old handles match
    // again.
    const std::uint32_t generation = slot.generation + 1;
    std::vector<Vec3> path = std::move(slot.path);
    std::vector<float> distance = std::move(slot.pathDistance);
    std::string name = std::move(slot.name);
    slot = Slot{};
    slot.generation = generation;
    // Keep the buffers so the next path tween in this slot does not allocate.
    path.clear();
    distance.clear();
    name.clear();
    slot.path = std::move(path);
    slot.pathDistance = std::move(distance);
    slot.name = std::move(name);
    free_.push_back(index);
    return true;
  });
  killedInActive_ = 0;
}

void TweenManager::ReportCallbackFailure(const Slot& slot, const char* what, const std::string& reason) {
  const GameObject* object = slot.target.get();
  log::Error("Tween '" + Label(slot.name) + "' on '" + (object != nullptr ? object->name() : "<no object>") +
             "': " + what + " threw: " + reason);
}

// Runs a callback and reports whether it returned normally. An exception is logged and kills the
// tween, so a faulty callback does not fail again each frame, and the rest of the pass goes on.
template <typename Callback>
bool TweenManager::Call(Slot& slot, const char* what, Callback&& callback) {
  try {
    callback();
    return true;
  } catch (const std::exception& e) {
    ReportCallbackFailure(slot, what, e.what());
  } catch (...) {
    ReportCallbackFailure(slot, what, "a non-standard exception");
  }
  Kill(slot);
  return false;
}

void TweenManager::RunPass(std::int64_t frame, float deltaTime, float unscaledDeltaTime) {
  ReleaseKilled();
  // Tweens created by callbacks during this pass wait for the next frame.
  const std::size_t count = active_.size();
  // Goes by index because a callback may create a tween, and the push_back onto active_ can
  // reallocate it.
  for (std::size_t i = 0; i < count; ++i) {
    Slot& slot = slots_[active_[i]];
    if (slot.killed || slot.createdFrame >= frame) continue;
    if (slot.hasTarget) {
      const GameObject* object = slot.target.get();
      if (object == nullptr) {
        Kill(slot);
        continue;
      }
      // Skipping Step freezes elapsed, so an inactive object pauses the delay as well as the
      // animation.
      if (!object->activeInHierarchy()) continue;
    }
    Step(slot, slot.ignoreTimeScale ? unscaledDeltaTime : deltaTime);
  }
  ReleaseKilled();
}

// Advances one tween by dt seconds and may start it, finish several loops and complete it in the
// same call.
void TweenManager::Step(Slot& slot, double dt) {
  slot.elapsed += dt;
  if (!slot.started) {
    if (slot.elapsed + kTimeSlack < slot.delay) return;
    // The time beyond the delay is kept: with a delay of 0.5 and 0.6 elapsed, the tween starts at
    // 0.1.
    slot.elapsed -= slot.delay;
    slot.started = true;
    // The colour getter is user code and may throw, so capturing also goes through Call.
    if (!Call(slot, "start values", [&] { CaptureStart(slot); })) return;
    if (slot.onStart && !Call(slot, "OnStart", slot.onStart)) return;
    // OnStart may have killed this tween or destroyed its object; Apply would then use a transform
    // that is gone.
    if (slot.killed) return;
    if (slot.hasTarget && !slot.target) {
      Kill(slot);
      return;
    }
  }
  // Uses up the time cycle by cycle, so a long frame loses none. With duration 0.5, elapsed 1.2
  // and 3 Restart cycles, two ends are applied, the count drops to 1, and the remaining 0.2 gives
  // progress 0.4.
  while (true) {
    const double duration = slot.duration;
    if (duration > 0.0 && slot.elapsed + kTimeSlack < duration) {
      const float progress = static_cast<float>(slot.elapsed / duration);
      Apply(slot, slot.forward ? progress : 1.0f - progress);
      return;
    }
    // The exact end is written before looping or completing, so it is reached even when a frame
    // steps past it. A backward PingPong run ends at 0.
    Apply(slot, slot.forward ? 1.0f : 0.0f);
    if (slot.killed) return;
    if (slot.hasTarget && !slot.target) {
      Kill(slot);
      return;
    }
    if (slot.loop == LoopType::None || slot.cyclesLeft == 1) {
      Complete(slot);
      return;
    }
    // An endless loop keeps its -1, which never reaches the final count of 1.
    if (slot.cyclesLeft > 0) --slot.cyclesLeft;
    if (slot.loop == LoopType::PingPong) slot.forward = !slot.forward;
    if (duration <= 0.0) {
      // A zero-length loop runs one cycle per pass rather than spinning.
      slot.elapsed = 0.0;
      return;
    }
    slot.elapsed -= duration;
  }
}

void TweenManager::Complete(Slot& slot) {
  // Killed first, so the handle is already inactive inside OnComplete and cannot replace the
  // running callback. A tween created there takes another slot, since this one is not yet free.
  Kill(slot);
  if (slot.onComplete) Call(slot, "OnComplete", slot.onComplete);
}

// Runs once, after the delay, so the tween starts from where the object is then and not from where
// it was at creation. The transform is null only for tweens without an object, and the Value case
// does not touch it.
void TweenManager::CaptureStart(Slot& slot) {
  GameObject* object = slot.target.get();
  Transform* transform = object != nullptr ? object->transform() : nullptr;
  switch (slot.kind) {
    case Kind::Move:
      slot.from = slot.local ? transform->localPosition() : transform->position();
      break;
    case Kind::Path: {
      const Vec3 start = slot.local ? transform->localPosition() : transform->position();
      // Puts the current position in front unless the path already begins there, so the path has
      // at least one point from here on.
      if (slot.path.empty() || Distance(slot.path.front(), start) > 1e-6f) slot.path.insert(slot.path.begin(), start);
      // pathDistance[i] is the length travelled on reaching point i. Points (0,0), (3,0), (3,4)
      // give 0, 3, 7.
      slot.pathDistance.assign(1, 0.0f);
      for (std::size_t i = 1; i < slot.path.size(); ++i) {
        slot.pathDistance.push_back(slot.pathDistance.back() + Distance(slot.path[i - 1], slot.path[i]));
      }
      break;
    }
    case Kind::Scale:
    case Kind::PunchScale:
      slot.from = transform->localScale();
      break;
    case Kind::Rotate:
      slot.fromAngle = slot.local ? transform->localRotation() : transform->rotation();
      break;
    case Kind::ShakePosition:
    case Kind::PunchPosition:
      slot.from = transform->localPosition();
      break;
    case Kind::ShakeRotation:
      slot.fromAngle = transform->localRotation();
      break;
    case Kind::Color:
      slot.fromColor = slot.color.get();
      if (slot.toAlpha >= 0.0f) {
        slot.toColor = slot.fromColor;
        slot.toColor.a = slot.toAlpha;
      }
      break;
    case Kind::Value:
      break;
  }
}

// Writes the value for a progress in 0..1, which runs downwards on the way back of a PingPong.
// Shakes and punches use the raw progress, the other kinds the eased one.
void TweenManager::Apply(Slot& slot, float progress) {
  GameObject* object = slot.target.get();
  Transform* transform = object != nullptr ? object->transform() : nullptr;
  // Ends are exact; between them an easing may leave 0..1 (overshoot).
  const bool atStart = progress <= 0.0f;
  const bool atEnd = progress >= 1.0f;
  const float eased = atStart ? 0.0f : atEnd ? 1.0f : slot.ease(progress);
  switch (slot.kind) {
    case Kind::Move: {
      const Vec3 position = atEnd ? slot.to : Lerp(slot.from, slot.to, eased);
      if (slot.local) {
        transform->SetLocalPosition(position);
      } else {
        transform->SetPosition(position);
      }
      break;
    }
    case Kind::Path: {
      // Clamped because an overshooting ease has no path to follow beyond either end. For
      // distances 0, 3, 7 and eased 0.5, along is 3.5: segment 2, an eighth of the way through it.
      const float along = std::clamp(eased, 0.0f, 1.0f) * slot.pathDistance.back();
      std::size_t segment = 1;
      while (segment + 1 < slot.path.size() && slot.pathDistance[segment] < along) ++segment;
      Vec3 position = slot.path.back();
      Vec3 direction{};
      if (slot.path.size() >= 2) {
        const float begin = slot.pathDistance[segment - 1];
        const float length = slot.pathDistance[segment] - begin;
        // Repeated points make a segment of length 0; t = 1 avoids dividing by it.
        const float t = length > 0.0f ? (along - begin) / length : 1.0f;
        position = Lerp(slot.path[segment - 1], slot.path[segment], t);
        direction = slot.path[segment] - slot.path[segment - 1];
      }
      if (slot.local) {
        transform->SetLocalPosition(position);
      } else {
        transform->SetPosition(position);
      }
      // Without movement in x and y there is no heading, and atan2(0, 0) would turn the object to
      // angle 0, so the rotation is left alone.
      if (slot.orientToPath && (direction.x != 0.0f || direction.y != 0.0f)) {
        const float angle = std::atan2(direction.y, direction.x) * kRadiansToDegrees;
        if (slot.local) {
          transform->SetLocalRotation(angle);
        } else {
          transform->SetRotation(angle);
        }
      }
      break;
    }
    case Kind::Scale:
      transform->SetLocalScale(atEnd ? slot.to : Lerp(slot.from, slot.to, eased));
      break;
    case Kind::Rotate: {
      // The end writes toAngle itself, as the start angle plus the difference may be the same
      // direction under another number.
      const float angle = atEnd     ? slot.toAngle
                          : atStart ? slot.fromAngle
                                    : slot.fromAngle + DeltaAngle(slot.fromAngle, slot.toAngle) * eased;
      if (slot.local) {
        transform->SetLocalRotation(angle);
      } else {
        transform->SetRotation(angle);
      }
      break;
    }
    case Kind::ShakePosition: {
      if (atStart || atEnd) {  // at rest at either end, whichever way a loop runs
        transform->SetLocalPosition(slot.from);
        break;
      }
      // The random range shrinks as progress grows: an amount of 8 allows offsets within ±2 at
      // progress 0.75.
      const float decay = 1.0f - progress;
      const Vec3 a = slot.to;
      const Vec3 offset{Random::Range(-a.x, a.x), Random::Range(-a.y, a.y), Random::Range(-a.z, a.z)};
      transform->SetLocalPosition(slot.from + offset * decay);
      break;
    }
    case Kind::ShakeRotation: {
      if (atStart || atEnd) {
        transform->SetLocalRotation(slot.fromAngle);
        break;
      }
      const float amount = slot.toAngle;
      transform->SetLocalRotation(slot.fromAngle + Random::Range(-amount, amount) * (1.0f - progress));
      break;
    }
    case Kind::PunchScale:
      // PunchCurve is 0 at both ends, so no separate end case is needed to restore the start
      // scale.
      transform->SetLocalScale(slot.from + slot.to * PunchCurve(progress));
      break;
    case Kind::PunchPosition:
      transform->SetLocalPosition(slot.from + slot.to * PunchCurve(progress));
      break;
    case Kind::Color: {
      const Color color = atEnd ? slot.toColor : Lerp(slot.fromColor, slot.toColor, eased);
      // If the setter throws, Call kills the slot, and Step sees that after an end value and does
      // not run OnComplete.
      Call(slot, "colour setter", [&] { slot.color.set(color); });
      break;
    }
    case Kind::Value: {
      const float value = atEnd ? slot.to.x : Lerp(slot.from.x, slot.to.x, eased);
      // onUpdate is optional; without it the tween still runs its time and its other callbacks.
      if (slot.onUpdate) Call(slot, "OnUpdate", [&] { slot.onUpdate(value); });
      break;
    }
  }
}

}  // namespace engine
