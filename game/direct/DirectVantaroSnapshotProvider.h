#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/StrictJson.h"
#include "game/direct/DirectCreditLedger.h"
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
  // The credits this device recorded for an owner (its credit ledger).
  using CreditSource = std::function<std::vector<DirectCredit>(const std::string& owner)>;

  static constexpr int CurrentSchema = 1;
  static constexpr std::string_view LifeSavedAtKey = "orsdk.direct.life.savedAt";
  static constexpr std::string_view BaselineEpochKey = "orsdk.direct.baselineEpoch";
  static constexpr std::string_view FactsKey = "orsdk.direct.facts";
  static constexpr std::string_view DefaultBaselineEpoch = "legacy-v1";

  // `maxBytes` bounds every snapshot handed out, in UTF-8 bytes (1 or more).
  // `ownerSource`, when set, names the owner; otherwise `hostUserId` does (blank means
  // nobody is signed in). `sessionValid`, when set, turns false once the attempt is stale.
  // `refreshDisplay` redraws the coin counters and player info after an apply.
  // `credits`, when set, names the rewards credited here that an applied snapshot must not
  // take away (see ApplySnapshot).
  DirectVantaroSnapshotProvider(int maxBytes, OwnerSource ownerSource, SessionCheck sessionValid,
                                HostUserId hostUserId, DisplayRefresh refreshDisplay = {}, CreditSource credits = {});

  // The provider the start-up flow registers: the owner is the host's user id.
  [[nodiscard]] static std::shared_ptr<DirectVantaroSnapshotProvider> ForHost(int maxBytes, SessionCheck sessionValid,
                                                                              DisplayRefresh refreshDisplay,
                                                                              CreditSource credits);

  [[nodiscard]] std::string BuildSnapshot() override;
  // Replaces the local save by the snapshot, except that every credit of the credit source
  // whose key the snapshot's processed lists do not hold is kept on top of it: its amounts
  // are added to the snapshot's and its key joins the list, in the same save. A snapshot
  // without the key was built before the credit (or elsewhere), so it does not count it.
  // When any credit was kept, a cloud save ("credits_kept") is asked for afterwards, so
  // that the cloud learns of them. A sum past 2147483647 refuses the whole snapshot
  // ("SNAPSHOT_CREDIT_RANGE"), leaving the save as it was.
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
  struct KeptCredits {
    std::array<std::int32_t, 9> resources{};  // the snapshot's resources with the credits added
    std::vector<DirectCredit> credits;
    // The snapshot's processed keys with the kept credits' keys added.
    std::set<std::string> purchases;
    std::set<std::string> redeems;
  };
  [[nodiscard]] KeptCredits KeepCredits(const engine::Json& root, const std::string& owner) const;
  void AssignValidated(const engine::Json& root, const KeptCredits& kept);

  int maxBytes;
  OwnerSource ownerSource;
  SessionCheck sessionValid;
  HostUserId hostUserId;
  DisplayRefresh refreshDisplay;
  CreditSource credits;
};

}  // namespace game
