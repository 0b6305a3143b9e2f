/*
 * Measures parsing a host reward and the cost of the transaction ledgers as they grow, both in
 * memory and on disk. LedgerOf and CreditLedgerOf prepare ledgers of a given size outside the
 * timed loops. The disk benchmarks each work in a temporary folder of their own and remove it at
 * the end.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "game/direct/DirectCreditLedger.h"
#include "game/direct/DirectFactFileStore.h"
#include "game/direct/DirectRewardProtocol.h"
#include "game/direct/DirectTransactionFacts.h"
#include "engine/storage/DataFolder.h"

namespace {

using Facts = game::DirectTransactionFacts;

// A ledger of `count` grants of one coin each, appended in one go.
engine::Json LedgerOf(int count) {
  engine::Json document = Facts::Create("acc", "e1", {{1, 0}});
  engine::Json& facts = document["facts"];
  for (int i = 0; i < count; ++i) {
    // The index keeps the keys distinct: a count of 3 gives purchase-0, purchase-1 and purchase-2.
    facts.push_back(R"({"key":"purchase-)" + std::to_string(i) + R"(","kind":"grant","deltas":{"1":1,"3":1}})");
  }
  // The facts were pushed straight into the array without going through Append, so the whole list
  // is normalized once here.
  document["facts"] = Facts::NormalizeFacts(facts);
  return document;
}

void BM_ParseHostReward(benchmark::State& state) {
  // The text mixes several shapes: item_id with a string amount, itemId with a numeric itemCount,
  // and an items map from name to number.
  const std::string text =
      R"({"rewards": [{"item_id": "coins", "amount": "500"}, {"itemId": "breaker2", "itemCount": 2}], "items": {"gold": 5}})";
  for (auto _ : state) benchmark::DoNotOptimize(game::DirectRewardProtocol::Parse(text, false, {}));
}
BENCHMARK(BM_ParseHostReward);

void BM_LedgerRebuild(benchmark::State& state) {
  const engine::Json ledger = LedgerOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Facts::Rebuild(ledger));
  // Counts facts rather than rebuilds, so the rates for 100, 1000 and 10000 facts can be compared
  // directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LedgerRebuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LedgerAppend(benchmark::State& state) {
  const engine::Json ledger = LedgerOf(static_cast<int>(state.range(0)));
  // The result is dropped and the ledger is const, so each iteration appends to the same facts and
  // the key "new" is not yet among them.
  for (auto _ : state) benchmark::DoNotOptimize(Facts::Append(ledger, "new", "spend", {{1, -1}}));
}
BENCHMARK(BM_LedgerAppend)->Arg(1000)->Unit(benchmark::kMillisecond);

// One commit to a file that already holds the ledger: read, merge, write, fsync, rename.
void BM_LedgerFileCommit(benchmark::State& state) {
  const std::filesystem::path folder = engine::DataFolder::MakeTemporary("vantaro-bench-ledger");
  // 64 << 20 is 67,108,864, given in the place where CreditLedgerOf passes MaxBytes.
  const game::DirectFactFileStore store(folder / "ledger.json", 64 << 20);
  const engine::Json ledger = LedgerOf(static_cast<int>(state.range(0)));
  store.Commit(ledger, "acc");
  // The same ledger is committed again, so each timed merge meets keys that the file already
  // holds.
  for (auto _ : state) store.Commit(ledger, "acc");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LedgerFileCommit)->Arg(1000)->Unit(benchmark::kMillisecond);

// The credit ledger of an account that has been credited `range` times: what every credit
// pays before its save (one new fact recorded), and what every applied snapshot pays
// (all credits read).
game::DirectCreditLedger CreditLedgerOf(const std::filesystem::path& folder, int count) {
  game::DirectCreditLedger ledger(folder, "acc");
  // Writes all the facts to the ledger's own path in one commit, where going through Record would
  // take `count` calls. The lambda is invoked on the spot to build the document. Callers create
  // the FolderName folder beforehand.
  game::DirectFactFileStore(ledger.Path(), game::DirectCreditLedger::MaxBytes).Commit([&] {
    engine::Json document = Facts::Create("acc", game::DirectCreditLedger::Epoch, {});
    engine::Json& facts = document["facts"];
    for (int i = 0; i < count; ++i) {
      facts.push_back(R"({"key":"purchase:orsdk-txn-)" + std::to_string(i) + R"(","kind":"grant","deltas":{"1":500}})");
    }
    document["facts"] = Facts::NormalizeFacts(facts);
    return document;
  }(), "acc");
  return ledger;
}

void BM_CreditLedgerRecord(benchmark::State& state) {
  const std::filesystem::path folder = engine::DataFolder::MakeTemporary("vantaro-bench-credits");
  std::filesystem::create_directories(folder / game::DirectCreditLedger::FolderName);
  const game::DirectCreditLedger ledger = CreditLedgerOf(folder, static_cast<int>(state.range(0)));
  int next = 0;
  // The running number gives each call a new key, so the ledger grows while it is timed. The fixed
  // 50 iterations bound this: a ledger of 100 credits ends at 150.
  for (auto _ : state) ledger.Record({true, "orsdk-redeem-" + std::to_string(next++), {{1, 100}, {4, 1}}});
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CreditLedgerRecord)->Arg(100)->Arg(1000)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_CreditLedgerCredits(benchmark::State& state) {
  const std::filesystem::path folder = engine::DataFolder::MakeTemporary("vantaro-bench-credits");
  std::filesystem::create_directories(folder / game::DirectCreditLedger::FolderName);
  const game::DirectCreditLedger ledger = CreditLedgerOf(folder, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ledger.Credits());
  // One iteration reads the whole ledger, so the item count is iterations times credits.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CreditLedgerCredits)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
