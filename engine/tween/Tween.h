#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Easing.h"

namespace engine {

class GameObject;

enum class LoopType { None, Restart, PingPong };

// How a colour tween reads and writes the colour of whatever it animates (a sprite, a
// text, an image); both must be set.
struct ColorAccess {
  std::function<Color()> get;
  std::function<void(Color)> set;
};

// Configures one tween after creation; every setter is ignored once the tween has
// ended, so a handle may be kept and tested with IsActive. Main thread only.
//
// Timing: a tween created in frame N first advances in the tween pass of frame N+1,
// by that frame's deltaTime; its delay counts from there. OnStart runs in the pass
// where the delay is over (start values are read then), OnComplete in the pass where
// the last loop ends, after the end value is applied. A tween whose object is
// destroyed stops without any callback; one whose object is inactive pauses.
class TweenHandle {
 public:
  TweenHandle() = default;

  TweenHandle& SetEase(EaseFunction ease);
  TweenHandle& SetDelay(float seconds);
  // cycles: total number of runs, -1 for ever. PingPong runs there, then back, ...
  TweenHandle& SetLoops(LoopType type, int cycles = -1);
  TweenHandle& SetName(std::string name);
  TweenHandle& OnStart(std::function<void()> callback);
  TweenHandle& OnComplete(std::function<void()> callback);
  // Moves, paths and rotations work on local values instead of world values.
  TweenHandle& SetLocal(bool local = true);
  // Paths only: turn the object's z rotation along the direction of travel.
  TweenHandle& SetOrientToPath(bool orient = true);
  // Advance on unscaled time (keeps running while the game is paused).
  TweenHandle& SetIgnoreTimeScale(bool ignore = true);

  [[nodiscard]] bool IsActive() const;
  void Kill();
  explicit operator bool() const { return IsActive(); }

 private:
  friend class TweenManager;
  friend class Tweens;
  TweenHandle(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}

  template <typename Change>
  TweenHandle& Configure(Change&& change);

  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// Factory functions. Durations are in seconds (0 completes in the first pass). The
// default easing is EaseOutExpo. Shakes and punches follow their own curves and ignore
// the easing; they return the object to where it was when they started.
class Tweens {
 public:
  static TweenHandle MoveTo(GameObject* object, Vec3 target, float duration);
  // Through the way-points in order at constant speed, starting from the current
  // position (a first way-point equal to it is just passed).
  static TweenHandle MovePath(GameObject* object, std::vector<Vec3> wayPoints, float duration);
  static TweenHandle ScaleTo(GameObject* object, Vec3 target, float duration);
  // z angle in degrees, turning the shorter way round.
  static TweenHandle RotateTo(GameObject* object, float degrees, float duration);
  // Random offsets within ±amount (local), decaying to nothing; uses engine::Random.
  static TweenHandle ShakePosition(GameObject* object, Vec3 amount, float duration);
  static TweenHandle ShakeRotation(GameObject* object, float degrees, float duration);
  static TweenHandle PunchScale(GameObject* object, Vec3 amount, float duration);
  static TweenHandle PunchPosition(GameObject* object, Vec3 amount, float duration);
  static TweenHandle ColorTo(GameObject* object, ColorAccess access, Color target, float duration);
  static TweenHandle FadeTo(GameObject* object, ColorAccess access, float alpha, float duration);
  // owner may be null: the tween then lives until it completes or is killed.
  static TweenHandle Value(GameObject* owner, float from, float to, float duration,
                           std::function<void(float)> onUpdate);
};

// Kill without callbacks: the tweens of object whose name equals name (an empty name
// matches the unnamed ones), or all of them.
void KillTweens(GameObject* object, std::string_view name);
void KillAllTweens(GameObject* object);
[[nodiscard]] int CountTweens(GameObject* object);

}  // namespace engine
