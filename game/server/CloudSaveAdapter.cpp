/*
 * Carries game state between the live singletons and the cloud save record. BuildSnapshot copies
 * CoreData and Configuration into a record, and ApplySnapshot writes a record back into both,
 * clamping its numbers on the way. Merge only gathers the life settings and leaves the decision to
 * CloudSaveMerger. Each singleton is checked separately, so one can be copied or applied without
 * the other.
 */
#include "game/server/CloudSaveAdapter.h"

#include <algorithm>

#include "game/common/Configuration.h"
#include "game/common/LocalDateTimeText.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/player/save/CoreData.h"
#include "game/server/CloudSaveMerger.h"
#include "game/server/SdkTime.h"

namespace game {
namespace {

// Lowers the cloud-notice suppression however the apply ends.
class NoticeSuppression {
 public:
  NoticeSuppression() { GoogleSdkRuntime::SuppressCloudSaveNotifications(true); }
  ~NoticeSuppression() { GoogleSdkRuntime::SuppressCloudSaveNotifications(false); }
  // Not copyable, because a copy's destructor would lift the suppression while the original is
  // still in scope.
  NoticeSuppression(const NoticeSuppression&) = delete;
  NoticeSuppression& operator=(const NoticeSuppression&) = delete;
};

// Overwrites the live values with the record's, without merging. Numbers are raised to their
// lowest valid value: coins of -5 become 0 and an opened level of 0 becomes 1. Level results are
// cleared first, so levels missing from the record disappear. Persisting comes last, once every
// field is in place.
void ApplyToCoreData(CoreData& data, const GameCloudSaveData& record) {
  data.playerCoin = std::max(0, record.coins);
  data.openedLevel = std::max(1, record.opened_level);
  data.singleBreaker = std::max(0, record.single_breaker);
  data.rowBreaker = std::max(0, record.row_breaker);
  data.columnBreaker = std::max(0, record.column_breaker);
  data.rainbowBreaker = std::max(0, record.rainbow_breaker);
  data.ovenBreaker = std::max(0, record.oven_breaker);
  data.beginFiveMoves = std::max(0, record.begin_five_moves);
  data.beginRainbow = std::max(0, record.begin_rainbow);
  data.beginBombBreaker = std::max(0, record.begin_bomb_breaker);
  data.levelStatistics.clear();
  for (const LevelStatData& level : record.level_statistics) {
    data.levelStatistics.push_back({level.level, level.score, level.star});
  }
  data.PersistGameData();
}

void ApplyToConfiguration(Configuration& config, const GameCloudSaveData& record) {
  const int maxLife = config.maxLife;
  int life = record.life;
  // Zero lives without an exit time count as lives never recorded and give a full set; zero lives
  // with an exit time stay zero. With maxLife 5, a record of 0 and an empty time gives 5, 0 with a
  // time gives 0, and 9 is cut to 5.
  if (life <= 0 && record.exit_date_time.empty()) life = maxLife;
  // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
  // its bounds are reversed.
  life = std::clamp(life, 0, std::max(0, maxLife));
  // Without a recorded exit time the current time stands in, so no time away is counted from an
  // empty value.
  const std::string exitTime = record.exit_date_time.empty() ? LocalDateTimeText::Now() : record.exit_date_time;
  config.ApplyLifeFromCloud(life, std::max(0.0f, record.life_timer), exitTime);
  // The switches are set both in the live object and in the preferences, so the running game and
  // the next start agree; one Save covers both writes.
  config.sound = record.sound_enabled;
  config.music = record.music_enabled;
  engine::Preferences& store = config.preferenceStore();
  store.SetInt(Configuration::SoundPreference, record.sound_enabled ? 1 : 0);
  store.SetInt(Configuration::MusicPreference, record.music_enabled ? 1 : 0);
  store.Save();
}

}  // namespace

GameCloudSaveData VantaroCloudSaveAdapter::BuildSnapshot() {
  GameCloudSaveData record;
  record.saved_at = SdkTime::GetCurTimeStamp();
  // Set before the CoreData check, so a record built without CoreData still names level 1, the
  // lowest level that applying accepts.
  record.opened_level = 1;
  if (const CoreData* data = CoreData::instance) {
    record.coins = data->playerCoin;
    record.opened_level = data->openedLevel;
    record.single_breaker = data->singleBreaker;
    record.row_breaker = data->rowBreaker;
    record.column_breaker = data->columnBreaker;
    record.rainbow_breaker = data->rainbowBreaker;
    record.oven_breaker = data->ovenBreaker;
    record.begin_five_moves = data->beginFiveMoves;
    record.begin_rainbow = data->beginRainbow;
    record.begin_bomb_breaker = data->beginBombBreaker;
    for (const LevelRecord& level : data->levelStatistics) {
      record.level_statistics.push_back({level.level_number, level.level_score, level.level_star});
    }
  }
  // Sound and music default to on, so a snapshot taken without a Configuration does not mute the
  // game when it is applied later.
  record.sound_enabled = true;
  record.music_enabled = true;
  if (const Configuration* config = Configuration::instance) {
    record.life = CloudSaveMerger::ResolveLifeForSnapshot(config->life, config->LifeInitialized, config->maxLife);
    record.life_timer = config->timer;
    record.exit_date_time = config->exitDateTime;
    record.sound_enabled = config->sound;
    record.music_enabled = config->music;
  }
  return record;
}

// Changes no live state. The recovery interval is turned into seconds, so 0 hours, 30 minutes and
// 0 seconds become 1800. Without a Configuration the merger receives 0 lives, 0 seconds and an
// uninitialised flag.
std::optional<GameCloudSaveData> VantaroCloudSaveAdapter::Merge(const std::optional<GameCloudSaveData>& localData,
                                                                const std::optional<GameCloudSaveData>& remoteData) {
  const Configuration* config = Configuration::instance;
  const int maxLife = config ? config->maxLife : 0;
  const int recoverySeconds =
      config ? config->lifeRecoveryHour * 3600 + config->lifeRecoveryMinute * 60 + config->lifeRecoverySecond : 0;
  const bool initialized = config ? config->LifeInitialized : false;
  return CloudSaveMerger::Merge(localData, remoteData, maxLife, recoverySeconds, initialized);
}

// An empty snapshot does nothing, not even the refresh. Core data is applied before the
// configuration, so an exception from the first skips both the configuration and the refresh.
void VantaroCloudSaveAdapter::ApplySnapshot(const std::optional<GameCloudSaveData>& snapshot) {
  if (!snapshot) return;
  {
    NoticeSuppression suppression;
    if (CoreData* data = CoreData::instance) ApplyToCoreData(*data, *snapshot);
    if (Configuration* config = Configuration::instance) ApplyToConfiguration(*config, *snapshot);
    // Runs after both objects are updated, so the labels can show the new values, and inside the
    // scope, so anything it triggers is still suppressed.
    if (refreshCoinAndPlayerInfo) refreshCoinAndPlayerInfo();
  }
}

std::string VantaroCloudSaveAdapter::Serialize(const GameCloudSaveData& snapshot) {
  return SerializeCloudSave(snapshot);
}

std::optional<GameCloudSaveData> VantaroCloudSaveAdapter::Deserialize(std::string_view json) {
  return DeserializeCloudSave(json);
}

// Only the lives are initialised here; CoreData is left as it is, and without a Configuration
// nothing happens.
void VantaroCloudSaveAdapter::ApplyNewPlayerDefaults() {
  if (Configuration* config = Configuration::instance) config->InitializeLifeForNewPlayer();
}

}  // namespace game
