/*
 * Drives the frame loop: StepFrame advances the shared Time state from the clock, then runs the
 * input, world, routine, tween and render phases in a fixed order. The constructor makes the
 * engine current, binds the main thread and points Time at its clock; the destructor takes all
 * that down again. Run, RunFor and StepFrames only repeat StepFrame.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/SimulatedClock.h"
#include "engine/time/TimeState.h"

namespace engine {
namespace {

Engine* currentEngine = nullptr;

// Called from the initialiser list, so a second Engine throws before its constructor body can
// replace currentEngine or reset Time.
std::unique_ptr<FrameClock> OrDefaultClock(std::unique_ptr<FrameClock> clock) {
  if (currentEngine != nullptr) throw std::logic_error("only one Engine may exist at a time");
  return clock != nullptr ? std::move(clock) : std::make_unique<SimulatedClock>();
}

template <typename Hook>
void CallHook(const char* what, Hook&& hook) {
  try {
    hook();
  } catch (const std::exception& e) {
    log::Error(std::string("Engine: the ") + what + " hook threw: " + e.what());
  }
}

}  // namespace

Engine::Engine(std::unique_ptr<FrameClock> clock) : clock_(OrDefaultClock(std::move(clock))) {
  currentEngine = this;
  BindMainThread();
  Time::State& time = Time::Mutable();
  time.Reset();
  time.clock = clock_.get();
  SceneManager::ResetRuntimeState();
}

Engine::~Engine() {
  // Goes first, while Time, the thread binding and Current() still serve code that runs during
  // destruction.
  world_.DestroyAll();
  SceneManager::ResetRuntimeState();
  Time::Mutable().Reset();
  UnbindMainThread();
  currentEngine = nullptr;
}

Engine* Engine::Current() noexcept { return currentEngine; }

void Engine::StepFrame() {
  RequireMainThread("Engine::StepFrame");
  if (inFrame_) {
    log::Error("Engine: StepFrame called from inside a frame; ignored");
    return;
  }
  // Clears the flag even when a phase throws; otherwise later StepFrame calls would be refused.
  struct FrameScope {
    bool& flag;
    explicit FrameScope(bool& f) : flag(f) { flag = true; }
    ~FrameScope() { flag = false; }
  } scope(inFrame_);
  Time::State& time = Time::Mutable();
  const double elapsed = clock_->BeginFrame();
  time.frameRealtime = clock_->Now();
  ++time.frameCount;
  // With a maximum of 0.1 s, a stall of 2 s counts as 0.1 s, and a negative elapsed time counts as
  // 0.
  const double unscaled = std::clamp(elapsed, 0.0, static_cast<double>(time.maximumDeltaTime));
  time.unscaledDeltaTime = static_cast<float>(unscaled);
  time.deltaTime = static_cast<float>(unscaled * time.timeScale);
  time.unscaledTime += unscaled;
  time.time += unscaled * time.timeScale;
  const std::int64_t frame = time.frameCount;

  if (input_ != nullptr) CallHook("input", [this] { input_->Poll(); });
  world_.RunStartPhase();
  fixedAccumulator_ += unscaled * time.timeScale;
  RunFixedSteps();
  world_.RunStartPhase();
  world_.RunUpdate();
  routines_.RunFramePass(frame);
  tweens_.RunPass(frame, time.deltaTime, time.unscaledDeltaTime);
  world_.RunLateUpdate();
  routines_.RunEndOfFramePass(frame);
  world_.RunDelayedDestroys();
  world_.ProcessDestruction();
  SceneManager::ApplyPendingLoad(world_);
  if (renderer_ != nullptr) CallHook("render", [this] { renderer_->Render(); });
}

void Engine::RunFixedSteps() {
  Time::State& time = Time::Mutable();
  // Slack so that accumulated float frame times still give exactly one step per 0.02 s.
  constexpr double kSlack = 1e-7;
  // With a step of 0.02 s, an accumulated 0.05 s runs two steps and carries about 0.01 s into the
  // next frame.
  while (fixedAccumulator_ + kSlack >= time.fixedDeltaTime) {
    fixedAccumulator_ -= time.fixedDeltaTime;
    ++fixedStep_;
    time.fixedTime += time.fixedDeltaTime;
    time.inFixedStep = true;
    routines_.BeginFixedStep(fixedStep_);
    world_.RunFixedUpdate();
    routines_.RunFixedStepPass(fixedStep_);
    time.inFixedStep = false;
  }
}

void Engine::StepFrames(int count) {
  for (int i = 0; i < count; ++i) StepFrame();
}

void Engine::RunFor(double seconds) {
  const double end = clock_->Now() + seconds;
  while (clock_->Now() + 1e-9 < end) StepFrame();
}

// The flag is tested between frames, so the frame that requests the quit still runs to its end.
void Engine::Run() {
  quitRequested_ = false;
  while (!quitRequested_) StepFrame();
}

}  // namespace engine
