#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::host {

// What the stand-in remembers about its accounts: who signed in last (signed in again
// without the picker at the next start-up) and which terms version each accepted.
struct HostAccountsRecord {
  std::optional<std::string> lastSignedIn;
  std::map<std::string, std::string> termsAccepted;  // user id -> terms version
};

// A verified purchase the game has not finished with localHandled true.
struct HostPendingPurchase {
  std::string transactionKey;
  std::string userId;
  std::string productId;
  std::string rewardJson;
};

struct HostPurchasesRecord {
  std::vector<HostPendingPurchase> pending;
  std::vector<std::string> finished;  // transaction keys finished with localHandled true
};

struct HostRedeemUses {
  int total = 0;
  std::map<std::string, int> byAccount;
};
using HostRedeemRecord = std::map<std::string, HostRedeemUses>;  // gift code -> uses

// A stand-in file that exists but cannot be used (not strict JSON, wrong shape).
class HostFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The stand-in's own files under "<data folder>/orsdk_host": "accounts.json",
// "cloud/<user id>.json" (the snapshot text as the game built it), "purchases.json",
// "redeem.json" and "telemetry.jsonl" (one JSON object per line, appended). Every file but
// the telemetry log is replaced atomically. Reads throw HostFileError or StorageError;
// a missing file reads as empty. Not thread-safe: callers serialise their use.
class HostStandInFiles {
 public:
  explicit HostStandInFiles(std::filesystem::path dataFolder);

  [[nodiscard]] const std::filesystem::path& Root() const noexcept { return root_; }
  [[nodiscard]] std::filesystem::path CloudPath(const std::string& userId) const;
  [[nodiscard]] std::filesystem::path TelemetryPath() const { return root_ / "telemetry.jsonl"; }

  [[nodiscard]] HostAccountsRecord ReadAccounts() const;
  void WriteAccounts(const HostAccountsRecord& record) const;

  [[nodiscard]] std::optional<std::string> ReadCloud(const std::string& userId) const;
  // User ids with a stored cloud save, sorted.
  [[nodiscard]] std::vector<std::string> CloudAccounts() const;
  void WriteCloud(const std::string& userId, const std::string& snapshotJson) const;

  [[nodiscard]] HostPurchasesRecord ReadPurchases() const;
  void WritePurchases(const HostPurchasesRecord& record) const;

  [[nodiscard]] HostRedeemRecord ReadRedeem() const;
  void WriteRedeem(const HostRedeemRecord& record) const;

  // Appends each line and a line feed, flushed to the device before returning.
  void AppendTelemetry(const std::vector<std::string>& lines) const;

 private:
  void EnsureRoot() const;

  std::filesystem::path root_;
};

}  // namespace platform::host
