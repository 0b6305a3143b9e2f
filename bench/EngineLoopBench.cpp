/*
 * Measures the engine's frame loop under a heavy steady load, and the cost of short-lived tweens
 * and routines. Each benchmark builds its own Engine and drives it by stepping frames by hand. The
 * routines report through a plain int owned by the benchmark, which must outlive every frame that
 * resumes them.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace {

// Adds nothing to Component; it gives the routines an owner to be started on.
class Host : public engine::Component {};

engine::Routine EveryFrame(int* counter) {
  while (true) {
    ++*counter;
    co_await engine::NextFrame();
  }
}

engine::Routine Periodic(float seconds, int* counter) {
  while (true) {
    // Waits before counting, unlike EveryFrame, so starting this routine does not touch the
    // counter.
    co_await engine::WaitForSeconds(seconds);
    ++*counter;
  }
}

engine::Routine Polling(const int* counter, int step) {
  int next = step;
  while (true) {
    // The lambda copies `next`, so the threshold of a pending wait is fixed. It then moves on from
    // the old threshold, not from the counter: a step of 1000 waits for 1000, 2000, 3000, even if
    // the counter has already passed them.
    co_await engine::WaitUntil([counter, next] { return *counter >= next; });
    next += step;
  }
}

// A board-sized scene in steady state: 10,000 live routines on 100 components (40%
// resumed every frame, 40% on timed waits, 20% polling a condition) and 2,000 tweens
// on 2,000 objects that never end.
void BM_FrameWithRoutinesAndTweens(benchmark::State& state) {
  engine::Engine engine;
  engine::Random::Seed(1);
  int counter = 0;
  for (int h = 0; h < 100; ++h) {
    Host* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    // Over 100 hosts this makes 4,000 every-frame, 4,000 periodic and 2,000 polling routines. The
    // first group alone adds 4,000 to the counter per frame, so even a polling step near 100,000
    // is reached in about 25 frames.
    for (int r = 0; r < 100; ++r) {
      if (r < 40) {
        host->StartRoutine(EveryFrame(&counter), "every frame");
      } else if (r < 80) {
        host->StartRoutine(Periodic(engine::Random::Range(0.05f, 1.0f), &counter), "periodic");
      } else {
        host->StartRoutine(Polling(&counter, engine::Random::Range(1000, 100000)), "polling");
      }
    }
  }
  engine::GameObject* board = engine::GameObject::Create("Board");
  for (int i = 0; i < 2000; ++i) {
    engine::GameObject* piece = engine::GameObject::Create("Piece", board);
    // Lays the pieces out nine to a row: piece 20 sits at column 2, row 2. The tween keeps the
    // column and moves only y, to -1.
    piece->transform()->SetLocalPosition({static_cast<float>(i % 9), static_cast<float>(i / 9), 0.0f});
    engine::Tweens::MoveTo(piece, {static_cast<float>(i % 9), -1.0f, 0.0f}, engine::Random::Range(0.2f, 1.0f))
        .SetLoops(engine::LoopType::PingPong, -1)
        .SetEase(i % 2 == 0 ? engine::Linear : engine::EaseOutExpo);
  }
  // Two untimed frames come first, to keep start-up work out of the measurement.
  engine.StepFrames(2);
  for (auto _ : state) {
    engine.StepFrame();
  }
  // Read after the loop, these show whether the load was still alive: 10,000 routines and 2,000
  // tweens are expected.
  state.counters["routines"] = static_cast<double>(engine.routines().LiveCount());
  state.counters["tweens"] = static_cast<double>(engine.tweens().ActiveCount());
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_FrameWithRoutinesAndTweens)->Unit(benchmark::kMicrosecond);

// What one move of the board costs in tween bookkeeping: create a shrink tween with two
// callbacks for each of 100 pieces, then run the frames until all have completed.
void BM_TweenCreateAndComplete(benchmark::State& state) {
  engine::Engine engine;
  std::vector<engine::GameObject*> pieces;
  for (int i = 0; i < 100; ++i) pieces.push_back(engine::GameObject::Create("Piece"));
  int completed = 0;
  for (auto _ : state) {
    for (engine::GameObject* piece : pieces) {
      engine::Tweens::ScaleTo(piece, engine::Vec3::Zero(), 0.05f)
          .SetEase(engine::Linear)
          .OnStart([&completed] { benchmark::DoNotOptimize(completed); })
          .OnComplete([&completed] { ++completed; });
    }
    // Four frames cover the 0.05 s tween only if each advances at least 0.0125 s. With a longer
    // duration, unfinished tweens would carry over into the next iteration.
    engine.StepFrames(4);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100);
  benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_TweenCreateAndComplete)->Unit(benchmark::kMicrosecond);

void BM_RoutineStartAndFinish(benchmark::State& state) {
  engine::Engine engine;
  Host* host = engine::GameObject::Create("Host")->AddComponent<Host>();
  int counter = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      // The counter is passed as a parameter because a coroutine copies its parameters into its
      // own frame. A capture would belong to the temporary lambda, which is gone by the time the
      // routine resumes.
      host->StartRoutine([](int* c) -> engine::Routine {
        co_await engine::NextFrame();
        ++*c;
      }(&counter));
    }
    engine.StepFrame();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100);
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_RoutineStartAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
