#pragma once

#include "engine/scene/Component.h"

namespace OrvaneSDK {

// The per-frame pump of MainThreadDispatcher: each Update drains the whole queue. The
// dispatcher creates one on a surviving object named "OrvaneSdkDispatcher" when no active
// driver is found in the loaded scenes; when that object is destroyed, queued host work
// waits (and new work is dropped) until the dispatcher is initialised again.
class DispatcherDriver : public engine::Component {
 public:
  static constexpr const char* ObjectName = "OrvaneSdkDispatcher";

  // The first active and enabled driver in the loaded scenes, in wake order; nullptr
  // when there is none. Main thread only.
  [[nodiscard]] static DispatcherDriver* FindLoaded();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace OrvaneSDK
