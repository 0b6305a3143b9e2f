/*
 * Holds the decisions of the cloud sync as functions without state. A load answer goes through
 * ClassifyLoadResult, and PlanInitialSync turns the status into what to do next; HasLocalContent
 * judges the local side before a first write.
 */
#include "game/server/CloudSaveSyncRules.h"

namespace game {

std::string_view CloudSaveLoadStatusName(CloudSaveLoadStatus status) {
  switch (status) {
    case CloudSaveLoadStatus::HasData: return "HasData";
    case CloudSaveLoadStatus::EmptyCloud: return "EmptyCloud";
    case CloudSaveLoadStatus::LoadFailed: return "LoadFailed";
  }
  return "LoadFailed";
}

// The envelope is checked first, as the other values mean nothing without it. An empty value after
// success is EmptyCloud even if a record was seen before.
CloudSaveLoadStatus CloudSaveSyncRules::ClassifyLoadResult(bool envelopeParsed, bool success,
                                                           std::int32_t businessCode, std::string_view value,
                                                           bool cloudRecordSeenBefore) {
  if (!envelopeParsed) return CloudSaveLoadStatus::LoadFailed;
  if (success) return value.empty() ? CloudSaveLoadStatus::EmptyCloud : CloudSaveLoadStatus::HasData;
  if (businessCode == BusinessCodeDataNotFound && !cloudRecordSeenBefore) return CloudSaveLoadStatus::EmptyCloud;
  return CloudSaveLoadStatus::LoadFailed;
}

// Broader than CloudSaveMerger::HasProgress: a single row breaker at level 1 with 0 coins counts.
// Lives and sound settings do not.
bool CloudSaveSyncRules::HasLocalContent(const GameCloudSaveData* snapshot) {
  if (snapshot == nullptr) return false;
  const GameCloudSaveData& s = *snapshot;
  return s.coins > 0 || s.opened_level > 1 || !s.level_statistics.empty() || s.single_breaker > 0 ||
         s.row_breaker > 0 || s.column_breaker > 0 || s.rainbow_breaker > 0 || s.oven_breaker > 0 ||
         s.begin_five_moves > 0 || s.begin_rainbow > 0 || s.begin_bomb_breaker > 0;
}

// HasData gives merge and known, EmptyCloud only known, LoadFailed neither.
CloudSaveSyncPlan CloudSaveSyncRules::PlanInitialSync(CloudSaveLoadStatus status) {
  return {status == CloudSaveLoadStatus::HasData, status != CloudSaveLoadStatus::LoadFailed};
}

}  // namespace game
