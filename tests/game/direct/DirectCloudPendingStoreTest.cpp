/*
 * Exercises a queue of save reasons kept in one file per account, from recording through
 * acknowledgement to the refusal of bad input. The tests share the fixture's temporary folder and
 * often make a new store over it, so entries have to outlive the object that recorded them. A file
 * gets there either through Record or as raw text, which lets a test plant damaged content and
 * compare the bytes afterwards. The last test forks a writer and kills it to show that a reader
 * never meets a half-written queue.
 */
#include "game/direct/DirectCloudPendingStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Random.h"
#include "engine/crypto/Hash.h"
#include "engine/storage/AtomicFile.h"
#include "game/direct/DirectCloudSaveError.h"
#include "tests/engine/storage/TemporaryFolder.h"
#include "tests/game/direct/ErrorCodes.h"

namespace game {
namespace {

using testing_support::CloudSaveErrorCode;
using Pending = DirectCloudPendingStore::Pending;
using testing_support::TemporaryFolder;

class PendingStoreTest : public ::testing::Test {
 protected:
  [[nodiscard]] DirectCloudPendingStore Store() const { return DirectCloudPendingStore(folder / "orsdk-cloud-queue"); }
  // Plants raw content where the store will look, past the checks that Record makes. The folder is
  // created first because no store may have written there yet.
  void WriteQueueFile(const std::string& account, const std::string& content) const {
    std::filesystem::create_directories(folder / "orsdk-cloud-queue");
    engine::AtomicFile::Replace(Store().FilePath(account), content);
  }
  [[nodiscard]] std::string QueueFile(const std::string& account) const {
    return engine::AtomicFile::ReadAll(Store().FilePath(account)).value_or("<none>");
  }

  TemporaryFolder folder;
};

TEST_F(PendingStoreTest, RecordingKeepsOneEntryPerReasonAtItsLatestRevision) {
  DirectCloudPendingStore store = Store();
  EXPECT_TRUE(store.Read("acc-1").empty()) << "no file is an empty queue";
  EXPECT_EQ(store.Record("acc-1", "payment"), 1);
  EXPECT_EQ(store.Record("acc-1", "claim"), 2);
  // A reason that is already queued moves to the new revision: payment goes from 1 to 3, and
  // revision 1 is left without an entry.
  EXPECT_EQ(store.Record("acc-1", "payment"), 3);
  EXPECT_EQ(store.Read("acc-1"), (Pending{{"claim", 2}, {"payment", 3}}));
  const std::string hash = engine::Sha256Hex("acc-1");
  EXPECT_EQ(store.FilePath("acc-1"), folder / "orsdk-cloud-queue" / (hash + ".json"));
  // Compared as exact text, so member order and the absence of spaces count too.
  EXPECT_EQ(QueueFile("acc-1"),
            R"({"version":1,"accountHash":")" + hash + R"(","revision":3,"pending":{"claim":2,"payment":3}})");
  EXPECT_TRUE(Store().Read("acc-2").empty()) << "each account has its own queue";
}

TEST_F(PendingStoreTest, QueuedReasonsSurviveARestart) {
  {
    DirectCloudPendingStore store = Store();
    (void)store.Record("acc-1", "level_complete");
    (void)store.Record("acc-1", "host_stop");
  }
  // Path equality compares element by element without resolving "..", so the check on Directory
  // would fail if the x/.. part were kept.
  DirectCloudPendingStore reopened(folder.Path() / "x" / ".." / "orsdk-cloud-queue");
  EXPECT_EQ(reopened.Directory(), folder / "orsdk-cloud-queue") << "the folder is kept in normal form";
  EXPECT_EQ(reopened.Read("acc-1"), (Pending{{"host_stop", 2}, {"level_complete", 1}}));
  EXPECT_EQ(reopened.Record("acc-1", "claim"), 3) << "the revision goes on from the file";
}

TEST_F(PendingStoreTest, AcknowledgingKeepsAReasonRecordedAgainMeanwhile) {
  DirectCloudPendingStore store = Store();
  (void)store.Record("acc-1", "claim");
  (void)store.Record("acc-1", "payment");
  // The snapshot holds claim at 1 and payment at 2. Claim is then raised to 3, so acknowledging
  // the snapshot removes payment, whose revision still matches, and keeps claim. Removing by
  // reason alone would lose the second claim.
  const Pending submitted = store.Read("acc-1");
  (void)store.Record("acc-1", "claim");
  store.AcknowledgeSubmitted("acc-1", submitted);
  EXPECT_EQ(store.Read("acc-1"), (Pending{{"claim", 3}}));
}

TEST_F(PendingStoreTest, RefusesBadArguments) {
  // Caught by hand because the kind is checked as well as the code.
  try {
    DirectCloudPendingStore relative("orsdk-cloud-queue");
    ADD_FAILURE() << "a relative folder was accepted";
  } catch (const DirectCloudSaveError& error) {
    EXPECT_EQ(error.code(), "CLOUD_QUEUE_PATH");
    EXPECT_EQ(error.kind(), DirectCloudSaveError::Kind::Argument);
  }
  DirectCloudPendingStore store = Store();
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)store.Read(" "); }), "CLOUD_QUEUE_ACCOUNT");
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)store.Record("", "claim"); }), "CLOUD_QUEUE_ACCOUNT");
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)store.Record("acc-1", "Claim"); }), "CLOUD_QUEUE_REASON");
  // The queue's spelling is level_complete; level_completed is the business reason, which the
  // gate's MapBusinessReason translates.
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)store.Record("acc-1", "level_completed"); }), "CLOUD_QUEUE_REASON");
  EXPECT_FALSE(std::filesystem::exists(folder / "orsdk-cloud-queue")) << "nothing was written";
}

