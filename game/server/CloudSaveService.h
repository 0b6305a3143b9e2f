#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/scene/Component.h"
#include "engine/storage/Preferences.h"
#include "game/server/CloudSaveAdapter.h"
#include "game/server/CloudSaveSyncRules.h"
#include "game/server/GameServerApi.h"
#include "game/server/GoogleSdkLocalConfig.h"

namespace game {

// The server channel's cloud save of one account: the first synchronisation after sign-in
// (load, merge, apply locally) and afterwards batched uploads of the local state, one at a
// time. Uploads stay closed until the initial sync has learnt whether the account has a
// record; an empty local save never creates or overwrites one. The dirty flag and "a record
// was seen" survive restarts in the preference store.
//
// Routines run on the runner given to each call, on the main thread. The api, the adapter
// and the store are borrowed; the service must outlive the routines it starts (stopping the
// runner's routines first ends them).
class CloudSaveService {
 public:
  enum class FirstWriteConfirmation { Absent = 0, MergedFromCloud = 1, Unknown = 2 };

  static constexpr std::string_view CloudRecordSeenKey = "cloud_save_record_seen";
  static constexpr std::string_view CloudRecordUpdatedAtKey = "cloud_save_record_updated_at";
  static constexpr std::string_view CloudDirtyKey = "cloud_save_dirty";
  static constexpr float FirstWriteConfirmRetrySeconds = 30.0f;
  static constexpr float BatchDelaySeconds = 10.0f;

  CloudSaveService(GameServerApi& gameServerApi, ICloudSaveAdapter& adapter, GoogleSdkLocalConfig config,
                   engine::Preferences& preferences);
  CloudSaveService(GameServerApi& gameServerApi, ICloudSaveAdapter& adapter, GoogleSdkLocalConfig config)
      : CloudSaveService(gameServerApi, adapter, std::move(config), engine::Preferences::Shared()) {}
  CloudSaveService(const CloudSaveService&) = delete;
  CloudSaveService& operator=(const CloudSaveService&) = delete;

  void TryInitialSync(engine::Component& runner, std::function<void()> onCompleted);
  // `reason` is accepted for the callers' diagnostics and not used.
  void MarkDirty(engine::Component* runner, std::string_view reason, bool canUseOnlineFeatures);
  void SaveNow(engine::Component* runner, std::string_view reason, bool canUseOnlineFeatures);
  // Forgets everything known about the cloud (sign-out, account switch).
  void ResetSyncState();

  [[nodiscard]] bool IsDirty() const noexcept { return isDirty; }
  [[nodiscard]] bool InitialSyncCompleted() const noexcept { return initialSyncCompleted; }
  [[nodiscard]] bool CloudRecordExists() const noexcept { return cloudRecordExists; }
  [[nodiscard]] bool IsUploading() const noexcept { return uploadRunning; }
  [[nodiscard]] bool IsBatchTimerRunning() const noexcept { return static_cast<bool>(batchTimer); }

 private:
  struct LoadOutcome {
    bool answered = false;
    ServiceResult<CloudSaveLoadData> result;
  };

  engine::Routine InitialSyncRoutine(engine::Component* runner, std::function<void()> onCompleted);
  engine::Routine BatchTimerRoutine(engine::Component* runner);
  engine::Routine UploadRoutine(engine::Component* runner);
  engine::Routine ConfirmFirstWrite(engine::Component* runner, FirstWriteConfirmation* answer);
  engine::Routine Load(engine::Component* runner, LoadOutcome* outcome);
  bool TryMergeAndApplyRemote(const GameCloudSaveData& localData, const std::string& cloudValue);
  void QueueImmediateSave(engine::Component* runner);
  void RememberCloudRecordExists(const std::string& updatedAt);
  void StoreDirtyFlag(bool dirty);

  GameServerApi* gameServerApi;
  ICloudSaveAdapter* adapter;
  GoogleSdkLocalConfig config;
  engine::Preferences* preferences;
  bool isDirty = false;
  bool saveQueuedAfterCurrent = false;
  bool initialSyncCompleted = false;
  bool cloudRecordExists = false;
  bool missingConfirmedThisSession = false;
  double nextFirstWriteConfirmAllowedAt = 0.0;  // real seconds since start-up
  engine::RoutineHandle batchTimer;
  bool uploadRunning = false;
  engine::Component* batchTimerRunner = nullptr;
};

}  // namespace game
