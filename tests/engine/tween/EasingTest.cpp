/*
 * Checks each easing curve at its start, middle and end against a table of values, and the punch
 * curve, which has to come back to zero instead of reaching one.
 */
#include "engine/tween/Easing.h"

#include <gtest/gtest.h>

namespace {

// The name serves failure messages only, since a function cannot print itself.
struct EaseCase {
  const char* name;
  engine::EaseFunction ease;
  float atHalf;
};

// Values at 0.5 from the standard formulas, worked by hand.
const EaseCase kCases[] = {
    {"Linear", engine::Linear, 0.5f},
    {"EaseOutBack", engine::EaseOutBack, 1.0876975f},
    {"EaseOutExpo", engine::EaseOutExpo, 0.96875f},
    {"EaseInOutQuart", engine::EaseInOutQuart, 0.5f},
    {"EaseInOutCirc", engine::EaseInOutCirc, 0.5f},
    {"EaseInQuad", engine::EaseInQuad, 0.25f},
    {"EaseOutQuad", engine::EaseOutQuad, 0.75f},
    {"EaseInOutQuad", engine::EaseInOutQuad, 0.5f},
    {"EaseInCubic", engine::EaseInCubic, 0.125f},
    {"EaseOutCubic", engine::EaseOutCubic, 0.875f},
    {"EaseInOutCubic", engine::EaseInOutCubic, 0.5f},
    {"EaseInSine", engine::EaseInSine, 0.29289322f},
    {"EaseOutSine", engine::EaseOutSine, 0.70710677f},
    {"EaseInOutSine", engine::EaseInOutSine, 0.5f},
    {"EaseInExpo", engine::EaseInExpo, 0.03125f},
    {"EaseInOutExpo", engine::EaseInOutExpo, 0.5f},
    {"EaseInBack", engine::EaseInBack, -0.0876975f},
    {"EaseInOutBack", engine::EaseInOutBack, 0.5f},
    {"EaseOutElastic", engine::EaseOutElastic, 1.015625f},
    {"EaseOutBounce", engine::EaseOutBounce, 0.765625f},
};

TEST(EasingTest, EveryCurveStartsAtZeroEndsAtOneAndMatchesItsFormulaHalfway) {
  for (const EaseCase& c : kCases) {
    EXPECT_NEAR(c.ease(0.0f), 0.0f, 1e-6f) << c.name;
    // For example, EaseInQuad gives 0.5 * 0.5 = 0.25 and EaseOutExpo gives 1 - 2^-5 = 0.96875. The
    // Back curves leave the range 0 to 1 on purpose, so results must not be clamped.
    EXPECT_NEAR(c.ease(0.5f), c.atHalf, 1e-5f) << c.name;
    EXPECT_NEAR(c.ease(1.0f), 1.0f, 1e-6f) << c.name;
  }
}

TEST(EasingTest, PunchReturnsToRestAndPeaksEarly) {
  // Exact at both ends, so a punched value returns to its rest value without a remainder.
  EXPECT_EQ(engine::PunchCurve(0.0f), 0.0f);
  EXPECT_EQ(engine::PunchCurve(1.0f), 0.0f);
  // 0.5946 is 2^-0.75, the height of a decay 2^(-10t) at t = 0.075.
  EXPECT_NEAR(engine::PunchCurve(0.075f), 0.5946f, 1e-3f);
  // By 0.9 the swing has all but died out, so the end brings no visible jump.
  EXPECT_LT(std::abs(engine::PunchCurve(0.9f)), 0.01f);
}

}  // namespace
