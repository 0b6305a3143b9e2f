/*
 * Plays the phone SDK's host for the game: start-up with sign-in, terms and cloud merge, then
 * cloud saves, purchases, gift codes and telemetry. Public calls check and record state under
 * mutex_, then post the slower work to worker_, which reports back as events through outbox_. Each
 * start-up carries an attempt number, and work whose number is no longer current gives up quietly.
 * Initialize comes before Bootstrap, and cloud saving works only once a load has merged for the
 * signed-in account. Script methods add failures, stalls, blocks and account switches to the same
 * paths.
 */
#include "platform/host/HostStandIn.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/crypto/Guid.h"
#include "engine/json/StrictJson.h"
#include "engine/storage/StorageError.h"

namespace platform::host {
namespace {

// Through the engine's wall clock, so that tests can move "now" past a code's expiry.
std::int64_t UnixMillisNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(engine::WallClock::Now().time_since_epoch()).count();
}

using engine::Json;
using engine::interop::Arguments;
using engine::interop::JavaException;
using engine::interop::Value;

// Sent with verified purchases and accepted gift codes; a refused code carries an empty mode
// instead.
constexpr const char* kAuthorityMode = "DIRECT_GAMECENTER";
constexpr const char* kIllegalState = "java.lang.IllegalStateException";
constexpr const char* kIllegalArgument = "java.lang.IllegalArgumentException";

void Log(const std::string& message) { engine::log::Warning("[OrvaneSdkHost stand-in] " + message); }

// A snapshot call that did not give an answer the host can use.
class SnapshotCallFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Json Progress(const char* stage) { return {{"stage", stage}}; }

}  // namespace

std::string_view HostBootstrapPhaseName(HostBootstrapPhase phase) noexcept {
  switch (phase) {
    case HostBootstrapPhase::Idle: return "Idle";
    case HostBootstrapPhase::Validating: return "Validating";
    case HostBootstrapPhase::ChoosingAccount: return "ChoosingAccount";
    case HostBootstrapPhase::AcceptingTerms: return "AcceptingTerms";
    case HostBootstrapPhase::LoadingCloud: return "LoadingCloud";
    case HostBootstrapPhase::Ready: return "Ready";
    case HostBootstrapPhase::Blocked: return "Blocked";
  }
  return "Unknown";
}

// files_ is built from the folder inside options_, so options_ has to be declared before it.
HostStandIn::HostStandIn(HostStandInOptions options)
    : options_(std::move(options)),
      files_(options_.dataFolder),
      outbox_([this](const std::string& event, const std::string& payload) { DeliverToListener(event, payload); }) {}

// The flag is set and stallWake_ notified before the worker is stopped, because a stalled snapshot
// call may be sleeping on it for its whole time limit. The flag also makes Current false, so
// running work stops at its next check and writes nothing more.
HostStandIn::~HostStandIn() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stallWake_.notify_all();
  worker_.Stop();
}

// ---------------------------------------------------------------- plumbing

void HostStandIn::Post(const std::string& event, const Json& payload) {
  // This only queues, so it may be called with mutex_ held, as RedeemOnWorker does for its
  // refusals. The listener runs later on the outbox's thread, where DeliverToListener takes mutex_
  // itself.
  outbox_.Post(event, engine::WriteCompact(payload));
}

void HostStandIn::PostCloudState(const std::string& state) {
  Post("CloudSyncStateChanged", {{"state", state}});
}

void HostStandIn::DeliverToListener(const std::string& event, const std::string& payloadJson) {
  ObjectRef listener;
  {
    std::lock_guard lock(mutex_);
    // Only the reference is taken under the lock. The listener is called without it, since it may
    // call straight back into methods here that lock mutex_.
    listener = listener_;
  }
  const auto& interop = options_.interop;
  if (!listener || !interop) {
    Log("no listener attached; dropped " + event);
    return;
  }
  interop->CallVoid(listener, "onHostEvent", {event, payloadJson});
}

// Long steps call this again after each wait. If attempt 4 is building a snapshot when SignOut
// raises the number to 5, attempt 4 gets false here and must leave files and state alone.
bool HostStandIn::Current(std::uint64_t attempt) const {
  std::lock_guard lock(mutex_);
  return attempt == attempt_ && !stopping_;
}

// Read, change and write happen under one hold of filesMutex_, because SignOut updates the
// accounts on its caller's thread while the worker may be doing the same. Without it one of two
// changes could be lost. Read and write errors pass to the caller, which decides whether they
// block start-up.
void HostStandIn::UpdateAccounts(const std::function<void(HostAccountsRecord&)>& change) {
  std::lock_guard lock(filesMutex_);
  HostAccountsRecord accounts = files_.ReadAccounts();
  change(accounts);
  files_.WriteAccounts(accounts);
}

void HostStandIn::RequireInitialized(std::string_view method) const {
  std::lock_guard lock(mutex_);
  // The flag is also set by an Initialize whose configuration was refused, so Bootstrap is still
  // allowed then and reports the error as a block.
  if (!initializeCalled_) throw JavaException(kIllegalState, std::string(method) + " before initialize");
}

