/*
 * Runs the load, merge and upload cycle as coroutines that share a few flags. InitialSyncRoutine
 * loads the record, merges it into the local state and opens initialSyncCompleted unless the load
 * or the parse failed; before that, MarkDirty and SaveNow merely record that something changed.
 * Afterwards MarkDirty leads to a delayed upload and SaveNow to an immediate one, with
 * uploadRunning keeping it to one UploadRoutine that loops for later requests. While no cloud
 * record is known, that routine asks the server again through ConfirmFirstWrite before it writes.
 */
#include "game/server/CloudSaveService.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/time/Time.h"
#include "game/server/GameServerLogMask.h"

namespace game {
namespace {

constexpr std::size_t kPreviewLength = 300;

// The limit counts bytes of the value itself: 301 bytes come out as 300 plus the three dots.
std::string Preview(const std::string& value) {
  if (value.size() <= kPreviewLength) return value;
  return value.substr(0, kPreviewLength) + "...";
}

constexpr auto Flag = &GameServerLogMask::FlagText;

}  // namespace

// Restores what the last run left in the preferences. initialSyncCompleted is not among it, so
// each new service has to finish an initial sync before it can upload.
CloudSaveService::CloudSaveService(GameServerApi& gameServerApi, ICloudSaveAdapter& adapter,
                                   GoogleSdkLocalConfig config, engine::Preferences& preferences)
    : gameServerApi(&gameServerApi), adapter(&adapter), config(std::move(config)), preferences(&preferences) {
  cloudRecordExists = preferences.GetInt(CloudRecordSeenKey, 0) == 1;
  isDirty = preferences.GetInt(CloudDirtyKey, 0) == 1;
}

void CloudSaveService::TryInitialSync(engine::Component& runner, std::function<void()> onCompleted) {
  runner.StartRoutine(InitialSyncRoutine(&runner, std::move(onCompleted)), "CloudSaveInitialSync");
}

// Turns the callback API into something a routine can await. The callback and the wait both go
// through the raw outcome pointer, so the caller has to keep the outcome alive until the answer is
// in.
engine::Routine CloudSaveService::Load(engine::Component* runner, LoadOutcome* outcome) {
  gameServerApi->LoadCloudData(*runner, config.GetCloudSaveKey(),
                               [outcome](const ServiceResult<CloudSaveLoadData>& result) {
                                 // The result is stored before answered is raised, because
                                 // answered is what releases the waiting routine.
                                 outcome->result = result;
                                 outcome->answered = true;
                               });
  co_await engine::WaitUntil([outcome] { return outcome->answered; });
}

engine::Routine CloudSaveService::InitialSyncRoutine(engine::Component* runner, std::function<void()> onCompleted) {
  const GameCloudSaveData local = adapter->BuildSnapshot();
  auto outcome = std::make_shared<LoadOutcome>();
  co_await Load(runner, outcome.get());
  const ServiceResult<CloudSaveLoadData>& result = outcome->result;
  const CloudSaveLoadStatus status = CloudSaveSyncRules::ClassifyLoadResult(
      result.EnvelopeParsed, result.Success, result.BusinessCode, result.Data.value, cloudRecordExists);
  CloudSaveSyncPlan plan = CloudSaveSyncRules::PlanInitialSync(status);
  engine::log::Info("[CloudSave] 初始同步加载完成: status=" + std::string(CloudSaveLoadStatusName(status)) +
                    " envelopeParsed=" + Flag(result.EnvelopeParsed) +
                    " businessCode=" + std::to_string(result.BusinessCode) +
                    " local.coins=" + std::to_string(local.coins) +
                    " local.openedLevel=" + std::to_string(local.opened_level) + " 云端value长度=" +
                    (result.Success ? std::to_string(result.Data.value.size()) : std::string("-1")) +
                    " 云端value预览=" + (result.Success ? Preview(result.Data.value) : std::string("<none>")));
  // A successful answer proves that a record exists even if its value is empty. Such a load counts
  // as EmptyCloud, yet later uploads skip the first-write confirmation.
  if (result.EnvelopeParsed && result.Success) RememberCloudRecordExists(result.Data.updated_at);
  if (!plan.ShouldMerge) {
    engine::log::Warning(
        status == CloudSaveLoadStatus::EmptyCloud
            ? "[CloudSave] 服务端明确回答该账号没有云存档记录（code=404 / data not found），按新号处理；首次建档前会再确认一次，且本地空存档不会创建/覆盖云端记录。"
            : "[CloudSave] 加载失败（未拿到'无记录'结论），保持同步门关闭，禁止上传，等待下次启动重试。");
  } else if (!TryMergeAndApplyRemote(local, result.Data.value)) {
    plan = CloudSaveSyncRules::PlanInitialSync(CloudSaveLoadStatus::LoadFailed);
    engine::log::Warning("[CloudSave] 云端数据解析失败，按加载失败处理（禁止上传）。");
  }
  initialSyncCompleted = plan.CloudKnown;
  // Called after failures too, so completion does not mean that the cloud is known;
  // InitialSyncCompleted tells the two apart. It runs before a pending upload is resumed.
  if (onCompleted) onCompleted();
  // Picks up changes left over from an earlier run as well as those made during the load, which
  // MarkDirty and SaveNow recorded but did not send while the gate was shut.
  if (plan.CloudKnown && isDirty) SaveNow(runner, "initial_sync_resume", true);
}

// Returns false only when the cloud value cannot be deserialised, and then nothing has been
// applied. The -1 figures in the log stand for an empty merge result.
bool CloudSaveService::TryMergeAndApplyRemote(const GameCloudSaveData& localData, const std::string& cloudValue) {
  const std::optional<GameCloudSaveData> remote = adapter->Deserialize(cloudValue);
  if (!remote) return false;
  const std::optional<GameCloudSaveData> merged = adapter->Merge(localData, remote);
  engine::log::Info("[CloudSave] 合并结果: remote.coins=" + std::to_string(remote->coins) +
                    " merged.coins=" + std::to_string(merged ? merged->coins : -1) +
                    " merged.openedLevel=" + std::to_string(merged ? merged->opened_level : -1) +
                    " local.breakers=(s" + std::to_string(localData.single_breaker) + "/r" +
                    std::to_string(localData.row_breaker) + "/c" + std::to_string(localData.column_breaker) +
                    ") local.coins=" + std::to_string(localData.coins) +
                    " local.openedLevel=" + std::to_string(localData.opened_level));
  adapter->ApplySnapshot(merged);
  // Read back from the adapter for the log line only, to show what the local state holds after the
  // merge was applied.
  const GameCloudSaveData applied = adapter->BuildSnapshot();
  engine::log::Info("[CloudSave] 合并回写后: CoreData.coins=" + std::to_string(applied.coins) +
                    " CoreData.openedLevel=" + std::to_string(applied.opened_level));
  return true;
}

// The change is recorded before the gate is checked, so one made offline or before the initial
// sync still survives a restart.
void CloudSaveService::MarkDirty(engine::Component* runner, std::string_view, bool canUseOnlineFeatures) {
  isDirty = true;
  StoreDirtyFlag(true);
  if (!initialSyncCompleted || !canUseOnlineFeatures || runner == nullptr) return;
  // The running upload makes another pass for this change, so no timer is needed.
  if (uploadRunning) {
    saveQueuedAfterCurrent = true;
    return;
  }
  // A timer already running is left alone, so steady changes cannot postpone the upload: with the
  // 10 s delay, changes at 0 s and 9 s both go out at 10 s.
  if (!batchTimer) {
    batchTimerRunner = runner;
    batchTimer = runner->StartRoutine(BatchTimerRoutine(runner), "CloudSaveBatch");
  }
}

engine::Routine CloudSaveService::BatchTimerRoutine(engine::Component* runner) {
  co_await engine::WaitForSecondsRealtime(BatchDelaySeconds);
  // The handle is cleared before the upload is queued; otherwise MarkDirty would take the finished
  // timer for a pending one and start no new one.
  batchTimer = {};
  batchTimerRunner = nullptr;
  if (isDirty) QueueImmediateSave(runner);
}

void CloudSaveService::SaveNow(engine::Component* runner, std::string_view, bool canUseOnlineFeatures) {
  isDirty = true;
  StoreDirtyFlag(true);
  if (!initialSyncCompleted || !canUseOnlineFeatures || runner == nullptr) return;
  // The immediate upload carries the batched changes as well, so the pending timer is dropped. It
  // has to be stopped on the component that started it, which may differ from the runner passed
  // here; batchTimerRunner remembers which one that was.
  if (batchTimer) {
    if (batchTimerRunner != nullptr) batchTimerRunner->StopRoutine(batchTimer);
    batchTimer = {};
    batchTimerRunner = nullptr;
  }
  QueueImmediateSave(runner);
}

void CloudSaveService::QueueImmediateSave(engine::Component* runner) {
  if (uploadRunning) {
    saveQueuedAfterCurrent = true;
    return;
  }
  // The flag is raised first: a routine that ends before its first wait clears it while
  // StartRoutine is still running.
  uploadRunning = true;
  (void)runner->StartRoutine(UploadRoutine(runner), "CloudSaveUpload");
}

// Each pass sends one snapshot, and the loop goes on while changes arrived during the previous
// pass. Exits on an unknown cloud state or a failed upload leave isDirty set, so a later
// MarkDirty, SaveNow or initial sync tries again; the routine itself does not retry.
engine::Routine CloudSaveService::UploadRoutine(engine::Component* runner) {
  // Clears the flag however the routine finishes, so a later request starts a new one.
  struct RunningReset {
    CloudSaveService* service;
    ~RunningReset() { service->uploadRunning = false; }
  } reset{this};
  // Declared outside the loop: the routine frame keeps them across every await.
  FirstWriteConfirmation answer = FirstWriteConfirmation::Unknown;
  std::optional<ServiceStatus> uploaded;
  std::optional<ServiceStatus>* uploadedPointer = &uploaded;
  while (isDirty || saveQueuedAfterCurrent) {
    saveQueuedAfterCurrent = false;
    // A request may have been queued although an earlier pass already sent its change.
    if (!isDirty) co_return;
    // The gate was open when the upload was requested, but ResetSyncState may have run during the
    // batch delay or an await. The pending change is then dropped, not sent.
    if (!initialSyncCompleted) {
      isDirty = false;
      StoreDirtyFlag(false);
      co_return;
    }
    if (!cloudRecordExists) {
      answer = FirstWriteConfirmation::Unknown;
      co_await ConfirmFirstWrite(runner, &answer);
      // isDirty and its stored flag are both still set here, so the change is kept for a later
      // attempt.
      if (answer == FirstWriteConfirmation::Unknown) co_return;
      // Applied before the snapshot below is built, so that the first record can include the
      // defaults.
      if (answer == FirstWriteConfirmation::Absent) adapter->ApplyNewPlayerDefaults();
    }
    // Cleared before the snapshot and the request: a change made while the request is under way
    // sets it again and earns another pass. Clearing it after the answer would lose that change.
    isDirty = false;
    const GameCloudSaveData snapshot = adapter->BuildSnapshot();
    if (!cloudRecordExists && !CloudSaveSyncRules::HasLocalContent(&snapshot)) {
      engine::log::Warning("[CloudSave] 云端无记录且本地仍为空存档，跳过首次建档（空存档绝不创建/覆盖云端记录）。");
      StoreDirtyFlag(false);
      co_return;
    }
    engine::log::Info("[CloudSave] 上传快照: coins=" + std::to_string(snapshot.coins) +
                      " openedLevel=" + std::to_string(snapshot.opened_level) +
                      " saved_at=" + std::to_string(snapshot.saved_at));
    CloudSaveRequest request;
    request.key = config.GetCloudSaveKey();
    request.value = adapter->Serialize(snapshot);
    // Removes the answer of the previous pass, which would otherwise satisfy the wait below at
    // once. It has to precede the call, since the callback fills the same variable.
    uploaded.reset();
    gameServerApi->SaveCloudData(*runner, request,
                                 [uploadedPointer](const ServiceResult<IgnoredResponseData>& result) {
                                   *uploadedPointer = static_cast<const ServiceStatus&>(result);
                                 });
    co_await engine::WaitUntil([uploadedPointer] { return uploadedPointer->has_value(); });
    const ServiceStatus& result = *uploaded;
    // The snapshot did not arrive, so the change counts as unsent again. The stored flag needs no
    // update, as it is deleted only after a success.
    if (!result.Success) {
      isDirty = true;
      engine::log::Warning("[CloudSave] 上传失败，保留脏数据等待重试。envelopeParsed=" + Flag(result.EnvelopeParsed) +
                           " businessCode=" + std::to_string(result.BusinessCode) +
                           " error=" + GameServerLogMask::OrEmptyMarker(result.ErrorMessage));
      co_return;
    }
    // The save answer brings no update time, and the empty text leaves the stored one untouched.
    // From here on, uploads skip the confirmation.
    RememberCloudRecordExists("");
    StoreDirtyFlag(false);
  }
}

// Decides whether a first record may be written. Absent lets the caller apply the new-player
// defaults, MergedFromCloud lets it upload the merged state without them, and Unknown stops the
// upload.
engine::Routine CloudSaveService::ConfirmFirstWrite(engine::Component* runner, FirstWriteConfirmation* answer) {
  // Absence confirmed once is not asked for again, for instance when the first upload failed and
  // is retried.
  if (missingConfirmedThisSession) {
    *answer = FirstWriteConfirmation::Absent;
    co_return;
  }
  // After a failed confirmation at 100 s, requests before 130 s end here without contacting the
  // server.
  if (engine::Time::realtimeSinceStartup() < nextFirstWriteConfirmAllowedAt) {
    *answer = FirstWriteConfirmation::Unknown;
    co_return;
  }
  engine::log::Info("[CloudSave] 首次建档前二次确认：再次读取云端记录。");
  auto outcome = std::make_shared<LoadOutcome>();
  co_await Load(runner, outcome.get());
  const ServiceResult<CloudSaveLoadData>& result = outcome->result;
  const CloudSaveLoadStatus status = CloudSaveSyncRules::ClassifyLoadResult(
      result.EnvelopeParsed, result.Success, result.BusinessCode, result.Data.value, cloudRecordExists);
  engine::log::Info("[CloudSave] 首次建档二次确认结果: status=" + std::string(CloudSaveLoadStatusName(status)) +
                    " envelopeParsed=" + Flag(result.EnvelopeParsed) +
                    " businessCode=" + std::to_string(result.BusinessCode) +
                    " 云端value长度=" +
                    (result.Success ? std::to_string(result.Data.value.size()) : std::string("-1")));
  if (result.EnvelopeParsed && result.Success) {
    RememberCloudRecordExists(result.Data.updated_at);
    if (status == CloudSaveLoadStatus::HasData) {
      // Merges with a fresh snapshot, since the local state may have changed while the load was
      // awaited.
      if (TryMergeAndApplyRemote(adapter->BuildSnapshot(), result.Data.value)) {
        *answer = FirstWriteConfirmation::MergedFromCloud;
      } else {
        engine::log::Warning("[CloudSave] 二次确认读到云端数据但解析失败，按状态未知处理（禁止上传）。");
        *answer = FirstWriteConfirmation::Unknown;
      }
      co_return;
    }
    *answer = FirstWriteConfirmation::Absent;
    co_return;
  }
  // Success was handled above, so EmptyCloud here means the server's not-found code for an account
  // without a known record.
  if (status == CloudSaveLoadStatus::EmptyCloud) {
    missingConfirmedThisSession = true;
    *answer = FirstWriteConfirmation::Absent;
    co_return;
  }
  // Counted from the failed answer, not from the start of the request.
  nextFirstWriteConfirmAllowedAt = engine::Time::realtimeSinceStartup() + FirstWriteConfirmRetrySeconds;
  engine::log::Warning("[CloudSave] 首次建档二次确认失败（云端状态未知），本次不上传，保留脏数据等待重试。");
  *answer = FirstWriteConfirmation::Unknown;
}

// Shuts the upload gate until another initial sync succeeds. Zeroing the retry time lets the next
// account confirm its first write without waiting out the previous one's delay.
void CloudSaveService::ResetSyncState() {
  initialSyncCompleted = false;
  cloudRecordExists = false;
  missingConfirmedThisSession = false;
  nextFirstWriteConfirmAllowedAt = 0.0;
  preferences->DeleteKey(CloudRecordSeenKey);
  preferences->DeleteKey(CloudRecordUpdatedAtKey);
  preferences->Save();
  StoreDirtyFlag(false);
}

// The stored key outlives the session and turns a later not-found answer into a failed load. An
// earlier confirmation of absence no longer holds, so it is withdrawn.
void CloudSaveService::RememberCloudRecordExists(const std::string& updatedAt) {
  cloudRecordExists = true;
  missingConfirmedThisSession = false;
  // Each upload comes here: a value is set only when it changes, so that saving the
  // preferences rewrites their file only then.
  if (preferences->GetInt(CloudRecordSeenKey, 0) != 1) preferences->SetInt(CloudRecordSeenKey, 1);
  if (!updatedAt.empty() && preferences->GetString(CloudRecordUpdatedAtKey, "") != updatedAt) {
    preferences->SetString(CloudRecordUpdatedAtKey, updatedAt);
  }
  preferences->Save();
}

// Touches only the stored flag; callers set isDirty themselves. Deleting the key equals storing 0,
// because it is read with 0 as default.
void CloudSaveService::StoreDirtyFlag(bool dirty) {
  // Every local change comes here; setting the flag only when it is not set yet keeps the
  // save below from rewriting the preferences file each time.
  if (dirty) {
    if (preferences->GetInt(CloudDirtyKey, 0) != 1) preferences->SetInt(CloudDirtyKey, 1);
  } else {
    preferences->DeleteKey(CloudDirtyKey);
  }
  preferences->Save();
}

}  // namespace game
