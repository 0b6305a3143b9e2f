#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class GameObject;
class Transform;
class World;
class RoutineScheduler;
struct RoutineTask;

// A piece of behaviour on a game object. Lifecycle, all on the main thread:
// - Awake: once, when the component is on an object that is active in the hierarchy
//   (at AddComponent, or when the object first becomes active), even if disabled.
//   Inside an AwakeBatch (template instantiation, scene building) Awake runs when the
//   batch closes, so Awake can find sibling components added after it.
// - OnEnable / OnDisable: each time the component becomes, or stops being, enabled on
//   an object active in the hierarchy (OnEnable follows Awake directly).
// - Start: once, before the first FixedUpdate or Update the component receives; a
//   component added during a frame's Update pass starts in the next frame.
// - FixedUpdate (per 0.02 s fixed step), Update, LateUpdate: every frame while enabled
//   and active.
// - OnDestroy: at the end of the frame of Destroy, for components that were awoken.
// Deactivating the object stops the component's routines; disabling only the component
// does not (routines follow the object).
class Component : public SceneObject {
 public:
  Component() = default;
  ~Component() override;

  [[nodiscard]] GameObject* gameObject() const noexcept { return gameObject_; }
  [[nodiscard]] Transform* transform() const noexcept;
  [[nodiscard]] const std::string& name() const;

  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  [[nodiscard]] bool isActiveAndEnabled() const noexcept;

  template <typename T>
  [[nodiscard]] T* GetComponent() const;

  // Starts a routine and runs it synchronously up to its first suspension. Refused
  // (logged, handle empty, routine discarded) when the object is inactive or destroyed.
  RoutineHandle StartRoutine(Routine routine, std::string_view name = "");
  // Each returns whether a routine was stopped. A stopped routine's frame is freed at
  // once (or when it suspends, if it stops itself while running).
  bool StopRoutine(RoutineHandle handle);
  bool StopRoutine(std::string_view name);
  void StopAllRoutines();
  [[nodiscard]] bool IsRoutineRunning(RoutineHandle handle) const;
  [[nodiscard]] int RunningRoutineCount() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions only note that the component has no use for their pass, so the
  // world stops calling them (most components are data and override none of the
  // three). An override never calls them.
  virtual void FixedUpdate() { unusedPasses_ |= kUnusedFixedUpdate; }
  virtual void Update() { unusedPasses_ |= kUnusedUpdate; }
  virtual void LateUpdate() { unusedPasses_ |= kUnusedLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class GameObject;
  friend class RoutineScheduler;
  template <typename T>
  friend class Singleton;

  // Runs before Awake; returning false means the component refused to exist (a
  // duplicate singleton) and has already destroyed its object.
  virtual bool ClaimUniqueInstance() { return true; }
  // Runs at the Destroy call, before the identity is released.
  virtual void ReleaseUniqueInstance() {}

  static constexpr unsigned char kUnusedFixedUpdate = 1;
  static constexpr unsigned char kUnusedUpdate = 2;
  static constexpr unsigned char kUnusedLateUpdate = 4;

  GameObject* gameObject_ = nullptr;
  RoutineTask* routines_ = nullptr;  // intrusive list of this component's live routines
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable delivered without a matching OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destructionDone_ = false;
  bool isTransform_ = false;
  unsigned char unusedPasses_ = 0;  // kUnused* bits of the passes found empty
};

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

template <typename T>
T* Component::GetComponent() const {
  return gameObject_ != nullptr ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
