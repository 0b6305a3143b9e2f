#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;

// Runs the tweens of one Engine. Tweens live in reused slots so that creating one
// costs no allocation once the pool has grown (beyond what its callbacks capture).
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  [[nodiscard]] static TweenManager* Current() noexcept;

  // The tween pass of frame `frame`, advancing by the frame's scaled and unscaled time.
  void RunPass(std::int64_t frame, float deltaTime, float unscaledDeltaTime);

  [[nodiscard]] std::size_t ActiveCount() const noexcept { return active_.size() - killedInActive_; }

 private:
  friend class TweenHandle;
  friend class Tweens;
  friend void KillTweens(GameObject*, std::string_view);
  friend void KillAllTweens(GameObject*);
  friend int CountTweens(GameObject*);

  enum class Kind : std::uint8_t {
    Move, Path, Scale, Rotate, ShakePosition, ShakeRotation, PunchScale, PunchPosition, Color, Value
  };

  struct Slot {
    std::uint32_t generation = 1;
    bool inUse = false;
    bool killed = false;
    bool started = false;
    bool forward = true;
    bool local = false;
    bool orientToPath = false;
    bool ignoreTimeScale = false;
    bool hasTarget = false;
    Kind kind = Kind::Value;
    LoopType loop = LoopType::None;
    int cyclesLeft = 1;
    float duration = 0.0f;
    float delay = 0.0f;
    double elapsed = 0.0;
    std::int64_t createdFrame = 0;
    EaseFunction ease = EaseOutExpo;
    Ref<GameObject> target;
    std::string name;
    Vec3 from{};
    Vec3 to{};
    float fromAngle = 0.0f;
    float toAngle = 0.0f;
    Color fromColor{};
    Color toColor{};
    float toAlpha = -1.0f;  // FadeTo: the alpha to reach; ColorTo: negative
    std::vector<Vec3> path;
    std::vector<float> pathDistance;  // cumulative, pathDistance[0] = 0
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
    ColorAccess color;
  };

  TweenHandle Create(GameObject* object, Kind kind, float duration);
  [[nodiscard]] Slot* Resolve(std::uint32_t index, std::uint32_t generation);
  void Kill(Slot& slot);
  void Step(Slot& slot, double dt);
  void CaptureStart(Slot& slot);
  void Apply(Slot& slot, float progress);
  void Complete(Slot& slot);
  void ReleaseKilled();
  void ReportCallbackFailure(const Slot& slot, const char* what, const std::string& reason);
  template <typename Callback>
  bool Call(Slot& slot, const char* what, Callback&& callback);

  std::deque<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;
  std::size_t killedInActive_ = 0;
};

}  // namespace engine
