/*
 * Follows the host's save states with three flags; a failure holds until the next Begin.
 */
#include "game/direct/DirectCloudLogoutBarrier.h"

namespace game {

void DirectCloudLogoutBarrier::Begin() noexcept {
  saving = false;
  completed = false;
  failed = false;
}

void DirectCloudLogoutBarrier::OnCloudState(std::string_view state) noexcept {
  if (failed) return;
  if (state == "SAVING") {
    saving = true;
    completed = false;
  } else if (state == "IDLE") {
    // An IDLE before any SAVING does not prove that a save ran.
    if (saving) completed = true;
  } else if (state == "DIRTY") {
    completed = false;
  } else {
    completed = false;
    failed = true;
  }
}

}  // namespace game
