#pragma once

#include <string>

namespace game {

// The loading bar's easing: the shown progress moves towards the target by
// max(0.18, 1.8 × remaining distance) per second of unscaled time, and lands exactly on
// the target once closer than one step. It never moves away from the target.
[[nodiscard]] float EaseLoadingProgress(float displayed, float target, float deltaSeconds);

// The percent label of a shown progress in 0..1: × 100, halves rounded to even, then "%".
[[nodiscard]] std::string LoadingPercentText(float progress);

}  // namespace game
