#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/StrictJson.h"
#include "game/direct/DirectCreditLedger.h"
#include "game/direct/DirectRewardProtocol.h"
#include "game/direct/GiftCodeRedeemOutcome.h"

namespace game {

class CoreData;

// The record on disk of one successful gift-code result, kept so that a redemption
// survives a crash between the host's answer and the credit.
struct DirectRedeemReceipt {
  static constexpr std::string_view Received = "received";
  static constexpr std::string_view Committed = "committed";

  std::string transactionKey;
  std::string rewardJson = "{}";  // the host's reward text, "{}" when it sent none
  std::string owner;              // the account bound when the result arrived
  std::int64_t sessionGeneration = 0;
  std::int64_t receivedAt = 0;  // Unix milliseconds (UTC) of arrival
  std::string status{Received};

  // {"transactionKey","rewardJson","owner","sessionGeneration","receivedAt","status"}.
  [[nodiscard]] engine::Json ToJson() const;
  // Every member required with its type; throws engine::JsonError naming the one that is not.
  [[nodiscard]] static DirectRedeemReceipt FromJson(const engine::Json& json);
};

// Redeem receipts: one file per transaction key in "orsdk-redeem-receipts" under the data
// folder, named by the uppercase SHA-256 of the key, each replaced atomically as a whole.
// A redemption goes: receipt written "received" → credit recorded (Context::recordCredit)
// → reward credited once through CoreData::CommitDirectReward (the key joins
// `directRedeems`, in the same save) → receipt rewritten "committed". A crash after the first write is repaired by
// RecoverRedeemReceipts; a crash after the credit is harmless since the key is recorded.
// Receipts are never deleted. Main thread only.
class DirectRedeemReceipts {
 public:
  static constexpr std::string_view FolderName = "orsdk-redeem-receipts";

  // What the receipts need from the running flow.
  struct Context {
    std::filesystem::path dataFolder;  // the app's persistent data folder
    std::string account;               // the bound account; receipts of others are refused
    CoreData* data = nullptr;          // null means CoreData::instance
    DirectRewardProtocol::Warning warning;  // lenient reward warnings ("reward_skip", code)
    std::function<void(std::string_view phase, std::string_view reason)> diagnostic;
    // The success message for the credited items (the gift-code reward summary).
    std::function<std::string(const std::vector<GiftCodeRewardItem>&)> rewardSummary;
    std::function<void()> refreshDisplay;  // redraws the coin and player display
    std::function<void(std::string_view reason)> requestSave;  // asks for a cloud save
    // Records a credit durably before the save credits it (the account's credit ledger);
    // what it throws leaves the reward uncredited. None: nothing is recorded.
    std::function<void(const DirectCredit&)> recordCredit;
    // Told "received" once a receipt is written, "credited" once its reward is committed,
    // "committing" just before it is rewritten and "committed" once it is. What it throws
    // aborts the sequence there. Each stage is also a crash point: "redeem:" + stage for a
    // host result, "redeem-recovery:" + stage for a receipt recovered at start-up.
    std::function<void(std::string_view stage)> stageObserver;
  };

  explicit DirectRedeemReceipts(Context context);

  [[nodiscard]] std::filesystem::path ReceiptPath(std::string_view transactionKey) const;

  // Creates the folder when needed and replaces the file atomically with the compact JSON.
  // Throws engine::StorageError.
  void WriteReceipt(const std::filesystem::path& path, const DirectRedeemReceipt& receipt) const;

  // Credits the receipt's reward once: DirectDataError "RECEIPT_ACCOUNT" when its owner is
  // not the bound account, the reward's and the commit's errors otherwise. A key credited
  // before gives the same success without crediting again. On success it refreshes the
  // display (a failure there is only the diagnostic ("redeem", "ui_refresh_failed")) and
  // asks for the cloud save "redeem".
  [[nodiscard]] GiftCodeRedeemOutcome CommitReceipt(const DirectRedeemReceipt& receipt) const;

  // The whole sequence for a successful host result whose fields the caller has checked:
  // receipt "received" (arrival time now), CommitReceipt, receipt "committed". Any throw
  // leaves the reward to the next recovery: the caller reports it as pending.
  [[nodiscard]] GiftCodeRedeemOutcome CreditRedeemResult(std::string_view transactionKey, std::string_view rewardJson,
                                                         std::int64_t sessionGeneration) const;

  // Commits every receipt of the bound account not yet "committed" and marks it so; their
  // outcomes are not shown. A receipt that fails (unreadable, unknown reward, a failed
  // save: anything derived from std::exception) gives the diagnostic
  // ("redeem", "receipt_recovery_pending") and the next one is processed. Throws
  // engine::StorageError only when the folder itself cannot be listed. Returns how many
  // receipts it committed.
  int RecoverRedeemReceipts() const;

 private:
  [[nodiscard]] CoreData& Data() const;
  enum class Sequence { Live, Recovery };
  void Stage(std::string_view stage, Sequence sequence) const;
  void Diagnostic(std::string_view reason) const;

  Context context;
};

}  // namespace game
