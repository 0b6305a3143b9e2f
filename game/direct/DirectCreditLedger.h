#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One reward this account was credited: a purchase or a redemption, by its host key.
struct DirectCredit {
  bool redeem = false;
  std::string transactionKey;
  std::map<int, std::int32_t> rewards;  // item id 1 … 9 → amount, ascending

  bool operator==(const DirectCredit&) const = default;
};

// The account's own record of every reward credited on this device, kept apart from the
// save so that a cloud snapshot applied over the save (a remote save that wins the merge,
// or an older one the host applies late) cannot take a credit with it: each credit is a
// "grant" fact of a DirectTransactionFacts ledger, keyed "purchase:" or "redeem:" + the
// transaction key, in "orsdk-credit-ledger/<sha-256 of the account>.json" under the data
// folder (DirectFactFileStore, replaced atomically as a whole).
//
// A credit is recorded before the save credits it, so every credited key has its fact; a
// death in between leaves a fact whose key the save lacks, which is still a reward the
// host verified and is credited from it at most once, by whichever comes first (the host's
// redelivery, the receipt's recovery, or a snapshot applied without the key). Errors are
// the ledger's and the store's (DirectDataError "FACT_…", engine::StorageError,
// engine::JsonError). Main thread only.
class DirectCreditLedger {
 public:
  static constexpr std::string_view FolderName = "orsdk-credit-ledger";
  static constexpr std::string_view Epoch = "credits-v1";
  static constexpr long long MaxBytes = 4 * 1024 * 1024;

  DirectCreditLedger(const std::filesystem::path& dataFolder, std::string account);

  // Adds the credit's fact; the same credit again changes nothing, the same key with other
  // rewards is "FACT_KEY_CONFLICT".
  void Record(const DirectCredit& credit) const;
  // Every credit on record, in the ledger's key order.
  [[nodiscard]] std::vector<DirectCredit> Credits() const;
  // The recorded credits whose keys the given processed sets do not hold.
  [[nodiscard]] std::vector<DirectCredit> CreditsMissingFrom(const std::set<std::string>& purchases,
                                                             const std::set<std::string>& redeems) const;

  [[nodiscard]] static std::string FactKey(bool redeem, std::string_view transactionKey);
  [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path; }

 private:
  std::filesystem::path path;
  std::string account;
};

}  // namespace game
