#pragma once

#include <cstdint>
#include <optional>

#include "game/server/GameCloudSaveData.h"

namespace game {

// The field-by-field merge of a local and a remote cloud record. Pure but for reading the
// wall clock (lives refilled since a record's exit time; "now" texts).
class CloudSaveMerger {
 public:
  CloudSaveMerger() = delete;

  // Larger of the two for version, saved_at, opened level and boosters; coins from one side
  // as a whole (the side with progress, else the later save, local on a tie); lives by their
  // estimate now; sound settings from the later save; level statistics as a union.
  [[nodiscard]] static std::optional<GameCloudSaveData> Merge(const std::optional<GameCloudSaveData>& localData,
                                                              const std::optional<GameCloudSaveData>& remoteData,
                                                              int maxLife, int lifeRecoverySeconds,
                                                              bool localLifeInitialized);
  // The lives the record would hold now, counting refills since its exit time.
  [[nodiscard]] static int EstimateCurrentLife(const GameCloudSaveData* snapshot, int maxLife, int recoverySeconds);
  [[nodiscard]] static int ResolveLifeForSnapshot(int currentLife, bool isInitialized, int maxLife);
  // coins > 0, a level beyond 1, or any level entry.
  [[nodiscard]] static bool HasProgress(const GameCloudSaveData& data);
};

}  // namespace game
