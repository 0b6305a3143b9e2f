/*
 * Tests a store that merges transaction facts into a JSON ledger and replaces the file as a whole.
 * Commit joins the given ledger with the one on disk and reports the stages prepared, flushed and
 * committed to an observer, which lets a test fail or read in the middle. The rename falls between
 * flushed and committed. One static lock serves all stores, so several of them can commit to the
 * same path, and the last test kills a writing process to show that the file stays whole.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "game/direct/DirectErrors.h"
#include "game/direct/DirectFactFileStore.h"
#include "game/direct/DirectTransactionFacts.h"
#include "tests/engine/storage/TemporaryFolder.h"
#include "tests/game/direct/KillMidWrite.h"

namespace {

using engine::Json;
using game::DirectFactFileStore;
using Facts = game::DirectTransactionFacts;
using testing_support::CountEntriesContaining;
using testing_support::TemporaryFolder;

// Turns the two game error types into text and marks argument errors with a prefix, so a test sees
// which type was thrown. An empty result means that nothing was thrown; exceptions of other types
// pass through.
template <typename Action>
std::string CodeOf(Action&& action) {
  try {
    action();
  } catch (const game::DirectDataError& error) {
    return error.Code();
  } catch (const game::DirectArgumentError& error) {
    return "argument " + error.Code();
  }
  return "";
}

class DirectFactFileStoreTest : public ::testing::Test {
 protected:
  [[nodiscard]] std::string FileText() const { return engine::AtomicFile::ReadAll(path).value_or("<none>"); }

  // The order of these members matters: path is made from folder, and store from path.
  TemporaryFolder folder;
  std::filesystem::path path = folder / "ledger.json";
  DirectFactFileStore store{path, 1 << 16};
  // Starts with 100 under key 1 and no facts. Append returns a new ledger and leaves this one
  // alone, so a test can branch several ledgers from it.
  Json base = Facts::Create("acc", "e1", {{1, 100}});
};

TEST_F(DirectFactFileStoreTest, ConstructorRefusesRelativePathsAndNonPositiveSizes) {
  EXPECT_EQ(CodeOf([] { DirectFactFileStore("ledger.json", 10); }), "argument FACT_STORE_ARGUMENT");
  EXPECT_EQ(CodeOf([&] { DirectFactFileStore(path, 0); }), "argument FACT_STORE_ARGUMENT");
  EXPECT_EQ(CodeOf([&] { DirectFactFileStore(path, -1); }), "argument FACT_STORE_ARGUMENT");
}

TEST_F(DirectFactFileStoreTest, FirstCommitCreatesTheFileAndLaterOnesMergeWithIt) {
  EXPECT_FALSE(store.Read("acc"));
  std::vector<std::string> stages;
  store.Commit(Facts::Append(base, "a", "grant", {{1, 5}}), "acc",
               [&](std::string_view stage) { stages.emplace_back(stage); });
  EXPECT_EQ(stages, (std::vector<std::string>{"prepared", "flushed", "committed"}));

  // A commit of a copy that never saw "a" keeps it: the file's facts are merged in.
  store.Commit(Facts::Append(base, "b", "spend", {{1, -20}}), "acc");
  const auto read = store.Read("acc");
  ASSERT_TRUE(read);
  EXPECT_TRUE(Facts::Contains(*read, "a"));
  // The baseline of 100 plus 5 from "a" minus 20 from "b" gives 85, so both facts were counted.
  EXPECT_EQ(Facts::Rebuild(*read), (Facts::Amounts{{1, 85}}));
  EXPECT_EQ(FileText(), engine::WriteCompact(*read));
}

TEST_F(DirectFactFileStoreTest, AnObserverFailureBeforeTheRenameLeavesThePreviousFileAndNoTemporary) {
  store.Commit(base, "acc");
  const std::string before = FileText();
  // At either stage the exception must reach the caller and the temporary file, known by .pending-
  // in its name, must be gone.
  for (const char* failAt : {"prepared", "flushed"}) {
    const auto failing = [&](std::string_view stage) {
      if (stage == failAt) throw std::runtime_error("died");
    };
    EXPECT_THROW(store.Commit(Facts::Append(base, "x", "grant", {{2, 1}}), "acc", failing), std::runtime_error);
    EXPECT_EQ(FileText(), before) << failAt;
    EXPECT_EQ(CountEntriesContaining(folder.Path(), ".pending-"), 0) << failAt;
  }
  // At the committed stage the new file is already in place, so the exception cannot undo the
  // write. A caller that sees Commit throw must not conclude that the fact is absent.
  const auto lateFailure = [](std::string_view stage) {
    if (stage == "committed") throw std::runtime_error("died");
  };
  EXPECT_THROW(store.Commit(Facts::Append(base, "x", "grant", {{2, 1}}), "acc", lateFailure), std::runtime_error);
  EXPECT_TRUE(Facts::Contains(*store.Read("acc"), "x")) << "the replacement had happened";
}

TEST_F(DirectFactFileStoreTest, OwnerSizeAndContentAreChecked) {
  EXPECT_EQ(CodeOf([&] { store.Commit(base, "other"); }), "FACT_STORE_OWNER");
  EXPECT_EQ(CodeOf([&] { store.Commit(base, " "); }), "FACT_STORE_OWNER");
  store.Commit(base, "acc");
  EXPECT_EQ(CodeOf([&] { (void)store.Read("other"); }), "FACT_STORE_OWNER");
  // The owner matches, but the epoch and baseline differ. Merging would mix facts that belong to
  // two different starting amounts.
  EXPECT_EQ(CodeOf([&] { store.Commit(Facts::Create("acc", "e2", {}), "acc"); }), "FACT_BASELINE_CONFLICT");

  // The limit is inclusive: a file of exactly this size is read, and a limit one byte lower
  // refuses it. The tight store has room for 10 more bytes, which "long-key" in its quotes already
  // fills, so the merged ledger is too large to commit.
  const std::size_t size = FileText().size();
  EXPECT_EQ(CodeOf([&] { (void)DirectFactFileStore(path, static_cast<long long>(size) - 1).Read("acc"); }),
            "FACT_STORE_SIZE");
  EXPECT_NO_THROW((void)DirectFactFileStore(path, static_cast<long long>(size)).Read("acc"));
  const DirectFactFileStore tight(path, static_cast<long long>(size) + 10);
  EXPECT_EQ(CodeOf([&] { tight.Commit(Facts::Append(base, "long-key", "grant", {{1, 1}}), "acc"); }),
            "FACT_STORE_SIZE");

  // The unnamed stream closes at the end of the statement, so the text is in the file before Read
  // opens it.
  std::ofstream(path, std::ios::binary) << "{\"version\":1,\"owner\":\"\xff\"}";
  EXPECT_THROW((void)store.Read("acc"), engine::JsonError) << "not UTF-8";
  std::ofstream(path, std::ios::binary) << R"({"version":1,"owner":"acc","epoch":"e1","baseline":{},"facts":[]} [])";
  EXPECT_EQ(CodeOf([&] { (void)store.Read("acc"); }), "TRAILING_JSON");
}

TEST_F(DirectFactFileStoreTest, TheLockIsReEntrantForTheThreadHoldingIt) {
  store.Commit(base, "acc");
  std::optional<Json> seenMidCommit;
  // The test holds the shared lock, Commit takes it again, and the observer reads from inside
  // Commit. With a lock that is not re-entrant, this thread would wait for itself.
  const std::lock_guard outer(DirectFactFileStore::Sync());
  store.Commit(Facts::Append(base, "a", "grant", {{1, 1}}), "acc", [&](std::string_view stage) {
    if (stage == "flushed") seenMidCommit = store.Read("acc");
  });
  ASSERT_TRUE(seenMidCommit);
  EXPECT_FALSE(Facts::Contains(*seenMidCommit, "a")) << "before the rename the file is the previous one";
}

TEST_F(DirectFactFileStoreTest, ALeftoverTemporaryFileIsIgnored) {
  store.Commit(base, "acc");
  // Named like the file a killed writer leaves behind. Commit must neither take it for the ledger
  // nor fail because it is there.
  std::ofstream(folder / ("ledger.json.pending-" + std::string(32, 'a'))) << "garbage";
  store.Commit(Facts::Append(base, "a", "grant", {{1, 1}}), "acc");
  EXPECT_TRUE(Facts::Contains(*store.Read("acc"), "a"));
}

TEST_F(DirectFactFileStoreTest, ConcurrentCommitsFromManyStoresLoseNoFact) {
  constexpr int kThreads = 4;
  constexpr int kEach = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread has a store of its own, so only a lock shared between stores can keep read,
      // merge and replace together. Each commit starts from base and carries a single fact, so the
      // others must come from the file. With unique keys worth 1 each, key 2 ends at 4 * 15 = 60,
      // and a lost update would make it smaller.
      const DirectFactFileStore own(path, 1 << 20);
      for (int i = 0; i < kEach; ++i) {
        own.Commit(Facts::Append(base, "t" + std::to_string(t) + "-" + std::to_string(i), "grant", {{2, 1}}), "acc");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Facts::Rebuild(*store.Read("acc")), (Facts::Amounts{{1, 100}, {2, kThreads * kEach}}));
}

// Killed at random moments while committing ever more facts, the ledger file always reads
// back whole and never loses a fact it had.
TEST_F(DirectFactFileStoreTest, TheFileIsAlwaysWholeWhenTheWriterIsKilled) {
  store.Commit(base, "acc");
  std::size_t lastFacts = 0;
  testing_support::KillWriterRepeatedly(
      30, 4242, 15000,
      [&] {
        // Goes on from what earlier rounds left on disk. Keys continue from the fact count, so
        // after 7 facts the next is f7 and no key is used twice.
        Json ledger = *store.Read("acc");
        for (std::size_t n = ledger.at("facts").size();; ++n) {
          ledger = Facts::Append(ledger, "f" + std::to_string(n), "grant", {{1, 1}});
          store.Commit(ledger, "acc");
        }
      },
      [&](int round) {
        std::optional<Json> read;
        ASSERT_NO_THROW(read = store.Read("acc")) << "round " << round;
        ASSERT_TRUE(read);
        const std::size_t facts = read->at("facts").size();
        ASSERT_GE(facts, lastFacts) << "round " << round;
        // Each fact adds 1 to the baseline of 100, so the sum and the count check each other: 7
        // facts must give 107.
        ASSERT_EQ(Facts::Rebuild(*read).at(1), 100 + static_cast<std::int64_t>(facts));
        lastFacts = facts;
      });
  // Whatever the kills left in the folder must not stop a later commit.
  EXPECT_NO_THROW(store.Commit(Facts::Append(*store.Read("acc"), "after", "grant", {{1, 1}}), "acc"));
}

}  // namespace
