/*
 * Combines two save records into a new one, choosing for each field the larger value, one side's
 * value or a union. Merge settles an absent side first, then takes the plain maxima itself and
 * leaves coins, lives and levels to the helpers, which rely on HasProgress and
 * EstimateCurrentLife. Neither input is changed, and the result can mix values from both sides.
 */
#include "game/server/CloudSaveMerger.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "engine/core/WallClock.h"
#include "game/common/LocalDateTimeText.h"

namespace game {
namespace {

// Progress outranks age: a local record with 0 coins, level 1 and no level entries loses to a
// remote one at level 7 with 40 coins, even if local was saved later. The save times decide only
// when both sides or neither have progress.
std::int32_t PickCoins(const GameCloudSaveData& local, const GameCloudSaveData& remote) {
  const bool localProgress = CloudSaveMerger::HasProgress(local);
  const bool remoteProgress = CloudSaveMerger::HasProgress(remote);
  if (localProgress != remoteProgress) return localProgress ? local.coins : remote.coins;
  return remote.saved_at > local.saved_at ? remote.coins : local.coins;
}

// Keeps one entry per level in order of first appearance, local levels first. Score and star are
// maximised separately: local (level 5, score 100, star 3) and remote (5, 250, 1) give (5, 250,
// 3). Duplicates within one list collapse the same way.
std::vector<LevelStatData> UnionLevels(const GameCloudSaveData& local, const GameCloudSaveData& remote) {
  std::vector<LevelStatData> merged;
  std::map<std::int32_t, std::size_t> indexByLevel;
  for (const auto* list : {&local.level_statistics, &remote.level_statistics}) {
    for (const LevelStatData& entry : *list) {
      // For a new level this stores merged.size(), the slot that the push_back below then fills; a
      // known level keeps its index. Indices stay valid when the vector grows, where pointers
      // would not.
      auto [at, inserted] = indexByLevel.try_emplace(entry.level, merged.size());
      if (inserted) merged.push_back({entry.level, 0, 0});
      LevelStatData& target = merged[at->second];
      target.score = std::max(target.score, entry.score);
      target.star = std::max(target.star, entry.star);
    }
  }
  return merged;
}

void MergeLives(const GameCloudSaveData& local, const GameCloudSaveData& remote, int maxLife,
                int lifeRecoverySeconds, bool localLifeInitialized, GameCloudSaveData& merged) {
  // At least 1, which also keeps the bounds of the clamp below in order.
  const int cap = std::max(1, maxLife);
  const int localEstimate =
      localLifeInitialized ? CloudSaveMerger::EstimateCurrentLife(&local, cap, lifeRecoverySeconds) : 0;
  const int remoteEstimate = CloudSaveMerger::EstimateCurrentLife(&remote, cap, lifeRecoverySeconds);
  merged.life = std::clamp(std::max(localEstimate, remoteEstimate), 0, cap);
  if (merged.life < cap) {
    // Equal estimates favour local, but uninitialised local lives are never the source, not even
    // when both estimates are 0.
    const GameCloudSaveData& source = localLifeInitialized && localEstimate >= remoteEstimate ? local : remote;
    merged.life_timer = source.life_timer;
    merged.exit_date_time = source.exit_date_time;
  } else {
    merged.life_timer = 0.0f;
    merged.exit_date_time = LocalDateTimeText::Now();
  }
}

}  // namespace

// Boosters do not count here, so a record holding nothing else ranks as having no progress in
// PickCoins.
bool CloudSaveMerger::HasProgress(const GameCloudSaveData& data) {
  return data.coins > 0 || data.opened_level > 1 || !data.level_statistics.empty();
}

std::optional<GameCloudSaveData> CloudSaveMerger::Merge(const std::optional<GameCloudSaveData>& localData,
                                                        const std::optional<GameCloudSaveData>& remoteData,
                                                        int maxLife, int lifeRecoverySeconds,
                                                        bool localLifeInitialized) {
  // If both sides are absent, this returns the empty localData.
  if (!remoteData) return localData;
  if (!localData) return remoteData;
  const GameCloudSaveData& local = *localData;
  const GameCloudSaveData& remote = *remoteData;
  GameCloudSaveData merged;
  merged.version = std::max(local.version, remote.version);
  merged.saved_at = std::max(local.saved_at, remote.saved_at);
  merged.opened_level = std::max(local.opened_level, remote.opened_level);
  merged.single_breaker = std::max(local.single_breaker, remote.single_breaker);
  merged.row_breaker = std::max(local.row_breaker, remote.row_breaker);
  merged.column_breaker = std::max(local.column_breaker, remote.column_breaker);
  merged.rainbow_breaker = std::max(local.rainbow_breaker, remote.rainbow_breaker);
  merged.oven_breaker = std::max(local.oven_breaker, remote.oven_breaker);
  merged.begin_five_moves = std::max(local.begin_five_moves, remote.begin_five_moves);
  merged.begin_rainbow = std::max(local.begin_rainbow, remote.begin_rainbow);
  merged.begin_bomb_breaker = std::max(local.begin_bomb_breaker, remote.begin_bomb_breaker);
  merged.coins = PickCoins(local, remote);
  MergeLives(local, remote, maxLife, lifeRecoverySeconds, localLifeInitialized, merged);
  // Equal save times favour local, the same tie rule as in PickCoins.
  const GameCloudSaveData& settings = local.saved_at < remote.saved_at ? remote : local;
  merged.sound_enabled = settings.sound_enabled;
  merged.music_enabled = settings.music_enabled;
  merged.level_statistics = UnionLevels(local, remote);
  return merged;
}

int CloudSaveMerger::EstimateCurrentLife(const GameCloudSaveData* snapshot, int maxLife, int recoverySeconds) {
  if (snapshot == nullptr) return 0;
  const int cap = std::max(1, maxLife);
  const int life = std::clamp(snapshot->life, 0, cap);
  if (life >= cap) return cap;
  // Also guards the division below against a zero interval.
  if (snapshot->exit_date_time.empty() || recoverySeconds <= 0) return life;
  const auto exitTime = LocalDateTimeText::Parse(snapshot->exit_date_time);
  if (!exitTime) return life;
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(engine::WallClock::Now() - *exitTime).count();
  // An exit time ahead of the clock, as after the clock was set back, must not take lives away.
  if (elapsed <= 0) return life;
  // Only whole intervals count: 2 lives, a cap of 5, 1800 s per life and 4000 s elapsed give 2 + 2
  // = 4. The sum is capped in 64 bits before narrowing, so a very old exit time cannot overflow
  // the int.
  const std::int64_t refilled = elapsed / recoverySeconds;
  return static_cast<int>(std::min<std::int64_t>(cap, life + refilled));
}

// Until the lives are initialised, currentLife is ignored and a full set is reported; an
// initialised value passes through unclamped.
int CloudSaveMerger::ResolveLifeForSnapshot(int currentLife, bool isInitialized, int maxLife) {
  return isInitialized ? currentLife : std::max(0, maxLife);
}

}  // namespace game
