/*
 * Reads, checks and replaces a ledger file, with Read and Commit both under one process-wide lock.
 * Commit validates the new document, fetches the one on disk through Read, which validates it too,
 * merges the two, checks the merged size and only then replaces the file. A failure in any step
 * before the replacement therefore leaves the old file as it was.
 */
#include "game/direct/DirectFactFileStore.h"

#include <system_error>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/RegularFile.h"
#include "engine/storage/StorageError.h"
#include "game/direct/DirectErrors.h"
#include "game/direct/DirectRewardProtocol.h"
#include "game/direct/DirectText.h"
#include "game/direct/DirectTransactionFacts.h"

namespace game {
namespace {

void Announce(const DirectFactFileStore::StageObserver& observer, std::string_view stage) {
  if (observer) observer(stage);
}

// True when the path is a regular file larger than `limit`; the read that follows caps at
// the same size, so a file that grows in between is refused there.
bool IsLargerThan(const std::filesystem::path& path, long long limit) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return !error && size > static_cast<std::uintmax_t>(limit);
}

}  // namespace

DirectFactFileStore::DirectFactFileStore(std::filesystem::path absolutePath, long long maxBytes)
    : path(std::move(absolutePath)), maxBytes(maxBytes) {
  if (!path.is_absolute() || maxBytes <= 0) throw DirectArgumentError("FACT_STORE_ARGUMENT");
}

// One mutex serves all paths, so commits to different ledgers also wait for each other.
std::recursive_mutex& DirectFactFileStore::Sync() {
  static std::recursive_mutex sync;
  return sync;
}

void DirectFactFileStore::Validate(const engine::Json& document, std::string_view expectedOwner) {
  (void)DirectTransactionFacts::Rebuild(document);
  // A blank expected owner is refused even when the document's owner is the same blank text.
  if (direct_text::IsBlank(expectedOwner) || document.at("owner") != expectedOwner) {
    throw DirectDataError("FACT_STORE_OWNER");
  }
}

std::optional<engine::Json> DirectFactFileStore::Read(std::string_view expectedOwner) const {
  std::lock_guard lock(Sync());
  if (IsLargerThan(path, maxBytes)) throw DirectDataError("FACT_STORE_SIZE");
  std::optional<std::string> bytes;
  try {
    bytes = engine::RegularFile::Read(path, static_cast<std::size_t>(maxBytes));
  } catch (const engine::StorageError&) {
    // The file may have grown past the limit since the first check; looking again reports that as
    // FACT_STORE_SIZE, while other storage errors pass on unchanged.
    if (IsLargerThan(path, maxBytes)) throw DirectDataError("FACT_STORE_SIZE");
    throw;
  }
  if (!bytes) return std::nullopt;
  if (!direct_text::IsValidUtf8(*bytes)) throw engine::JsonError("MALFORMED_JSON", "the ledger file " + path.string() + " is not valid UTF-8");
  engine::Json document = DirectRewardProtocol::ReadObject(*bytes);
  Validate(document, expectedOwner);
  return document;
}

void DirectFactFileStore::Commit(const engine::Json& document, std::string_view expectedOwner,
                                 const StageObserver& observer) const {
  std::lock_guard lock(Sync());
  Validate(document, expectedOwner);
  engine::Json merged = document;
  if (std::optional<engine::Json> onDisk = Read(expectedOwner)) {
    merged = DirectTransactionFacts::Merge(*onDisk, document);
  }
  const std::string text = engine::WriteCompact(merged);
  // The limit applies to the merged text: with a limit of 100 bytes, a 70-byte file and a 60-byte
  // document can each fit while their merge is refused.
  if (text.size() > static_cast<std::size_t>(maxBytes)) throw DirectDataError("FACT_STORE_SIZE");
  Announce(observer, "prepared");
  (void)engine::AtomicFile::Replace(path, text, 0644, [&] { Announce(observer, "flushed"); });
  // Replace has already returned, so an exception from the observer at this stage reaches the
  // caller but no longer holds back the replacement.
  Announce(observer, "committed");
}

}  // namespace game