// Makes one call to the game's snapshot provider and turns every interop failure into
// SnapshotCallFailed. The result holds a string for buildSnapshot and migrateSnapshot, a bool for
// hasPersistableData and nothing for other methods, and callers unpack it with std::get
// accordingly. It must be called without mutex_ held.
Value HostStandIn::CallSnapshot(std::string_view method, const Arguments& arguments) {
  ObjectRef proxy;
  int limitMs = 0;
  bool stalled = false;
  {
    std::unique_lock lock(mutex_);
    proxy = snapshotProxy_;
    // Without a configuration the limit is 0, so a stalled call fails at once.
    limitMs = config_ ? config_->snapshotCallTimeoutMs : 0;
    auto stall = stalledSnapshotCalls_.find(method);
    if (stall != stalledSnapshotCalls_.end()) {
      stalled = true;
      // Each stalled call uses up one count: a count of 2 makes the next two calls of this method
      // time out and lets the third through.
      if (--stall->second == 0) stalledSnapshotCalls_.erase(stall);
    }
    if (stalled) {
      // The answer never comes within the limit: the host gives up and never sees it.
      stallWake_.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return stopping_; });
      // Thrown after the full limit and also when the destructor cut the wait short. The provider
      // is not called in either case.
      throw SnapshotCallFailed(std::string(method) + " timed out after " + std::to_string(limitMs) + " ms");
    }
  }
  const auto& interop = options_.interop;
  if (!proxy || !interop) throw SnapshotCallFailed(std::string(method) + ": no snapshot provider");
  // Counts the call for as long as the provider is running, also when it throws, so that
  // SettledForMainThread can tell it apart from other work. It comes after the stall branch: a
  // stalled call does not wait for the main thread and has to keep counting as busy.
  struct Running {
    HostStandIn& host;
    explicit Running(HostStandIn& h) : host(h) {
      std::lock_guard lock(host.mutex_);
      ++host.snapshotCallsRunning_;
    }
    ~Running() {
      std::lock_guard lock(host.mutex_);
      --host.snapshotCallsRunning_;
    }
  } running(*this);
  try {
    if (method == "buildSnapshot" || method == "migrateSnapshot") {
      std::optional<std::string> text = interop->CallString(proxy, method, arguments);
      // A null text cannot be stored or merged, so it fails the call like an exception from the
      // provider would.
      if (!text) throw SnapshotCallFailed(std::string(method) + " returned null");
      return *text;
    }
    if (method == "hasPersistableData") return interop->CallBool(proxy, method, arguments);
    interop->CallVoid(proxy, method, arguments);
    return std::monostate{};
  } catch (const JavaException& error) {
    throw SnapshotCallFailed(std::string(method) + " threw " + error.JavaClass() + ": " + error.what());
  } catch (const engine::interop::InteropError& error) {
    throw SnapshotCallFailed(std::string(method) + ": " + error.what());
  }
}

// ---------------------------------------------------------------- start-up

// The screens are put in place by the bridge object, on the main thread.
bool HostStandIn::InstallBuiltinUi() { return true; }

