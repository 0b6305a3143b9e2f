/*
 * Keeps each account's pending cloud-save reasons in a JSON file, with a revision number on every
 * reason. Record and AcknowledgeSubmitted load the whole document, change it and replace the file
 * under one shared lock, so no update is lost between threads. The revisions let an
 * acknowledgement remove just what was submitted.
 */
#include "game/direct/DirectCloudPendingStore.h"

#include <limits>
#include <system_error>

#include "engine/crypto/Hash.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/RegularFile.h"
#include "game/direct/DirectText.h"
#include "game/direct/DirectCloudSaveError.h"

namespace game {
namespace {

namespace Queue = DirectCloudQueueDocument;
using Kind = DirectCloudSaveError::Kind;

// The queue says which reasons the account's cloud save still owes; no one else reads it.
constexpr mode_t kQueueFileMode = 0600;

}  // namespace

DirectCloudPendingStore::DirectCloudPendingStore(const std::filesystem::path& absoluteDirectory) {
  if (!absoluteDirectory.is_absolute()) {
    throw DirectCloudSaveError(Kind::Argument, "CLOUD_QUEUE_PATH", absoluteDirectory.string());
  }
  directory = absoluteDirectory.lexically_normal();
}

std::mutex& DirectCloudPendingStore::Sync() {
  // One mutex for all stores, as two of them may use the same folder. It is not recursive, so Load
  // and Write leave locking to their callers.
  static std::mutex sync;
  return sync;
}

std::string DirectCloudPendingStore::AccountHash(std::string_view account) {
  if (direct_text::IsBlank(account)) throw DirectCloudSaveError(Kind::InvalidData, "CLOUD_QUEUE_ACCOUNT");
  return engine::Sha256Hex(account);
}

std::filesystem::path DirectCloudPendingStore::FilePath(std::string_view account) const {
  return directory / (AccountHash(account) + ".json");
}

Queue::Document DirectCloudPendingStore::Load(std::string_view account) const {
  // Names the file and is also handed to Parse along with its content.
  const std::string hash = AccountHash(account);
  const std::filesystem::path path = directory / (hash + ".json");
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > Queue::MaxBytes) {
    throw DirectCloudSaveError(Kind::InvalidData, "CLOUD_QUEUE_SIZE", path.string());
  }
  // The limit is passed again because the file can grow after the size check.
  const std::optional<std::string> bytes = engine::RegularFile::Read(path, Queue::MaxBytes);
  // A missing file is an empty queue at revision 0, so the first Record returns 1.
  if (!bytes) return Queue::Document{hash, 0, {}};
  return Queue::Parse(*bytes, hash);
}

void DirectCloudPendingStore::Write(std::string_view account, const Queue::Document& document) const {
  const std::string text = Queue::Write(document);
  engine::DataFolder::EnsureWritableFolder(directory);
  (void)engine::AtomicFile::Replace(FilePath(account), text, kQueueFileMode);
}

DirectCloudPendingStore::Pending DirectCloudPendingStore::Read(std::string_view account) const {
  const std::lock_guard lock(Sync());
  return Load(account).pending;
}

std::int64_t DirectCloudPendingStore::Record(std::string_view account, std::string_view reason) {
  if (!Queue::IsReason(reason)) throw DirectCloudSaveError(Kind::InvalidData, "CLOUD_QUEUE_REASON", std::string(reason));
  const std::lock_guard lock(Sync());
  Queue::Document document = Load(account);
  // Raising the largest value would be signed overflow, which is undefined.
  if (document.revision == std::numeric_limits<std::int64_t>::max()) {
    throw DirectCloudSaveError(Kind::InvalidData, "CLOUD_QUEUE_REVISION", "the revision cannot be raised");
  }
  document.revision += 1;
  document.pending.insert_or_assign(std::string(reason), document.revision);
  Write(account, document);
  return document.revision;
}

void DirectCloudPendingStore::AcknowledgeSubmitted(std::string_view account, const Pending& submitted) {
  const std::lock_guard lock(Sync());
  Queue::Document document = Load(account);
  for (const auto& [reason, revision] : submitted) {
    const auto queued = document.pending.find(reason);
    // A reason submitted at revision 5 and recorded again at 8 no longer matches, so it stays for
    // the next request.
    if (queued != document.pending.end() && queued->second == revision) document.pending.erase(queued);
  }
  // The document's revision is kept even when the queue empties; starting over could let a late
  // acknowledgement match a newer reason.
  Write(account, document);
}

}  // namespace game
