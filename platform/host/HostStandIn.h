#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interop/JavaInterop.h"
#include "engine/json/StrictJson.h"
#include "platform/host/HostEventOutbox.h"
#include "platform/host/HostStandInConfig.h"
#include "platform/host/HostStandInFiles.h"
#include "platform/host/HostWorker.h"

namespace platform::host {

struct HostStandInOptions {
  // The stand-in keeps its files in "orsdk_host" under this folder.
  std::filesystem::path dataFolder;
  // Through which the listener and the snapshot proxy are called. Held strongly: the
  // interop's registry holds the stand-in only weakly, so that the stand-in is always
  // destroyed by its owner's thread and never by one of its own.
  std::shared_ptr<engine::interop::JavaInterop> interop;
};

// Where start-up stands. Blocked lasts until the cause is gone (the script unblocks, the
// network returns, "initialize" is called again with a usable configuration).
enum class HostBootstrapPhase { Idle, Validating, ChoosingAccount, AcceptingTerms, LoadingCloud, Ready, Blocked };
[[nodiscard]] std::string_view HostBootstrapPhaseName(HostBootstrapPhase phase) noexcept;

enum class HostStoreDecision { Approve, Cancel, Pend, Fail };

// The host SDK of the desktop: one per process, shared by every bridge object the game
// creates (a cold restart of the game's side makes a new bridge object, not a new host).
//
// Start-up, in the order a phone host uses: "OnInitResult" after "initialize"; then per
// attempt "BootstrapProgress" {"stage": "config_validating"}, {"stage": "signing_in"}, the
// account picker when no account is remembered ({"stage": "account_selection"}),
// "LoginStateChanged", the terms screen when the account has not accepted the current
// terms ("TermsRequired", {"stage": "legal_documents"}), {"stage": "cloud_loading"} with
// "CloudSyncStateChanged" LOADING, MERGING, [SAVING,] IDLE (or LOAD_UNCERTAIN when the
// snapshot calls fail), and last "BootstrapReady" with the signed-in user. The cloud save
// is merged before ready, so the game never starts on a save that the cloud then replaces.
//
// Threads: the bridge methods answer on the caller's thread (the game's main thread) and
// only take a short lock; everything that posts events, touches files or calls the
// snapshot proxy runs on the stand-in's worker, and events reach the listener from the
// outbox's thread. No lock of the stand-in is held while the proxy or the listener runs.
class HostStandIn {
 public:
  using ObjectRef = engine::interop::ObjectRef;

  explicit HostStandIn(HostStandInOptions options);
  ~HostStandIn();
  HostStandIn(const HostStandIn&) = delete;
  HostStandIn& operator=(const HostStandIn&) = delete;

  // ---- The bridge's methods. Refusals throw engine::interop::JavaException.
  bool InstallBuiltinUi();
  void AttachHost(ObjectRef listener);
  void Initialize(const ObjectRef& activity, const std::string& configJson);
  void Bootstrap();
  void LoginInteractive();
  void AcceptLegalDocuments();
  [[nodiscard]] bool IsSignedIn() const;
  [[nodiscard]] std::optional<std::string> GetUserId() const;
  [[nodiscard]] std::optional<std::string> GetDisplayName() const;
  void StartPurchase(const std::string& productId);
  [[nodiscard]] bool CanUsePayments() const;
  [[nodiscard]] std::optional<std::string> GetLocalizedProductPrice(const std::string& productId) const;
  void FinishPurchase(const std::string& transactionKey, bool localHandled);
  void SetSnapshotProvider(ObjectRef proxy);
  void MarkCloudDirty(const std::string& reason);
  void SaveCloudNow(const std::string& reason);
  [[nodiscard]] std::optional<std::string> GetCachedRemoteSnapshot() const;
  void RedeemCode(const std::string& code);
  void TrackEvent(const std::string& name, const std::string& propertiesJson);
  void FlushTelemetry();
  bool SignOut();
  // The desktop cannot restart the process, so this says false and the game reloads.
  bool RestartApplication();
  void RequestBootstrapExit(const std::string& reason);
  void OnHostResume();
  void OnHostPause();
  void OnHostStop();
  void OnHostDestroy();

  // ---- What the stand-in's own screens (and the test script) do. Each throws
  // std::logic_error when the screen it answers is not showing.
  void ChooseAccount(const std::string& userId);
  void AcceptTerms();
  void DecideStorePurchase(HostStoreDecision decision);

  // ---- State the screens and the script read.
  [[nodiscard]] HostBootstrapPhase Phase() const;
  [[nodiscard]] std::vector<HostAccount> Accounts() const;
  [[nodiscard]] std::optional<std::string> StoreDialogProduct() const;
  // Whether the store dialog waits on the player, without copying its product id.
  [[nodiscard]] bool StoreDialogOpen() const;
  [[nodiscard]] const HostStandInFiles& Files() const noexcept { return files_; }
  // No task waiting or running and no event deliverable (held events do not count).
  [[nodiscard]] bool Quiet() const;
  // As Quiet, except that a task waiting for the game's main thread to answer a snapshot
  // call counts as settled: the main thread, which asks, is the one that must answer it.
  [[nodiscard]] bool SettledForMainThread() const;

