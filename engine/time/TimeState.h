#pragma once

#include <cstdint>

#include "engine/time/FrameClock.h"
#include "engine/time/Time.h"

namespace engine {

// The values behind Time; written only by the Engine.
struct Time::State {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double frameRealtime = 0.0;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  const FrameClock* clock = nullptr;

  void Reset() { *this = State{}; }
};

}  // namespace engine
