#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "engine/json/StrictJson.h"

namespace game {

// Keeps one transaction ledger (DirectTransactionFacts) in a file. A commit merges the
// document with the one already on disk and replaces the file as a whole, so that after a
// crash at any moment the file holds either the previous or the new complete document;
// a temporary file left by a crash sits beside it and is ignored.
//
// Every read and commit of every store in the process holds Sync(), a re-entrant lock (a
// commit reads while holding it), so concurrent commits never lose each other's facts.
// Failures throw: DirectDataError "FACT_STORE_SIZE", "FACT_STORE_OWNER" or the ledger's
// codes, engine::JsonError for a file that is not JSON, engine::StorageError for the file
// system; nothing is logged or repaired.
class DirectFactFileStore {
 public:
  // Told "prepared", "flushed" and "committed" as a commit passes those stages. An
  // exception from it aborts the commit there and reaches the caller; the file changes
  // only once "committed" is announced.
  using StageObserver = std::function<void(std::string_view stage)>;

  // Throws DirectArgumentError("FACT_STORE_ARGUMENT") for a relative path or a maxBytes of
  // 0 or less.
  DirectFactFileStore(std::filesystem::path absolutePath, long long maxBytes);

  // The document on disk, checked and owned by `expectedOwner`; nothing when there is no
  // file. A file larger than maxBytes, or not valid UTF-8, is refused.
  [[nodiscard]] std::optional<engine::Json> Read(std::string_view expectedOwner) const;
  // Merges `document` into the file's document (or writes it when there is none).
  void Commit(const engine::Json& document, std::string_view expectedOwner, const StageObserver& observer = {}) const;
  // The ledger checks, and `expectedOwner` non-blank and equal to the document's owner.
  static void Validate(const engine::Json& document, std::string_view expectedOwner);

  [[nodiscard]] static std::recursive_mutex& Sync();
  [[nodiscard]] const std::filesystem::path& Path() const noexcept { return path; }

 private:
  std::filesystem::path path;
  long long maxBytes;
};

}  // namespace game
