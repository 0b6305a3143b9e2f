/*
 * Carries a gift-code result from the host into the player's save by way of a receipt on disk, so
 * that a later pass can finish what was cut short. The live path and the recovery path share
 * CommitReceipt, and both rewrite the receipt as committed after it has returned. The transaction
 * key ties the records together: it names the receipt file, goes with the credit and is looked up
 * in the save's directRedeems. The object's one member is its Context, so progress lives on disk
 * and in CoreData rather than here.
 */
#include "game/direct/DirectRedeemReceipts.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "engine/core/CrashPoints.h"
#include "engine/core/WallClock.h"
#include "engine/crypto/Hash.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/RegularFile.h"
#include "engine/storage/StorageError.h"
#include "game/direct/DirectErrors.h"
#include "game/player/save/CoreData.h"

namespace game {
namespace {

std::int64_t NowUnixMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(engine::WallClock::Now().time_since_epoch()).count();
}

// The loop ends at the first listing error and the check after it turns that into a StorageError,
// so a partial list is never returned. Sorting gives recovery the same order on each run, whatever
// order the file system lists in.
std::vector<std::filesystem::path> ReceiptFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  if (error) throw engine::StorageError("cannot list redeem receipts", folder, error.value());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

engine::Json DirectRedeemReceipt::ToJson() const {
  engine::Json json = engine::Json::object();
  json["transactionKey"] = transactionKey;
  json["rewardJson"] = rewardJson;
  json["owner"] = owner;
  json["sessionGeneration"] = sessionGeneration;
  json["receivedAt"] = receivedAt;
  json["status"] = status;
  return json;
}

DirectRedeemReceipt DirectRedeemReceipt::FromJson(const engine::Json& json) {
  DirectRedeemReceipt receipt;
  receipt.transactionKey = engine::RequireString(json, "transactionKey");
  receipt.rewardJson = engine::RequireString(json, "rewardJson");
  receipt.owner = engine::RequireString(json, "owner");
  receipt.sessionGeneration = engine::RequireInt(json, "sessionGeneration");
  receipt.receivedAt = engine::RequireInt(json, "receivedAt");
  // Any string is accepted as a status. Recovery treats everything other than "committed" as still
  // to be credited.
  receipt.status = engine::RequireString(json, "status");
  return receipt;
}

DirectRedeemReceipts::DirectRedeemReceipts(Context context) : context(std::move(context)) {}

CoreData& DirectRedeemReceipts::Data() const {
  // Looked up on each call, so with a null context.data the credit goes to the instance current at
  // that moment, not to the one present at construction.
  CoreData* data = context.data != nullptr ? context.data : CoreData::instance;
  if (data == nullptr) throw std::logic_error("redeem receipts need the player's CoreData, and there is none");
  return *data;
}

void DirectRedeemReceipts::Stage(std::string_view stage, Sequence sequence) const {
  // The observer runs before the crash point, so when it throws, the crash point of that stage is
  // not reached.
  if (context.stageObserver) context.stageObserver(stage);
  if (engine::CrashPointsWatched()) {
    engine::CrashPoint(std::string(sequence == Sequence::Recovery ? "redeem-recovery:" : "redeem:") + std::string(stage));
  }
}

void DirectRedeemReceipts::Diagnostic(std::string_view reason) const {
  if (context.diagnostic) context.diagnostic("redeem", reason);
}

std::filesystem::path DirectRedeemReceipts::ReceiptPath(std::string_view transactionKey) const {
  // Hashing gives a name of fixed length whatever characters the key holds. The same key maps to
  // the same file, so a repeated transaction replaces its receipt instead of adding a second one.
  std::string name = engine::ToHex(engine::Sha256(transactionKey));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return context.dataFolder / FolderName / (name + ".json");
}

void DirectRedeemReceipts::WriteReceipt(const std::filesystem::path& path, const DirectRedeemReceipt& receipt) const {
  engine::DataFolder::EnsureWritableFolder(path.parent_path());
  (void)engine::AtomicFile::Replace(path, engine::WriteCompact(receipt.ToJson()));
}

GiftCodeRedeemOutcome DirectRedeemReceipts::CommitReceipt(const DirectRedeemReceipt& receipt) const {
  if (receipt.owner != context.account) throw DirectDataError("RECEIPT_ACCOUNT");
  const DirectRewardProtocol::RewardMap rewards = DirectRewardProtocol::Redeem(receipt.rewardJson, context.warning);
  CoreData& data = Data();
  // A key already in the save is not recorded again. If a crash falls between this step and the
  // commit, the key is still absent from directRedeems, so recovery calls recordCredit a second
  // time with the same key.
  if (context.recordCredit && !data.directRedeems.contains(receipt.transactionKey)) {
    context.recordCredit(DirectCredit{true, receipt.transactionKey, rewards});
  }
  data.CommitDirectReward(receipt.transactionKey, true, rewards);

  GiftCodeRedeemOutcome outcome;
  outcome.IsSuccess = true;
  for (const auto& [id, amount] : rewards) outcome.Rewards.push_back(GiftCodeRewardItem{id, amount});
  if (context.rewardSummary) outcome.Message = context.rewardSummary(outcome.Rewards);
  // The reward has been committed by now, so a display error must not escape: it would skip
  // requestSave and leave the receipt marked "received".
  try {
    if (context.refreshDisplay) context.refreshDisplay();
  } catch (const std::exception&) {
    Diagnostic("ui_refresh_failed");
  }
  if (context.requestSave) context.requestSave("redeem");
  return outcome;
}

GiftCodeRedeemOutcome DirectRedeemReceipts::CreditRedeemResult(std::string_view transactionKey,
                                                               std::string_view rewardJson,
                                                               std::int64_t sessionGeneration) const {
  DirectRedeemReceipt receipt;
  receipt.transactionKey = std::string(transactionKey);
  // An empty text would not parse as JSON, so an empty object is stored in its place. Redeem then
  // finds no items in it and throws NO_VALID_REWARD during the commit.
  receipt.rewardJson = rewardJson.empty() ? std::string("{}") : std::string(rewardJson);
  receipt.owner = context.account;
  receipt.sessionGeneration = sessionGeneration;
  receipt.receivedAt = NowUnixMilliseconds();
  receipt.status = DirectRedeemReceipt::Received;
  const std::filesystem::path path = ReceiptPath(transactionKey);
  // Has to be on disk before the credit starts, because a throw or crash from here on is repaired
  // from this file.
  WriteReceipt(path, receipt);
  Stage("received", Sequence::Live);
  GiftCodeRedeemOutcome outcome = CommitReceipt(receipt);
  Stage("credited", Sequence::Live);
  receipt.status = DirectRedeemReceipt::Committed;
  Stage("committing", Sequence::Live);
  // If this write fails, the file still says "received" and recovery runs the commit again. The
  // key in directRedeems is what keeps that second run from crediting twice.
  WriteReceipt(path, receipt);
  Stage("committed", Sequence::Live);
  return outcome;
}

int DirectRedeemReceipts::RecoverRedeemReceipts() const {
  const std::filesystem::path folder = context.dataFolder / FolderName;
  std::error_code error;
  // A missing folder, or one whose state cannot be read, counts as nothing to recover.
  if (!std::filesystem::is_directory(folder, error)) return 0;
  int committed = 0;
  for (const std::filesystem::path& path : ReceiptFiles(folder)) {
    try {
      const std::optional<std::string> text = engine::RegularFile::Read(path);
      if (!text) continue;  // gone since the listing
      DirectRedeemReceipt receipt = DirectRedeemReceipt::FromJson(DirectRewardProtocol::ReadObject(*text));
      // Receipts of other accounts stay in the folder untouched. Skipping them here also avoids
      // the RECEIPT_ACCOUNT error of CommitReceipt, which would be reported as a pending recovery.
      if (receipt.owner != context.account || receipt.status == DirectRedeemReceipt::Committed) continue;
      (void)CommitReceipt(receipt);
      Stage("credited", Sequence::Recovery);
      receipt.status = DirectRedeemReceipt::Committed;
      Stage("committing", Sequence::Recovery);
      WriteReceipt(path, receipt);
      Stage("committed", Sequence::Recovery);
      // Reached after the rewrite, so a receipt that was credited but could not be marked is left
      // out of the total.
      ++committed;
    } catch (const std::exception&) {
      Diagnostic("receipt_recovery_pending");
    }
  }
  return committed;
}

}  // namespace game