TEST_F(PendingStoreTest, RefusesADamagedOrForeignFileAndLeavesIt) {
  const std::string hash = engine::Sha256Hex("acc-1");
  // Builds a document for acc-1 around two raw JSON pieces, so a case can spoil one member while
  // the others stay valid.
  const auto doc = [&](const std::string& revision, const std::string& pending) {
    return R"({"version":1,"accountHash":")" + hash + R"(","revision":)" + revision + R"(,"pending":)" + pending + "}";
  };
  // The oversized case is a valid document followed by 65536 spaces, which JSON allows, so only
  // its length can be refused. Entries must lie between 1 and the revision: at revision 2, both 0
  // and 3 fail, and 1.0 fails for its fractional form although its value is whole.
  const struct {
    const char* name;
    std::string content;
    const char* code;
  } cases[] = {
      {"too large", doc("0", "{}") + std::string(65536, ' '), "CLOUD_QUEUE_SIZE"},
      {"not JSON", "{\"version\":", "MALFORMED_JSON"},
      {"invalid UTF-8", "{\"version\":\"\xff\"}", "MALFORMED_JSON"},
      {"an array", "[]", "OBJECT_REQUIRED"},
      {"trailing text", doc("0", "{}") + "x", "TRAILING_JSON"},
      {"another account", R"({"version":1,"accountHash":")" + engine::Sha256Hex("acc-2") +
                              R"(","revision":0,"pending":{}})",
       "CLOUD_QUEUE_STRUCTURE"},
      {"a fifth member", doc("0", "{}").insert(1, "\"extra\":0,"), "CLOUD_QUEUE_STRUCTURE"},
      {"a member missing", R"({"version":1,"accountHash":")" + hash + R"(","revision":0})", "CLOUD_QUEUE_STRUCTURE"},
      {"version 2", R"({"version":2,"accountHash":")" + hash + R"(","revision":0,"pending":{}})",
       "CLOUD_QUEUE_STRUCTURE"},
      {"revision as text", doc("\"1\"", "{}"), "CLOUD_QUEUE_STRUCTURE"},
      {"pending an array", doc("1", "[]"), "CLOUD_QUEUE_STRUCTURE"},
      {"revision below 0", doc("-1", "{}"), "CLOUD_QUEUE_REVISION"},
      {"unknown reason", doc("2", R"({"bogus":1})"), "CLOUD_QUEUE_ENTRY"},
      {"entry at 0", doc("2", R"({"claim":0})"), "CLOUD_QUEUE_ENTRY"},
      {"entry above the revision", doc("2", R"({"claim":3})"), "CLOUD_QUEUE_ENTRY"},
      {"entry fractional", doc("2", R"({"claim":1.0})"), "CLOUD_QUEUE_ENTRY"},
  };
  for (const auto& [name, content, code] : cases) {
    WriteQueueFile("acc-1", content);
    EXPECT_EQ(CloudSaveErrorCode([&] { (void)Store().Read("acc-1"); }), code) << name;
    // Record has to read the old queue before it writes. Starting from an empty queue on a read
    // error would overwrite the damaged file.
    EXPECT_EQ(CloudSaveErrorCode([&] { (void)Store().Record("acc-1", "claim"); }), code) << name;
    EXPECT_EQ(QueueFile("acc-1"), content) << name << ": a damaged queue is never replaced";
  }
}

TEST_F(PendingStoreTest, ARevisionAtItsLargestValueCannotBeRaised) {
  const std::string hash = engine::Sha256Hex("acc-1");
  // This is the largest signed 64-bit value, so one more would overflow; Record refuses and leaves
  // the file as it was.
  const std::string full = R"({"version":1,"accountHash":")" + hash + R"(","revision":9223372036854775807,"pending":{}})";
  WriteQueueFile("acc-1", full);
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)Store().Record("acc-1", "claim"); }), "CLOUD_QUEUE_REVISION");
  EXPECT_EQ(QueueFile("acc-1"), full);
}

// The child records ever more requests; the parent kills it at random moments. Every kill
// must leave a queue that reads completely, at a revision never below the last one seen.
TEST_F(PendingStoreTest, QueueIsAlwaysWholeWhenTheGameIsKilledMidWrite) {
  // A fixed seed repeats the same delays in each run, though where a kill lands still depends on
  // scheduling.
  engine::Random::Seed(4242);
  std::int64_t lastRevision = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child's loop has no exit of its own. SIGKILL cannot be caught, so no destructor or
    // cleanup runs in the child.
    if (child == 0) {
      DirectCloudPendingStore store = Store();
      for (std::size_t i = 0;; ++i) {
        (void)store.Record("acc-1", DirectCloudQueueDocument::Reasons[i % DirectCloudQueueDocument::Reasons.size()]);
      }
    }
    ::usleep(static_cast<useconds_t>(engine::Random::Range(500, 12000)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Reaping the child first makes sure that it is gone, so none of its writes can race with the
    // read below.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    Pending pending;
    ASSERT_NO_THROW(pending = Store().Read("acc-1")) << "round " << round;
    // Nothing is acknowledged here, so the highest entry is the revision of the last completed
    // Record. It stays 0 if no write has completed yet.
    std::int64_t revision = 0;
    for (const auto& [reason, at] : pending) revision = std::max(revision, at);
    // Equality is allowed because a child may be killed before it completes a single write.
    ASSERT_GE(revision, lastRevision) << "round " << round;
    lastRevision = revision;
  }
  EXPECT_GT(Store().Record("acc-1", "claim"), lastRevision) << "leftover temporary files never block a write";
}

}  // namespace
}  // namespace game