// A later call replaces the listener. Events already queued go to the new one, as the listener is
// looked up at delivery.
void HostStandIn::AttachHost(ObjectRef listener) {
  if (!listener) throw JavaException(kIllegalArgument, "attachHost: listener is null");
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

// Bad input ends in one of two ways. Text that is no JSON object throws and leaves the earlier
// state as it was; any other configuration error is kept in initErrorCode_, answered through
// OnInitResult, and turned into a block by each following start-up.
void HostStandIn::Initialize(const ObjectRef& activity, const std::string& configJson) {
  if (!activity) throw JavaException(kIllegalArgument, "initialize: activity is null");
  std::optional<HostStandInConfig> parsed;
  std::string errorCode;
  try {
    parsed = ParseHostStandInConfig(configJson);
  } catch (const HostConfigError& error) {
    // Text that is not even a JSON object is thrown back, as the phone host does.
    if (error.code() == "CONFIG_INVALID") throw JavaException(kIllegalArgument, error.what());
    Log(std::string("configuration refused: ") + error.what());
    errorCode = error.code();
  }
  {
    std::lock_guard lock(mutex_);
    initializeCalled_ = true;
    // Makes any start-up still running from an earlier configuration stale.
    ++attempt_;
    phase_ = HostBootstrapPhase::Idle;
    blockCause_ = BlockCause::None;
    initErrorCode_ = errorCode;
    if (parsed) config_ = std::move(parsed);
    // A refused configuration also clears the one before it, so that products, accounts and limits
    // of the old one are not used by mistake.
    if (!errorCode.empty()) config_.reset();
  }
  worker_.Post([this, errorCode] { Post("OnInitResult", {{"ok", errorCode.empty()}, {"errorCode", errorCode}}); });
}

void HostStandIn::Bootstrap() {
  RequireInitialized("bootstrap");
  worker_.Post([this] { StartAttemptOnWorker(); });
}

void HostStandIn::StartAttemptOnWorker() {
  std::uint64_t attempt = 0;
  {
    std::lock_guard lock(mutex_);
    // Raising and reading the number under one lock gives this run a value of its own. If 3 was
    // current, this run is 4 and everything still carrying 3 drops out.
    attempt = ++attempt_;
  }
  RunAttempt(attempt);
}

// The cause decides what can restart start-up later: Network is lifted by SetNetworkAvailable and
// Script by UnblockStartup, while Init and Files wait for a new call from the game. A stale
// attempt changes nothing and posts nothing, so it cannot overwrite the phase of a newer one.
void HostStandIn::EnterBlocked(BlockCause cause, const std::string& errorCode, std::uint64_t attempt) {
  {
    std::lock_guard lock(mutex_);
    if (attempt != attempt_) return;
    phase_ = HostBootstrapPhase::Blocked;
    blockCause_ = cause;
  }
  Post("BootstrapBlocked", {{"errorCode", errorCode}});
}

// Takes start-up as far as it can go without the player. Blocks are tested in a fixed order, so
// with a refused configuration and no network the configuration's error is the one reported.
void HostStandIn::RunAttempt(std::uint64_t attempt) {
  std::string initError;
  std::optional<std::string> scriptBlock;
  bool online = true;
  {
    std::lock_guard lock(mutex_);
    if (attempt != attempt_) return;
    phase_ = HostBootstrapPhase::Validating;
    blockCause_ = BlockCause::None;
    initError = initErrorCode_;
    scriptBlock = scriptBlockCode_;
    online = online_;
  }
  Post("BootstrapProgress", Progress("config_validating"));
  if (!initError.empty()) return EnterBlocked(BlockCause::Init, initError, attempt);
  if (scriptBlock) return EnterBlocked(BlockCause::Script, *scriptBlock, attempt);
  if (!online) return EnterBlocked(BlockCause::Network, "NETWORK_UNAVAILABLE", attempt);
  Post("BootstrapProgress", Progress("signing_in"));
  HostAccountsRecord accounts;
  try {
    std::lock_guard lock(filesMutex_);
    accounts = files_.ReadAccounts();
  } catch (const std::exception& error) {
    Log(std::string("accounts unreadable: ") + error.what());
    return EnterBlocked(BlockCause::Files, "HOST_DATA_DAMAGED", attempt);
  }
  std::optional<std::string> user;
  {
    std::lock_guard lock(mutex_);
    // An account signed in during this session wins over the remembered one. The remembered one
    // counts only while the configuration still lists it; otherwise the picker opens.
    user = signedIn_;
    if (!user && accounts.lastSignedIn && config_ && config_->FindAccount(*accounts.lastSignedIn)) {
      user = accounts.lastSignedIn;
    }
    // Set before the event below is posted, so that a listener answering it at once finds
    // ChooseAccount ready. The attempt stays current while the player chooses, and SignIn carries
    // on with the same number.
    if (!user) phase_ = HostBootstrapPhase::ChoosingAccount;
  }
  if (!user) {
    Post("BootstrapProgress", Progress("account_selection"));
    return;
  }
  SignIn(*user, attempt);
}

// The choice is written to the accounts file before it takes effect in memory, so a failed write
// blocks start-up with nobody newly signed in. The attempt is checked on both sides of the write
// because mutex_ is not held during it.
void HostStandIn::SignIn(const std::string& userId, std::uint64_t attempt) {
  if (!Current(attempt)) return;
  try {
    UpdateAccounts([&](HostAccountsRecord& accounts) { accounts.lastSignedIn = userId; });
  } catch (const std::exception& error) {
    Log(std::string("sign-in could not be remembered: ") + error.what());
    return EnterBlocked(BlockCause::Files, "HOST_DATA_DAMAGED", attempt);
  }
  {
    std::lock_guard lock(mutex_);
    if (attempt != attempt_) return;
    signedIn_ = userId;
  }
  Post("LoginStateChanged", {{"signedIn", true}, {"userId", userId}});
  ContinueAfterTerms(attempt);
}

void HostStandIn::ContinueAfterTerms(std::uint64_t attempt) {
  std::string user;
  std::string version;
  {
    std::lock_guard lock(mutex_);
    if (attempt != attempt_ || !signedIn_ || !config_) return;
    user = *signedIn_;
    version = config_->termsVersion;
  }
  std::string accepted;
  try {
    HostAccountsRecord accounts;
    {
      std::lock_guard lock(filesMutex_);
      accounts = files_.ReadAccounts();
    }
    auto found = accounts.termsAccepted.find(user);
    if (found != accounts.termsAccepted.end()) accepted = found->second;
  } catch (const std::exception& error) {
    Log(std::string("terms record unreadable: ") + error.what());
    return EnterBlocked(BlockCause::Files, "HOST_DATA_DAMAGED", attempt);
  }
  // Any difference asks again, not just an older version: an account that accepted "3" sees the
  // terms once more when the configuration says "4", and also if it goes back to "2". Start-up
  // then rests until AcceptLegalDocuments continues this attempt.
  if (accepted != version) {
    {
      std::lock_guard lock(mutex_);
      if (attempt != attempt_) return;
      phase_ = HostBootstrapPhase::AcceptingTerms;
    }
    Post("TermsRequired", {{"userId", user}, {"termsVersion", version}});
    Post("BootstrapProgress", Progress("legal_documents"));
    return;
  }
  LoadCloudAndFinish(attempt);
}

void HostStandIn::LoadCloudAndFinish(std::uint64_t attempt) {
  std::string user;
  {
    std::lock_guard lock(mutex_);
    if (attempt != attempt_ || !signedIn_) return;
    phase_ = HostBootstrapPhase::LoadingCloud;
    user = *signedIn_;
  }
  Post("BootstrapProgress", Progress("cloud_loading"));
  switch (LoadCloud(user, attempt)) {
    case LoadOutcome::Stale:
      return;
    case LoadOutcome::NetworkLost:
      return EnterBlocked(BlockCause::Network, "NETWORK_UNAVAILABLE", attempt);
    case LoadOutcome::Merged:
    // An uncertain load still lets the player in, but LoadCloud has left cloudLoadedFor_ empty, so
    // SaveCloud refuses to run. That keeps a stored save that could not be read or merged from
    // being overwritten.
    case LoadOutcome::Uncertain:
      break;
  }
  {
    std::lock_guard lock(mutex_);
    // Loading calls into the game and can take long, and SignOut may have run on another thread in
    // the meantime.
    if (attempt != attempt_ || signedIn_ != user) return;
    phase_ = HostBootstrapPhase::Ready;
  }
  Post("BootstrapReady", {{"userId", user}});
  // Posted after BootstrapReady, so the game has been told whose session it is before rewards from
  // earlier runs arrive.
  RedeliverPendingPurchases(user);
}

// Remote progress wins when the cloud holds any; otherwise the local progress (if any)
// becomes the cloud's. Either way the game is told only after the merge.
HostStandIn::LoadOutcome HostStandIn::LoadCloud(const std::string& userId, std::uint64_t attempt) {
  PostCloudState("LOADING");
  std::optional<std::string> stored;
  bool online = true;
  std::int64_t maxBytes = 0;
  {
    std::lock_guard lock(mutex_);
    online = online_;
    maxBytes = config_ ? config_->cloudSaveMaxBytes : 0;
    // Cleared before anything can fail: from here until the merge succeeds, saves for this account
    // are refused.
    cloudLoadedFor_.reset();
    loadedRemote_.reset();
  }
  if (!online) {
    PostCloudState("ERROR");
    return LoadOutcome::NetworkLost;
  }
  try {
    stored = files_.ReadCloud(userId);
  } catch (const std::exception& error) {
    Log(std::string("cloud save unreadable: ") + error.what());
    PostCloudState("LOAD_UNCERTAIN");
    return LoadOutcome::Uncertain;
  }
  // The snapshot methods need a text, so an account without a save is given as an empty object.
  // loadedRemote_ keeps the difference by staying empty, which ApplyLoadedSnapshotAgain relies on.
  const std::string remote = stored.value_or("{}");
  {
    std::lock_guard lock(mutex_);
    cachedRemote_ = remote;
    loadedRemote_ = stored;
  }
  PostCloudState("MERGING");
  try {
    if (std::get<bool>(CallSnapshot("hasPersistableData", {remote}))) {
      // The stored text passes through migrateSnapshot first, and only its result is applied; the
      // file keeps the unmigrated text until the next save.
      const std::string migrated = std::get<std::string>(CallSnapshot("migrateSnapshot", {remote}));
      (void)CallSnapshot("applySnapshot", {migrated});
    } else {
      const std::string local = std::get<std::string>(CallSnapshot("buildSnapshot", {}));
      // Progress the game itself calls empty is not uploaded, so a fresh install leaves the
      // account without a save.
      if (std::get<bool>(CallSnapshot("hasPersistableData", {local}))) {
        // A snapshot of exactly maxBytes still passes. One that is too large ends in the handler
        // below, as an uncertain load.
        if (static_cast<std::int64_t>(local.size()) > maxBytes) throw SnapshotCallFailed("local snapshot too large");
        // The last check before the write. A player who signed out while buildSnapshot ran must
        // not have progress stored under the old account.
        if (!Current(attempt)) return LoadOutcome::Stale;
        PostCloudState("SAVING");
        files_.WriteCloud(userId, local);
        std::lock_guard lock(mutex_);
        cachedRemote_ = local;
      }
    }
  } catch (const std::exception& error) {
    // A failure in a run that is already stale is not reported, as its cloud state no longer
    // concerns the current session.
    if (!Current(attempt)) return LoadOutcome::Stale;
    Log(std::string("cloud merge failed: ") + error.what());
    PostCloudState("LOAD_UNCERTAIN");
    return LoadOutcome::Uncertain;
  }
  if (!Current(attempt)) return LoadOutcome::Stale;
  {
    std::lock_guard lock(mutex_);
    // The only place that opens the account for saving. SaveCloud and the DIRTY announcement both
    // compare this with signedIn_.
    cloudLoadedFor_ = userId;
    dirty_ = false;
    saveWaiting_ = false;
  }
  PostCloudState("IDLE");
  return LoadOutcome::Merged;
}

void HostStandIn::LoginInteractive() {
  RequireInitialized("loginInteractive");
  worker_.Post([this] {
    {
      std::lock_guard lock(mutex_);
      // Does nothing when someone is signed in or the picker is already open, so repeated taps do
      // not start the choice over. Otherwise the raised number withdraws any start-up still under
      // way.
      if (signedIn_ || phase_ == HostBootstrapPhase::ChoosingAccount) return;
      ++attempt_;
      phase_ = HostBootstrapPhase::ChoosingAccount;
    }
    Post("BootstrapProgress", Progress("account_selection"));
  });
}

// Answers the account picker for the player. The checks run on the caller's thread so that a
// script learns of a wrong moment or an unknown account at once, by std::logic_error; the sign-in
// itself follows on the worker.
void HostStandIn::ChooseAccount(const std::string& userId) {
  std::uint64_t attempt = 0;
  {
    std::lock_guard lock(mutex_);
    if (phase_ != HostBootstrapPhase::ChoosingAccount) throw std::logic_error("the account picker is not showing");
    if (!config_ || !config_->FindAccount(userId)) throw std::logic_error("no account " + userId + " to choose");
    // Ties the choice to the picker it answers. If the attempt changes before the worker gets
    // there, SignIn drops it.
    attempt = attempt_;
  }
  worker_.Post([this, userId, attempt] { SignIn(userId, attempt); });
}

// Outside the terms screen this returns quietly, as the game may call it more than once.
void HostStandIn::AcceptLegalDocuments() {
  RequireInitialized("acceptLegalDocuments");
  std::uint64_t attempt = 0;
  {
    std::lock_guard lock(mutex_);
    if (phase_ != HostBootstrapPhase::AcceptingTerms) return;
    attempt = attempt_;
  }
  worker_.Post([this, attempt] {
    std::string user;
    std::string version;
    {
      std::lock_guard lock(mutex_);
      // Checked again on the worker, since two calls may both have passed the first test. The
      // first moves the phase on to LoadingCloud, and the second then stops here instead of
      // loading twice.
      if (attempt != attempt_ || phase_ != HostBootstrapPhase::AcceptingTerms || !signedIn_ || !config_) return;
      user = *signedIn_;
      version = config_->termsVersion;
    }
    try {
      UpdateAccounts([&](HostAccountsRecord& accounts) { accounts.termsAccepted[user] = version; });
    } catch (const std::exception& error) {
      Log(std::string("terms acceptance could not be remembered: ") + error.what());
      return EnterBlocked(BlockCause::Files, "HOST_DATA_DAMAGED", attempt);
    }
    LoadCloudAndFinish(attempt);
  });
}

// The strict form for scripts: it throws where AcceptLegalDocuments would ignore the call.
void HostStandIn::AcceptTerms() {
  {
    std::lock_guard lock(mutex_);
    if (phase_ != HostBootstrapPhase::AcceptingTerms) throw std::logic_error("the terms screen is not showing");
  }
  AcceptLegalDocuments();
}

// ---------------------------------------------------------------- account

bool HostStandIn::IsSignedIn() const {
  std::lock_guard lock(mutex_);
  return signedIn_.has_value();
}

std::optional<std::string> HostStandIn::GetUserId() const {
  std::lock_guard lock(mutex_);
  return signedIn_;
}

std::optional<std::string> HostStandIn::GetDisplayName() const {
  std::lock_guard lock(mutex_);
  if (!signedIn_ || !config_) return std::nullopt;
  const HostAccount* account = config_->FindAccount(*signedIn_);
  if (account == nullptr) return std::nullopt;
  return account->displayName;
}

// Works on the caller's thread, so IsSignedIn is false as soon as it returns. It answers false
// only when nobody was signed in; a failed file write is logged and still gives true.
bool HostStandIn::SignOut() {
  {
    std::lock_guard lock(mutex_);
    if (!signedIn_) return false;
    signedIn_.reset();
    // Stops a start-up or save of the old account at its next Current check, before it can write.
    ++attempt_;
    phase_ = HostBootstrapPhase::Idle;
    blockCause_ = BlockCause::None;
    cloudLoadedFor_.reset();
    cachedRemote_.reset();
    // An open store dialog goes with its account, so a later decision throws instead of buying for
    // nobody.
    storeDialog_.reset();
    dirty_ = false;
    saveWaiting_ = false;
  }
  // Written before answering: a game that restarts right after sign-out must not find
  // the account signed in again.
  try {
    UpdateAccounts([](HostAccountsRecord& accounts) { accounts.lastSignedIn.reset(); });
  } catch (const std::exception& error) {
    Log(std::string("sign-out could not be remembered: ") + error.what());
  }
  worker_.Post([this] { Post("LoginStateChanged", {{"signedIn", false}, {"userId", ""}}); });
  return true;
}

bool HostStandIn::RestartApplication() { return false; }

void HostStandIn::RequestBootstrapExit(const std::string& reason) {
  worker_.Post([this, reason] { Post("BootstrapExitRequested", {{"reason", reason}}); });
}

std::vector<HostAccount> HostStandIn::Accounts() const {
  std::lock_guard lock(mutex_);
  return config_ ? config_->accounts : std::vector<HostAccount>{};
}

HostBootstrapPhase HostStandIn::Phase() const {
  std::lock_guard lock(mutex_);
  return phase_;
}

// Events a script holds back do not count as work, but delayed ones do. With 3 undelivered and 2
// held, one event is still on its way and the host is not quiet.
bool HostStandIn::Quiet() const { return worker_.Idle() && outbox_.Undelivered() == outbox_.Held(); }

bool HostStandIn::SettledForMainThread() const {
  bool inSnapshotCall = false;
  {
    std::lock_guard lock(mutex_);
    inSnapshotCall = snapshotCallsRunning_ > 0;
  }
  // The worker is not idle while a snapshot call runs, yet that call may be waiting for the very
  // thread that asks here. Demanding an idle worker would leave the two waiting for each other
  // until the time limit.
  return (inSnapshotCall || worker_.Idle()) && outbox_.Undelivered() == outbox_.Held();
}

// ---------------------------------------------------------------- lifecycle

// Nothing the stand-in does waits on the game being in the foreground.
void HostStandIn::OnHostResume() {}
void HostStandIn::OnHostPause() {}

void HostStandIn::OnHostStop() {
  bool save = false;
  {
    std::lock_guard lock(mutex_);
    save = dirty_ || saveWaiting_;
  }
  // Covers unsaved changes as well as saves that failed or had no network. It is posted before the
  // telemetry flush, and this method does not wait for either.
  if (save) worker_.Post([this] { SaveCloud("host_stop"); });
  worker_.Post([this] { FlushTelemetryOnWorker(); });
}

void HostStandIn::OnHostDestroy() { OnHostStop(); }

// ---------------------------------------------------------------- cloud

void HostStandIn::SetSnapshotProvider(ObjectRef proxy) {
  if (!proxy) throw JavaException(kIllegalArgument, "setSnapshotProvider: provider is null");
  std::lock_guard lock(mutex_);
  snapshotProxy_ = std::move(proxy);
}

// Notes that the game has progress to save; it starts no save itself. The change is remembered
// even before a cloud load, but DIRTY is announced only for an account whose save is loaded.
void HostStandIn::MarkCloudDirty(const std::string& reason) {
  if (reason.empty()) throw JavaException(kIllegalArgument, "markCloudDirty: reason is empty");
  bool announce = false;
  {
    std::lock_guard lock(mutex_);
    ++dirtySerial_;
    dirty_ = true;
    // The first test is needed because two empty optionals compare equal, which would announce
    // DIRTY with nobody signed in.
    announce = cloudLoadedFor_ && cloudLoadedFor_ == signedIn_;
  }
  if (announce) worker_.Post([this] { PostCloudState("DIRTY"); });
}

void HostStandIn::SaveCloudNow(const std::string& reason) {
  if (reason.empty()) throw JavaException(kIllegalArgument, "saveCloudNow: reason is empty");
  worker_.Post([this, reason] { SaveCloud(reason); });
}

// Builds the game's snapshot and stores it for the signed-in account, on the worker. The account,
// attempt and dirty serial are noted first, because mutex_ is released while the game builds and
// all of them can change by then.
void HostStandIn::SaveCloud(const std::string& reason) {
  std::string user;
  std::uint64_t attempt = 0;
  std::uint64_t serial = 0;
  std::int64_t maxBytes = 0;
  bool offline = false;
  {
    std::lock_guard lock(mutex_);
    // Without a merged load the game may hold less progress than the cloud, and saving would
    // replace the better copy.
    if (!signedIn_ || cloudLoadedFor_ != signedIn_) {
      Log("save (" + reason + ") refused: the account's cloud save is not loaded");
      return;
    }
    user = *signedIn_;
    attempt = attempt_;
    serial = dirtySerial_;
    maxBytes = config_ ? config_->cloudSaveMaxBytes : 0;
    offline = !online_;
    // A save that cannot go out now is kept and sent when the network returns.
    if (offline) saveWaiting_ = true;
  }
  if (offline) {
    PostCloudState("ERROR");
    return;
  }
  PostCloudState("SAVING");
  try {
    // The text is then read as a JSON object purely to have broken output rejected before it
    // replaces a good save.
    const std::string snapshot = std::get<std::string>(CallSnapshot("buildSnapshot", {}));
    (void)engine::ReadObject(snapshot);
    if (static_cast<std::int64_t>(snapshot.size()) > maxBytes) {
      throw std::runtime_error("snapshot of " + std::to_string(snapshot.size()) + " bytes is above " +
                               std::to_string(maxBytes));
    }
    // The account may have signed out during the build. The snapshot is then dropped without an
    // error.
    if (!Current(attempt)) return;
    files_.WriteCloud(user, snapshot);
    std::lock_guard lock(mutex_);
    cachedRemote_ = snapshot;
    saveWaiting_ = false;
    // A change marked while the snapshot was being built may be missing from it. If the serial was
    // 7 at the start and is 8 now, the save still counts but the game stays dirty and the state
    // ends as DIRTY.
    dirty_ = dirtySerial_ != serial;
  } catch (const std::exception& error) {
    Log("save (" + reason + ") failed: " + error.what());
    {
      std::lock_guard lock(mutex_);
      // Keeps the save due, so that OnHostStop or the network's return tries it again.
      saveWaiting_ = true;
    }
    PostCloudState("ERROR");
    return;
  }
  bool dirty = false;
  {
    std::lock_guard lock(mutex_);
    dirty = dirty_;
  }
  PostCloudState(dirty ? "DIRTY" : "IDLE");
}

std::optional<std::string> HostStandIn::GetCachedRemoteSnapshot() const {
  std::lock_guard lock(mutex_);
  return cachedRemote_;
}

void HostStandIn::SetNetworkAvailable(bool available) {
  {
    std::lock_guard lock(mutex_);
    // A repeated value is ignored, so a second report of a working network does not trigger
    // another save or start-up.
    if (online_ == available) return;
    online_ = available;
  }
  // The flag has changed already; what follows from it is decided on the worker from the phase
  // found there. A loss shows as ERROR only after start-up, while a return restarts a start-up
  // blocked by the network, sends a waiting save, or reports IDLE.
  worker_.Post([this, available] {
    HostBootstrapPhase phase;
    BlockCause cause;
    bool pendingSave = false;
    {
      std::lock_guard lock(mutex_);
      phase = phase_;
      cause = blockCause_;
      pendingSave = dirty_ || saveWaiting_;
    }
    if (!available) {
      if (phase == HostBootstrapPhase::Ready) PostCloudState("ERROR");
      return;
    }
    if (phase == HostBootstrapPhase::Blocked && cause == BlockCause::Network) return StartAttemptOnWorker();
    if (phase != HostBootstrapPhase::Ready) return;
    if (pendingSave) return SaveCloud("network_restored");
    PostCloudState("IDLE");
  });
}

// Imitates a cloud answer that arrives late. It uses the text found by the load, which SaveCloud
// does not update, so the game may be handed a snapshot older than its present progress.
void HostStandIn::ApplyLoadedSnapshotAgain() {
  std::string snapshot;
  {
    std::lock_guard lock(mutex_);
    if (phase_ != HostBootstrapPhase::Ready) throw std::logic_error("start-up is not over");
    if (!loadedRemote_) throw std::logic_error("the cloud load found no stored snapshot");
    snapshot = *loadedRemote_;
  }
  worker_.Post([this, snapshot] {
    try {
      const std::string migrated = std::get<std::string>(CallSnapshot("migrateSnapshot", {snapshot}));
      (void)CallSnapshot("applySnapshot", {migrated});
    } catch (const std::exception& error) {
      Log(std::string("late snapshot apply failed: ") + error.what());
    }
  });
}

// ---------------------------------------------------------------- purchases

bool HostStandIn::CanUsePayments() const {
  std::lock_guard lock(mutex_);
  // Buying needs a finished start-up, a network and at least one configured product; StartPurchase
  // tests the state again because it can change before the worker runs.
  return signedIn_ && phase_ == HostBootstrapPhase::Ready && online_ && config_ && !config_->products.empty();
}

std::optional<std::string> HostStandIn::GetLocalizedProductPrice(const std::string& productId) const {
  std::lock_guard lock(mutex_);
  if (!config_) return std::nullopt;
  const HostProduct* product = config_->FindProduct(productId);
  if (product == nullptr) return std::nullopt;
  return product->price;
}

// Opens the store dialog or refuses with the first reason that applies, so an unknown product is
// reported as such even without a network. The purchase then waits for DecideStorePurchase.
void HostStandIn::StartPurchase(const std::string& productId) {
  RequireInitialized("startPurchase");
  worker_.Post([this, productId] {
    std::string refusal;
    {
      std::lock_guard lock(mutex_);
      if (!signedIn_ || phase_ != HostBootstrapPhase::Ready) {
        refusal = "NOT_SIGNED_IN";
      } else if (!config_ || config_->FindProduct(productId) == nullptr) {
        refusal = "PRODUCT_UNKNOWN";
      } else if (!online_) {
        refusal = "NETWORK_UNAVAILABLE";
      } else if (storeDialog_) {
        refusal = "PURCHASE_IN_PROGRESS";
      } else {
        // The buyer is fixed when the dialog opens. If a script switches accounts before the
        // decision, the purchase still belongs to this one.
        storeDialog_ = StoreDialog{productId, *signedIn_};
      }
    }
    if (!refusal.empty()) {
      Post("PurchaseStartFailed", {{"productId", productId}, {"errorCode", refusal}});
      return;
    }
    Post("PurchaseStarted", {{"productId", productId}});
    Post("PaymentUiStateChanged", {{"visible", true}});
  });
}

bool HostStandIn::StoreDialogOpen() const {
  std::lock_guard lock(mutex_);
  return storeDialog_.has_value();
}

std::optional<std::string> HostStandIn::StoreDialogProduct() const {
  std::lock_guard lock(mutex_);
  if (!storeDialog_) return std::nullopt;
  return storeDialog_->productId;
}

void HostStandIn::DecideStorePurchase(HostStoreDecision decision) {
  StoreDialog dialog;
  {
    std::lock_guard lock(mutex_);
    if (!storeDialog_) throw std::logic_error("the store dialog is not showing");
    // Copied and cleared under one lock, so each dialog is decided once: a second decision throws,
    // and a new purchase may start right away.
    dialog = *storeDialog_;
    storeDialog_.reset();
  }
  worker_.Post([this, dialog, decision] { CompleteStorePurchase(dialog, decision); });
}

// Cancelled, pending and failed purchases end here with PurchaseFinished and no transaction key.
// An approved one ends with PurchaseVerified instead, and its PurchaseFinished follows only when
// the game calls FinishPurchase.
void HostStandIn::CompleteStorePurchase(const StoreDialog& dialog, HostStoreDecision decision) {
  Post("PaymentUiStateChanged", {{"visible", false}});
  auto finished = [&](const char* state) {
    Post("PurchaseFinished", {{"transactionKey", ""}, {"productId", dialog.productId}, {"finalizationState", state}});
  };
  switch (decision) {
    case HostStoreDecision::Cancel:
      Post("PurchaseCanceled", {{"productId", dialog.productId}});
      return finished("CANCELED");
    case HostStoreDecision::Pend:
      // Nothing is recorded for a pending payment, so the next start-up has nothing to deliver for
      // it.
      Post("PurchasePending", {{"productId", dialog.productId}});
      return finished("PAYMENT_PENDING");
    case HostStoreDecision::Fail:
      Post("PurchaseStartFailed", {{"productId", dialog.productId}, {"errorCode", "STORE_DECLINED"}});
      return finished("FAILED");
    case HostStoreDecision::Approve:
      break;
  }
  std::string reward;
  {
    std::lock_guard lock(mutex_);
    const HostProduct* product = config_ ? config_->FindProduct(dialog.productId) : nullptr;
    // The reward is copied into the record, so a later delivery gives what was bought even if the
    // configuration has changed since. A product no longer configured gives an empty object.
    reward = product != nullptr ? product->rewardJson : "{}";
  }
  HostPendingPurchase purchase{"orsdk-txn-" + engine::NewGuidHex(), dialog.userId, dialog.productId, reward};
  try {
    // Stored before the game hears of it: if the program ends in between, the next start-up finds
    // the purchase and delivers it. The purchase record is read and written only by worker tasks
    // here, so this change takes no lock.
    HostPurchasesRecord record = files_.ReadPurchases();
    record.pending.push_back(purchase);
    files_.WritePurchases(record);
  } catch (const std::exception& error) {
    Log(std::string("purchase could not be recorded: ") + error.what());
    Post("PurchaseStartFailed", {{"productId", dialog.productId}, {"errorCode", "HOST_STORAGE"}});
    return finished("FAILED");
  }
  PostVerified(purchase, "purchase");
}

void HostStandIn::PostVerified(const HostPendingPurchase& purchase, const char* source) {
  Post("PurchaseVerified", {{"transactionKey", purchase.transactionKey},
                            {"productId", purchase.productId},
                            {"authorityMode", kAuthorityMode},
                            {"rewardJson", purchase.rewardJson},
                            {"source", source}});
}

// Sends every unfinished purchase of this account again, with the source "recovery" and its
// original transaction key, by which the game can recognise one it has already rewarded. Each
// stays pending until the game finishes it, so it comes back at every start-up until then.
void HostStandIn::RedeliverPendingPurchases(const std::string& userId) {
  HostPurchasesRecord record;
  try {
    record = files_.ReadPurchases();
  } catch (const std::exception& error) {
    Log(std::string("pending purchases unreadable: ") + error.what());
    return;
  }
  for (const HostPendingPurchase& purchase : record.pending) {
    // Purchases of other accounts stay in the record and wait for their owner to sign in.
    if (purchase.userId != userId) continue;
    PostVerified(purchase, "recovery");
  }
}

void HostStandIn::FinishPurchase(const std::string& transactionKey, bool localHandled) {
  RequireInitialized("finishPurchase");
  worker_.Post([this, transactionKey, localHandled] { FinishOnWorker(transactionKey, localHandled); });
}

// Closes a purchase once the game says it has given the reward. A key finished before is answered
// FINALIZED again, so a repeated call does no harm, and a key in neither list gives
// UNKNOWN_TRANSACTION.
void HostStandIn::FinishOnWorker(const std::string& transactionKey, bool localHandled) {
  auto finished = [&](const std::string& productId, const char* state) {
    Post("PurchaseFinished",
         {{"transactionKey", transactionKey}, {"productId", productId}, {"finalizationState", state}});
  };
  try {
    HostPurchasesRecord record = files_.ReadPurchases();
    auto pending = std::find_if(record.pending.begin(), record.pending.end(),
                                [&](const HostPendingPurchase& p) { return p.transactionKey == transactionKey; });
    if (pending == record.pending.end()) {
      const bool done = std::find(record.finished.begin(), record.finished.end(), transactionKey) != record.finished.end();
      return finished("", done ? "FINALIZED" : "UNKNOWN_TRANSACTION");
    }
    // Copied because erasing the entry below invalidates the iterator.
    const std::string productId = pending->productId;
    // The game has not handled the reward, so the record is left as it is and the purchase is
    // delivered again at a later start-up.
    if (!localHandled) return finished(productId, "FINALIZATION_PENDING");
    record.pending.erase(pending);
    record.finished.push_back(transactionKey);
    // Written before FINALIZED is posted. If the write throws, the game hears
    // FINALIZATION_PENDING, which matches the file still listing the purchase.
    files_.WritePurchases(record);
    finished(productId, "FINALIZED");
  } catch (const std::exception& error) {
    Log(std::string("purchase could not be finished: ") + error.what());
    finished("", "FINALIZATION_PENDING");
  }
}

// ---------------------------------------------------------------- gift codes

void HostStandIn::RedeemCode(const std::string& code) {
  RequireInitialized("redeemCode");
  worker_.Post([this, code] { RedeemOnWorker(code); });
}

// Checks a code from the general to the particular: session, network, existence, expiry, total
// uses, then uses by this account. Every path posts exactly one RedeemResult.
void HostStandIn::RedeemOnWorker(const std::string& code) {
  auto refuse = [&](const char* errorCode, const char* message) {
    Post("RedeemResult", {{"ok", false},
                          {"transactionKey", ""},
                          {"authorityMode", ""},
                          {"rewardJson", "{}"},
                          {"errorCode", errorCode},
                          {"message", message}});
  };
  std::string user;
  std::optional<HostGiftCode> gift;
  {
    std::lock_guard lock(mutex_);
    if (!signedIn_ || phase_ != HostBootstrapPhase::Ready) {
      return refuse("SDK_NOT_READY", "Sign in to redeem a gift code.");
    }
    if (!online_) return refuse("NETWORK_ERROR", "The gift code service cannot be reached.");
    user = *signedIn_;
    // Copied, as the pointer leads into config_ and may be used only while mutex_ is held.
    if (const HostGiftCode* found = config_ ? config_->FindGiftCode(code) : nullptr) gift = *found;
  }
  // The refusals speak the codes the game reads; a code the server refuses carries its
  // reason in the message, as the game's message rules expect.
  if (!gift) return refuse("REDEEM_INVALID_CODE", "This gift code does not exist.");
  // The expiry moment itself already counts as expired, and a code without one does not expire.
  if (gift->expiresAtMs && UnixMillisNow() >= *gift->expiresAtMs) {
    return refuse("SERVER_REJECTED", "This gift code has expired.");
  }
  try {
    HostRedeemRecord record = files_.ReadRedeem();
    HostRedeemUses& uses = record[gift->code];
    // With maxUses 100 and usesPerAccount 1, a total of 100 refuses everybody. At a total of 40,
    // an account that has used the code once is refused by the next test, while a new account
    // brings the total to 41. Refusals return before the write, so they leave the file unchanged.
    if (uses.total >= gift->maxUses) return refuse("SERVER_REJECTED", "Gift code usage limit reached.");
    if (uses.byAccount[user] >= gift->usesPerAccount) {
      return refuse("SERVER_REJECTED", "You have already used this gift code on this account.");
    }
    ++uses.total;
    ++uses.byAccount[user];
    // The use is stored before the reward is announced, so a failed write costs the player nothing
    // and gives nothing.
    files_.WriteRedeem(record);
  } catch (const std::exception& error) {
    Log(std::string("redemption could not be recorded: ") + error.what());
    return refuse("ACTIVITY_UNAVAILABLE", "Gift codes cannot be redeemed right now.");
  }
  Post("RedeemResult", {{"ok", true},
                        {"transactionKey", "orsdk-redeem-" + engine::NewGuidHex()},
                        {"authorityMode", kAuthorityMode},
                        {"rewardJson", gift->rewardJson},
                        {"errorCode", ""},
                        {"message", ""}});
}

// ---------------------------------------------------------------- telemetry

void HostStandIn::TrackEvent(const std::string& name, const std::string& propertiesJson) {
  // Name and properties are checked before the telemetry switch is read, so a malformed event
  // throws even when telemetry is off.
  if (name.find_first_not_of(" \t\r\n") == std::string::npos) {
    throw JavaException(kIllegalArgument, "trackEvent: name is blank");
  }
  Json properties;
  try {
    properties = engine::ReadObject(propertiesJson);
  } catch (const engine::JsonError& error) {
    throw JavaException(kIllegalArgument, std::string("trackEvent: properties: ") + error.what());
  }
  std::lock_guard lock(mutex_);
  if (!config_ || !config_->telemetryEnabled) return;
  Json line = {{"name", name}, {"properties", std::move(properties)}};
  line["userId"] = signedIn_ ? Json(*signedIn_) : Json(nullptr);
  // Kept in memory as one finished line; nothing reaches the file until a flush. The user is the
  // one signed in now, not at the time of the flush.
  telemetryBuffer_.push_back(engine::WriteCompact(line));
}

void HostStandIn::FlushTelemetry() {
  worker_.Post([this] { FlushTelemetryOnWorker(); });
}

void HostStandIn::FlushTelemetryOnWorker() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole buffer in one swap lets TrackEvent go on adding lines while the file is
    // written without the lock.
    lines.swap(telemetryBuffer_);
  }
  if (lines.empty()) return;
  try {
    files_.AppendTelemetry(lines);
  } catch (const std::exception& error) {
    Log(std::string("telemetry could not be written: ") + error.what());
    {
      std::lock_guard lock(mutex_);
      // The unwritten lines go back in front to keep the order: if a and b fail while c comes in,
      // the buffer becomes a, b, c.
      telemetryBuffer_.insert(telemetryBuffer_.begin(), lines.begin(), lines.end());
    }
    Post("TelemetryStateChanged", {{"state", "FAILED"}, {"count", lines.size()}});
    return;
  }
  Post("TelemetryStateChanged", {{"state", "FLUSHED"}, {"count", lines.size()}});
}

