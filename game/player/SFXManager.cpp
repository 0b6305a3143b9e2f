/*
 * Records cue names in a bounded queue held by one shared instance.
 */
#include "game/player/SFXManager.h"

#include <algorithm>

namespace game {

SFXManager& SFXManager::instance() {
  static SFXManager manager;
  return manager;
}

void SFXManager::PlaySingleSound(std::string_view clip) {
  // Dropping the oldest first keeps the size within kRecordLimit, so CountPlayed sees only the
  // cues still held.
  if (played_.size() >= kRecordLimit) played_.pop_front();
  played_.emplace_back(clip);
}

int SFXManager::CountPlayed(std::string_view clip) const {
  return static_cast<int>(std::count(played_.begin(), played_.end(), clip));
}

}  // namespace game
