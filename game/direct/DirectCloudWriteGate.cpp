/*
 * Records save reasons in the store and passes them to the host actions while the gate is open.
 * Host events set the flags, and those that may open the gate end in RecomputeAndFlush, which runs
 * SubmitPending; a request records first and then takes the same path. The submitting flag keeps a
 * host action that calls back into the gate from starting a second flush, and the generation
 * number drops calls from other attempts. BeginAttempt has to come first, since nothing is
 * accepted without an account.
 */
#include "game/direct/DirectCloudWriteGate.h"

#include "game/direct/DirectCloudSaveError.h"

namespace game {
namespace {

using Kind = DirectCloudSaveError::Kind;

std::string JoinReasons(const DirectCloudPendingStore::Pending& pending) {
  std::string joined;
  for (const auto& [reason, revision] : pending) {
    if (!joined.empty()) joined += ',';
    joined += reason;
  }
  return joined;
}

// Clears the submission mark however the submission ends.
class SubmissionMark {
 public:
  explicit SubmissionMark(bool& submitting) : submitting_(submitting) { submitting_ = true; }
  ~SubmissionMark() { submitting_ = false; }
  SubmissionMark(const SubmissionMark&) = delete;
  SubmissionMark& operator=(const SubmissionMark&) = delete;

 private:
  bool& submitting_;
};

}  // namespace

DirectCloudWriteGate::DirectCloudWriteGate(DirectCloudPendingStore store, HostReasonAction markDirty,
                                           HostReasonAction saveNow, HostAction hostStop)
    : store(std::move(store)),
      markDirty(std::move(markDirty)),
      saveNow(std::move(saveNow)),
      hostStop(std::move(hostStop)),
      threadId(std::this_thread::get_id()) {}

std::string_view DirectCloudWriteGate::MapBusinessReason(std::string_view reason) noexcept {
  if (reason == "payment") return "payment";
  if (reason == "redeem") return "redeem";
  if (reason == "level_completed") return "level_complete";
  if (reason.find("reward") != std::string_view::npos) return "claim";
  return "resource_change";
}

void DirectCloudWriteGate::RequireCreatingThread() const {
  if (std::this_thread::get_id() != threadId) {
    throw DirectCloudSaveError(Kind::InvalidOperation, "CLOUD_MAIN_THREAD_REQUIRED");
  }
}

bool DirectCloudWriteGate::Open() const noexcept { return account && ready && merged && !failed && !suspended; }

void DirectCloudWriteGate::Latch() noexcept {
  merged = false;
  failed = true;
}

// The account test matters after a failed BeginAttempt: the old generation number is still in
// place then, and its calls would otherwise go on to dereference an empty account.
bool DirectCloudWriteGate::Accept(std::int64_t forGeneration) const {
  RequireCreatingThread();
  return account.has_value() && forGeneration == generation;
}

bool DirectCloudWriteGate::IsOpen() const {
  RequireCreatingThread();
  return Open();
}

bool DirectCloudWriteGate::FailureLatched() const {
  RequireCreatingThread();
  return failed;
}

void DirectCloudWriteGate::BeginAttempt(const std::string& newAccount, std::int64_t newGeneration) {
  RequireCreatingThread();
  // Rebinding during a submission is refused because SubmitPending uses the account again after
  // the host calls. The generation starts at 0, so the first attempt needs at least 1.
  if (submitting || newGeneration <= generation) {
    throw DirectCloudSaveError(Kind::InvalidOperation, "CLOUD_ATTEMPT_ORDER",
                               "generation " + std::to_string(newGeneration) + " after " + std::to_string(generation));
  }
  // The gate is closed and marked failed before the read, so a throw from the store leaves it that
  // way. The generation is still the old one at that point, so the same new number can be tried
  // again.
  account.reset();
  ready = false;
  mergeSeen = false;
  merged = false;
  failed = true;
  (void)store.Read(newAccount);
  account = newAccount;
  generation = newGeneration;
  failed = false;
  suspended = false;
}

void DirectCloudWriteGate::OnReady(std::int64_t forGeneration) {
  RequireCreatingThread();
  if (!Accept(forGeneration)) return;
  ready = true;
  RecomputeAndFlush();
}

void DirectCloudWriteGate::OnCloudState(std::string_view state, std::int64_t forGeneration) {
  RequireCreatingThread();
  if (!Accept(forGeneration)) return;
  if (state == "ERROR" || state == "LOAD_UNCERTAIN") {
    Latch();
  } else if (state == "MERGING") {
    if (!failed) mergeSeen = true;
  } else if (state == "IDLE" || state == "DIRTY") {
    // IDLE or DIRTY counts only after a MERGING in this attempt: IDLE alone leaves the gate
    // closed, while MERGING then IDLE lets it open once the host is ready. A later LOADING or
    // SAVING does not take the merge back.
    if (mergeSeen && !failed) merged = true;
  } else if (state != "LOADING" && state != "SAVING") {
    Latch();
    throw DirectCloudSaveError(Kind::InvalidData, "CLOUD_STATE_UNKNOWN", std::string(state));
  }
  RecomputeAndFlush();
}

void DirectCloudWriteGate::RequestBusinessSave(std::string_view reason, std::int64_t forGeneration) {
  RequireCreatingThread();
  if (!Accept(forGeneration)) return;
  try {
    (void)store.Record(*account, reason);
    RecomputeAndFlush();
  } catch (...) {
    Latch();
    throw;
  }
}

void DirectCloudWriteGate::RequestMarkDirty(std::string_view reason, std::int64_t forGeneration) {
  RequestBusinessSave(reason, forGeneration);
}

void DirectCloudWriteGate::OnHostStop(std::int64_t forGeneration) {
  RequireCreatingThread();
  if (!Accept(forGeneration)) return;
  try {
    const std::int64_t revision = store.Record(*account, "host_stop");
    if (Open() && !submitting) {
      {
        const SubmissionMark mark(submitting);
        if (hostStop) hostStop();
        if (Open()) store.AcknowledgeSubmitted(*account, {{"host_stop", revision}});
      }
      // The inner block has ended the mark by now; with submitting still true, this flush of the
      // other queued reasons would return at once.
      RecomputeAndFlush();
    }
  } catch (...) {
    Latch();
    throw;
  }
}

void DirectCloudWriteGate::Suspend() {
  RequireCreatingThread();
  // This sets failed, not suspended, so ResumeWrites cannot reopen the gate afterwards; it only
  // undoes PauseWrites.
  Latch();
}

void DirectCloudWriteGate::PauseWrites() {
  RequireCreatingThread();
  suspended = true;
}

void DirectCloudWriteGate::ResumeWrites() {
  RequireCreatingThread();
  suspended = false;
  RecomputeAndFlush();
}

void DirectCloudWriteGate::RecomputeAndFlush() {
  if (!Open() || submitting) return;
  try {
    const SubmissionMark mark(submitting);
    SubmitPending();
  } catch (...) {
    Latch();
    throw;
  }
}

// Reasons recorded while the host calls run are sent in the next pass.
void DirectCloudWriteGate::SubmitPending() {
  while (Open()) {
    const DirectCloudPendingStore::Pending pending = store.Read(*account);
    if (pending.empty()) return;
    const std::string reasons = JoinReasons(pending);
    if (markDirty) markDirty(reasons);
    // A host action may close the gate from inside its own call, for example by reporting ERROR.
    // Returning before the acknowledgement then keeps the whole batch queued.
    if (!Open()) return;
    if (saveNow) saveNow(reasons);
    if (!Open()) return;
    // Hands back the batch as it was read before the host calls, so a reason first recorded during
    // them is not acknowledged unsent.
    store.AcknowledgeSubmitted(*account, pending);
  }
}

}  // namespace game