// ---------------------------------------------------------------- faults

void HostStandIn::FailNextCalls(std::string method, std::string message, int times) {
  std::lock_guard lock(mutex_);
  if (times <= 0) {
    scriptedFailures_.erase(method);
    return;
  }
  scriptedFailures_[std::move(method)] = {std::move(message), times};
}

void HostStandIn::ThrowIfScriptedFailure(std::string_view method) {
  std::string message;
  {
    std::lock_guard lock(mutex_);
    auto found = scriptedFailures_.find(method);
    if (found == scriptedFailures_.end()) return;
    // Copied first, since the last use erases the entry that holds the text.
    message = found->second.first;
    if (--found->second.second == 0) scriptedFailures_.erase(found);
  }
  throw JavaException(kIllegalState, message);
}

void HostStandIn::StallNextSnapshotCall(std::string method) {
  std::lock_guard lock(mutex_);
  // Adds to what is already waiting, so calling this twice stalls the next two calls of the
  // method.
  ++stalledSnapshotCalls_[std::move(method)];
}

// Imitates the account changing under a running game: the phase and attempt stay as they are, and
// no cloud load is started.
void HostStandIn::SwitchSignedInUser(const std::string& userId) {
  {
    std::lock_guard lock(mutex_);
    if (!config_ || !config_->FindAccount(userId)) throw std::logic_error("no account " + userId + " to switch to");
  }
  worker_.Post([this, userId] {
    {
      std::lock_guard lock(mutex_);
      signedIn_ = userId;
      // The new account's save has not been merged, so saves are refused from now on. Otherwise
      // the old account's progress would be written over it.
      cloudLoadedFor_.reset();
      cachedRemote_.reset();
    }
    try {
      UpdateAccounts([&](HostAccountsRecord& accounts) { accounts.lastSignedIn = userId; });
    } catch (const std::exception& error) {
      Log(std::string("account switch could not be remembered: ") + error.what());
    }
    Post("LoginStateChanged", {{"signedIn", true}, {"userId", userId}});
  });
}

