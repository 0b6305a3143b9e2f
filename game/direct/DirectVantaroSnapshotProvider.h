#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/json/StrictJson.h"
#include "game/orvane/OrvaneSdkSnapshotProvider.h"

namespace game {

// The game's side of the host's cloud save: builds a snapshot of the local save (CoreData,
// the lives and sound switches of Configuration, three preference keys), checks and
// normalises snapshots from the cloud, says whether one holds real progress, and applies
// one onto the local save.
//
// A snapshot is checked completely before anything is assigned, so a refused one leaves
// the local save as it was; one that names another owner is always refused. Once the
// validity check says the bootstrap attempt that made this provider is stale, every call
// that needs the owner is refused with "SNAPSHOT_SESSION_EXPIRED", so a host still holding
// an old provider cannot read or write the next account's save.
//
// Errors are DirectCloudSaveError (the message is the code); the constructor throws
// std::out_of_range naming "maxBytes". Main thread only (the host's snapshot proxy moves
// its calls there).
class DirectVantaroSnapshotProvider : public OrvaneSDK::OrvaneSdkSnapshotProvider {
 public:
  using OwnerSource = std::function<std::string()>;
  using SessionCheck = std::function<bool()>;
  using HostUserId = std::function<std::string()>;
  using DisplayRefresh = std::function<void()>;

  static constexpr int CurrentSchema = 1;
  static constexpr std::string_view LifeSavedAtKey = "orsdk.direct.life.savedAt";
  static constexpr std::string_view BaselineEpochKey = "orsdk.direct.baselineEpoch";
  static constexpr std::string_view FactsKey = "orsdk.direct.facts";
  static constexpr std::string_view DefaultBaselineEpoch = "legacy-v1";

  // `maxBytes` bounds every snapshot handed out, in UTF-8 bytes (1 or more).
  // `ownerSource`, when set, names the owner; otherwise `hostUserId` does (blank means
  // nobody is signed in). `sessionValid`, when set, turns false once the attempt is stale.
  // `refreshDisplay` redraws the coin counters and player info after an apply.
  DirectVantaroSnapshotProvider(int maxBytes, OwnerSource ownerSource, SessionCheck sessionValid,
                                HostUserId hostUserId, DisplayRefresh refreshDisplay = {});

  // The provider the start-up flow registers: the owner is the host's user id.
  [[nodiscard]] static std::shared_ptr<DirectVantaroSnapshotProvider> ForHost(int maxBytes, SessionCheck sessionValid,
                                                                              DisplayRefresh refreshDisplay);

  [[nodiscard]] std::string BuildSnapshot() override;
  void ApplySnapshot(const std::string& dataJson) override;
  [[nodiscard]] std::string MigrateSnapshot(const std::string& dataJson) override;
  [[nodiscard]] bool HasPersistableData(const std::string& dataJson) override;

  // The snapshot of a player with no progress: full lives, level 1, sound on.
  [[nodiscard]] engine::Json BuildZeroSnapshot();
  [[nodiscard]] std::string Encode(const engine::Json& root) const;
  [[nodiscard]] std::string CurrentOwner();
  static void ValidateShape(const engine::Json& root);

  [[nodiscard]] int MaxBytes() const noexcept { return maxBytes; }

 private:
  [[nodiscard]] engine::Json BuildWallet() const;
  [[nodiscard]] engine::Json BuildInventory() const;
  [[nodiscard]] engine::Json BuildLife() const;
  [[nodiscard]] engine::Json BuildProgress() const;
  [[nodiscard]] engine::Json BuildSettings() const;
  [[nodiscard]] engine::Json BuildFacts() const;
  [[nodiscard]] std::string BaselineEpoch() const;
  void RequireOwner(const engine::Json& root);
  void AssignValidated(const engine::Json& root);

  int maxBytes;
  OwnerSource ownerSource;
  SessionCheck sessionValid;
  HostUserId hostUserId;
  DisplayRefresh refreshDisplay;
};

}  // namespace game
