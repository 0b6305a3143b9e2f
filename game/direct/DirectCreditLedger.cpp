/*
 * Writes each credited reward as a fact in the account's ledger file and turns the facts back into
 * credits. Record builds a ledger of one fact and commits it through DirectFactFileStore; Credits
 * reads the file and decodes its facts with ReadFact, and CreditsMissingFrom filters that list.
 * Nothing is cached, so every listing reflects the file at the time of the call.
 */
#include "game/direct/DirectCreditLedger.h"

#include "engine/crypto/Hash.h"
#include "engine/json/StrictJson.h"
#include "engine/storage/DataFolder.h"
#include "game/direct/DirectErrors.h"
#include "game/direct/DirectFactFileStore.h"
#include "game/direct/DirectRewardProtocol.h"
#include "game/direct/DirectTransactionFacts.h"

namespace game {
namespace {

constexpr std::string_view kPurchasePrefix = "purchase:";
constexpr std::string_view kRedeemPrefix = "redeem:";

// Reverses FactKey: "redeem:A1" becomes a redemption with key "A1", "purchase:A1" a purchase with
// the same key. An unknown prefix, nothing after the prefix or a kind other than "grant" throws,
// so one such fact fails the whole listing.
DirectCredit ReadFact(const std::string& text) {
  const engine::Json fact = DirectRewardProtocol::ReadObject(text);
  const std::string& key = fact.at("key").get_ref<const std::string&>();
  DirectCredit credit;
  if (key.starts_with(kRedeemPrefix)) {
    credit.redeem = true;
    credit.transactionKey = key.substr(kRedeemPrefix.size());
  } else if (key.starts_with(kPurchasePrefix)) {
    credit.transactionKey = key.substr(kPurchasePrefix.size());
  } else {
    throw DirectDataError("FACT_ID_INVALID");
  }
  if (credit.transactionKey.empty() || fact.at("kind") != "grant") throw DirectDataError("FACT_KIND_INVALID");
  for (const auto& [id, amount] : fact.at("deltas").items()) {
    credit.rewards[*DirectTransactionFacts::CanonicalId(id)] = static_cast<std::int32_t>(amount.get<std::int64_t>());
  }
  return credit;
}

}  // namespace

// The path member is declared before account and so is built first, hashing the parameter before
// it is moved from; swapping the two declarations would hash a moved-from string. A relative
// folder is not refused here, but the store that Record and Credits create requires an absolute
// path.
DirectCreditLedger::DirectCreditLedger(const std::filesystem::path& dataFolder, std::string account)
    : path(dataFolder / FolderName / (engine::Sha256Hex(account) + ".json")), account(std::move(account)) {}

std::string DirectCreditLedger::FactKey(bool redeem, std::string_view transactionKey) {
  return std::string(redeem ? kRedeemPrefix : kPurchasePrefix) + std::string(transactionKey);
}

void DirectCreditLedger::Record(const DirectCredit& credit) const {
  DirectTransactionFacts::Amounts deltas;
  for (const auto& [id, amount] : credit.rewards) deltas[id] = amount;
  // The store merges this one-fact ledger into the one on disk.
  const engine::Json fact = DirectTransactionFacts::Append(DirectTransactionFacts::Create(account, Epoch, {}),
                                                           FactKey(credit.redeem, credit.transactionKey), "grant",
                                                           deltas);
  engine::DataFolder::EnsureWritableFolder(path.parent_path());
  DirectFactFileStore(path, MaxBytes).Commit(fact, account);
}

std::vector<DirectCredit> DirectCreditLedger::Credits() const {
  const std::optional<engine::Json> document = DirectFactFileStore(path, MaxBytes).Read(account);
  std::vector<DirectCredit> credits;
  // A missing file is an empty ledger, not an error.
  if (!document) return credits;
  for (const engine::Json& text : document->at("facts")) credits.push_back(ReadFact(text.get<std::string>()));
  return credits;
}

std::vector<DirectCredit> DirectCreditLedger::CreditsMissingFrom(const std::set<std::string>& purchases,
                                                                 const std::set<std::string>& redeems) const {
  std::vector<DirectCredit> missing;
  for (DirectCredit& credit : Credits()) {
    // The sets hold bare keys without a prefix. Each kind is looked up only in its own set, so a
    // processed redemption "A1" does not hide a missing purchase "A1".
    const std::set<std::string>& carried = credit.redeem ? redeems : purchases;
    if (!carried.contains(credit.transactionKey)) missing.push_back(std::move(credit));
  }
  return missing;
}

}  // namespace game
