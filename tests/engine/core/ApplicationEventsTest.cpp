/*
 * Checks that a pause is announced only when the state changes, and that a listener may remove
 * itself while it is being called. The event is shared static state, so the case ends unpaused and
 * with both listeners gone.
 */
#include "engine/core/ApplicationEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(ApplicationEventsTest, RaisesOnlyOnChangesAndAllowsUnsubscribingDuringDelivery) {
  std::vector<bool> heard;
  // Declared before the handler and captured by reference, because Subscribe returns the id only
  // after the lambda has been built.
  SubscriptionId self = 0;
  self = ApplicationEvents::pauseChanged().Subscribe([&](const ApplicationPauseChanged& change) {
    heard.push_back(change.paused);
    ApplicationEvents::pauseChanged().Unsubscribe(self);
  });
  std::vector<bool> kept;
  const SubscriptionId keeper =
      ApplicationEvents::pauseChanged().Subscribe([&](const ApplicationPauseChanged& change) { kept.push_back(change.paused); });

  ApplicationEvents::SetPaused(false);  // already in the foreground: nothing to say
  ApplicationEvents::SetPaused(true);
  ApplicationEvents::SetPaused(true);  // focus lost, then minimised: one pause
  EXPECT_TRUE(ApplicationEvents::IsPaused());
  ApplicationEvents::SetPaused(false);

  EXPECT_EQ(heard, std::vector<bool>({true}));
  EXPECT_EQ(kept, std::vector<bool>({true, false}));
  EXPECT_FALSE(ApplicationEvents::IsPaused());
  ApplicationEvents::pauseChanged().Unsubscribe(keeper);
}

}  // namespace
}  // namespace engine