// The code stays in force for every later start-up until UnblockStartup. One that is running or
// finished is blocked at once, while an idle host meets the code when it next starts, and one
// already blocked keeps its present cause.
void HostStandIn::BlockStartup(std::string errorCode) {
  {
    std::lock_guard lock(mutex_);
    scriptBlockCode_ = errorCode;
  }
  worker_.Post([this, errorCode] {
    std::uint64_t attempt = 0;
    {
      std::lock_guard lock(mutex_);
      if (phase_ == HostBootstrapPhase::Idle || phase_ == HostBootstrapPhase::Blocked) return;
      // The running start-up turns stale, and EnterBlocked accepts only the current number, so the
      // new one is passed on.
      attempt = ++attempt_;
    }
    EnterBlocked(BlockCause::Script, errorCode, attempt);
  });
}

void HostStandIn::UnblockStartup() {
  {
    std::lock_guard lock(mutex_);
    scriptBlockCode_.reset();
  }
  worker_.Post([this] {
    {
      std::lock_guard lock(mutex_);
      // Start-up restarts only if this script stopped it. A block with another cause stays, and so
      // does a host that was never started.
      if (phase_ != HostBootstrapPhase::Blocked || blockCause_ != BlockCause::Script) return;
    }
    StartAttemptOnWorker();
  });
}

}  // namespace platform::host