  // ---- Faults (see HostStandInScript).
  [[nodiscard]] HostEventOutbox& Outbox() noexcept { return outbox_; }
  void FailNextCalls(std::string method, std::string message, int times);
  // Throws the scripted JavaException for `method`, if one is due.
  void ThrowIfScriptedFailure(std::string_view method);
  void StallNextSnapshotCall(std::string method);
  void SwitchSignedInUser(const std::string& userId);
  void BlockStartup(std::string errorCode);
  void UnblockStartup();
  void SetNetworkAvailable(bool available);
  // The snapshot this attempt loaded from the cloud is applied once more, now, as a host
  // that delivers its merge late would (migrateSnapshot, then applySnapshot). Refused
  // unless start-up is over and the load found a stored snapshot.
  void ApplyLoadedSnapshotAgain();

 private:
  enum class BlockCause { None, Init, Script, Network, Files };
  enum class LoadOutcome { Merged, Uncertain, NetworkLost, Stale };
  struct StoreDialog {
    std::string productId;
    std::string userId;
  };

  // Worker steps of one start-up attempt; each gives up when `attempt` is stale.
  void RunAttempt(std::uint64_t attempt);
  void SignIn(const std::string& userId, std::uint64_t attempt);
  void ContinueAfterTerms(std::uint64_t attempt);
  void LoadCloudAndFinish(std::uint64_t attempt);
  LoadOutcome LoadCloud(const std::string& userId, std::uint64_t attempt);
  void EnterBlocked(BlockCause cause, const std::string& errorCode, std::uint64_t attempt);
  void RedeliverPendingPurchases(const std::string& userId);
  // "PurchaseVerified" for `purchase`; `source` is "purchase" or "recovery".
  void PostVerified(const HostPendingPurchase& purchase, const char* source);
  void SaveCloud(const std::string& reason);
  void CompleteStorePurchase(const StoreDialog& dialog, HostStoreDecision decision);
  void FinishOnWorker(const std::string& transactionKey, bool localHandled);
  void RedeemOnWorker(const std::string& code);
  void FlushTelemetryOnWorker();
  void StartAttemptOnWorker();

  // Blocking calls of the snapshot proxy from the worker; a failure, a stall past the
  // limit or a missing proxy throws SnapshotCallFailed.
  engine::interop::Value CallSnapshot(std::string_view method, const engine::interop::Arguments& arguments);
  [[nodiscard]] bool Current(std::uint64_t attempt) const;
  void Post(const std::string& event, const engine::Json& payload);
  void PostCloudState(const std::string& state);
  void DeliverToListener(const std::string& event, const std::string& payloadJson);
  void RequireInitialized(std::string_view method) const;
  // Read, change and write the accounts file as one step; throws what the files throw.
  void UpdateAccounts(const std::function<void(HostAccountsRecord&)>& change);

  HostStandInOptions options_;
  HostStandInFiles files_;

  // Guards read-change-write of the stand-in's files (the worker and SignOut both write
  // the accounts file). Never held together with mutex_ or while the proxy runs.
  std::mutex filesMutex_;
  mutable std::mutex mutex_;
  std::condition_variable stallWake_;
  std::optional<HostStandInConfig> config_;
  std::string initErrorCode_;
  bool initializeCalled_ = false;
  ObjectRef listener_;
  ObjectRef snapshotProxy_;
  std::uint64_t attempt_ = 0;
  HostBootstrapPhase phase_ = HostBootstrapPhase::Idle;
  BlockCause blockCause_ = BlockCause::None;
  std::optional<std::string> scriptBlockCode_;
  std::optional<std::string> signedIn_;
  std::optional<std::string> cloudLoadedFor_;
  std::optional<std::string> cachedRemote_;
  std::optional<std::string> loadedRemote_;  // the stored snapshot as this attempt loaded it
  std::uint64_t dirtySerial_ = 0;
  bool dirty_ = false;
  bool saveWaiting_ = false;
  bool online_ = true;
  bool stopping_ = false;
  std::optional<StoreDialog> storeDialog_;
  std::vector<std::string> telemetryBuffer_;
  std::map<std::string, std::pair<std::string, int>, std::less<>> scriptedFailures_;
  std::map<std::string, int, std::less<>> stalledSnapshotCalls_;
  int snapshotCallsRunning_ = 0;

  // Declared last: destroyed first, so no task or delivery outlives the state above.
  HostEventOutbox outbox_;
  HostWorker worker_;
};

}  // namespace platform::host
