#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "game/direct/DirectCloudQueueDocument.h"

namespace game {

// The durable queue of cloud-save reasons, one file per account in `directory`, named by the
// SHA-256 of the account id (64 lowercase hex digits) + ".json". A reason stays in the file
// until the host has taken a request that carried it, so reasons recorded while the host is
// busy, offline or the app is killed are sent later. Every change replaces the whole file
// atomically: a kill at any moment leaves the old or the new queue, never a torn one.
//
// A damaged or foreign file is refused (never repaired or deleted): the account's cloud
// writes fail until it is replaced. Errors are DirectCloudSaveError ("CLOUD_QUEUE_PATH" is
// an argument error; "CLOUD_QUEUE_ACCOUNT", "CLOUD_QUEUE_SIZE", "CLOUD_QUEUE_STRUCTURE",
// "CLOUD_QUEUE_REVISION", "CLOUD_QUEUE_ENTRY", "CLOUD_QUEUE_REASON" invalid data) and
// engine::StorageError when the disk fails. All stores share one lock, held only while a
// file is read or replaced; any thread may call.
class DirectCloudPendingStore {
 public:
  using Pending = DirectCloudQueueDocument::Pending;

  static constexpr std::string_view FolderName = "orsdk-cloud-queue";

  explicit DirectCloudPendingStore(const std::filesystem::path& absoluteDirectory);

  // The queued reasons of `account`, ordered by reason; empty when it has no file.
  [[nodiscard]] Pending Read(std::string_view account) const;
  // Queues `reason` at a new revision (a reason already queued moves to it); returns it.
  std::int64_t Record(std::string_view account, std::string_view reason);
  // Forgets each submitted reason that is still at the submitted revision; one recorded
  // again meanwhile stays queued.
  void AcknowledgeSubmitted(std::string_view account, const Pending& submitted);

  [[nodiscard]] static std::string AccountHash(std::string_view account);
  [[nodiscard]] std::filesystem::path FilePath(std::string_view account) const;
  [[nodiscard]] const std::filesystem::path& Directory() const noexcept { return directory; }

 private:
  [[nodiscard]] DirectCloudQueueDocument::Document Load(std::string_view account) const;
  void Write(std::string_view account, const DirectCloudQueueDocument::Document& document) const;
  static std::mutex& Sync();

  std::filesystem::path directory;
};

}  // namespace game
