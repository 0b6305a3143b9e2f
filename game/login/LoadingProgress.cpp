#include "game/login/LoadingProgress.h"

#include <algorithm>
#include <cmath>

namespace game {

float EaseLoadingProgress(float displayed, float target, float deltaSeconds) {
  const float remaining = target - displayed;
  const float step = std::max(0.18f, 1.8f * std::abs(remaining)) * std::max(deltaSeconds, 0.0f);
  if (std::abs(remaining) <= step) return target;
  return displayed + (remaining > 0.0f ? step : -step);
}

std::string LoadingPercentText(float progress) {
  // Ties go to the even neighbour, as the bar's percent has always read (0.125 shows 12).
  const double percent = static_cast<double>(progress) * 100.0;
  const double rounded = percent - std::floor(percent) == 0.5 ? 2.0 * std::round(percent / 2.0) : std::round(percent);
  return std::to_string(static_cast<long long>(rounded)) + "%";
}

}  // namespace game
