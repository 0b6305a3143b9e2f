#include "platform/host/HostStandInFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "engine/json/StrictJson.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StorageError.h"

namespace platform::host {
namespace {

using engine::Json;

// No value means there is no file, which callers turn into an empty record. Only parse errors are
// translated; errors from ReadAll itself pass through.
std::optional<Json> ReadRecord(const std::filesystem::path& path) {
  std::optional<std::string> text = engine::AtomicFile::ReadAll(path);
  if (!text) return std::nullopt;
  try {
    return engine::ReadObject(*text);
  } catch (const engine::JsonError& error) {
    throw HostFileError(path.string() + ": " + error.what());
  }
}

// Members are read after ReadRecord has returned, so its catch no longer covers them. This wrapper
// gives shape errors the same HostFileError with the path. A HostFileError thrown inside `read`
// passes through as it is.
template <typename Read>
auto Reading(const std::filesystem::path& path, Read read) {
  try {
    return read();
  } catch (const engine::JsonError& error) {
    throw HostFileError(path.string() + ": " + error.what());
  }
}

// Mode 0600 lets only the owning user read and write the file. The folder must exist already, so
// writers call EnsureRoot first.
void WriteRecord(const std::filesystem::path& path, const Json& record) {
  (void)engine::AtomicFile::Replace(path, engine::WriteCompact(record), 0600);
}

}  // namespace

// Only builds the path; the folders are made by the first write.
HostStandInFiles::HostStandInFiles(std::filesystem::path dataFolder) : root_(std::move(dataFolder) / "orsdk_host") {}

void HostStandInFiles::EnsureRoot() const {
  engine::DataFolder::EnsureWritableFolder(root_);
  engine::DataFolder::EnsureWritableFolder(root_ / "cloud");
}

// The id is joined unchecked, so it must already satisfy IsValidUserId.
std::filesystem::path HostStandInFiles::CloudPath(const std::string& userId) const {
  return root_ / "cloud" / (userId + ".json");
}

HostAccountsRecord HostStandInFiles::ReadAccounts() const {
  const std::filesystem::path path = root_ / "accounts.json";
  std::optional<Json> root = ReadRecord(path);
  HostAccountsRecord record;
  if (!root) return record;
  return Reading(path, [&] {
    record.lastSignedIn = engine::OptionalString(*root, "lastSignedIn");
    for (const auto& [userId, version] : engine::RequireObject(*root, "termsAccepted").items()) {
      if (!version.is_string()) throw HostFileError(path.string() + ": termsAccepted." + userId + " is not a string");
      record.termsAccepted[userId] = version.get<std::string>();
    }
    return record;
  });
}

void HostStandInFiles::WriteAccounts(const HostAccountsRecord& record) const {
  EnsureRoot();
  Json root = Json::object();
  // Nobody remembered is written as an explicit null, so the member is present in either case.
  root["lastSignedIn"] = record.lastSignedIn ? Json(*record.lastSignedIn) : Json(nullptr);
  // Starts as an object so that an empty map is written as {}, which ReadAccounts requires; a
  // default Json would be written as null.
  Json terms = Json::object();
  for (const auto& [userId, version] : record.termsAccepted) terms[userId] = version;
  root["termsAccepted"] = std::move(terms);
  WriteRecord(root_ / "accounts.json", root);
}

// Returns the raw text without parsing it, so a damaged save is not reported here.
std::optional<std::string> HostStandInFiles::ReadCloud(const std::string& userId) const {
  return engine::AtomicFile::ReadAll(CloudPath(userId));
}

std::vector<std::string> HostStandInFiles::CloudAccounts() const {
  std::vector<std::string> accounts;
  std::error_code error;
  // With the error_code form, a folder that does not exist yet gives an empty loop and so an empty
  // list, not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(root_ / "cloud", error)) {
    const std::filesystem::path name = entry.path().filename();
    if (entry.is_regular_file() && name.extension() == ".json") accounts.push_back(name.stem().string());
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(accounts.begin(), accounts.end());
  return accounts;
}

void HostStandInFiles::WriteCloud(const std::string& userId, const std::string& snapshotJson) const {
  EnsureRoot();
  (void)engine::AtomicFile::Replace(CloudPath(userId), snapshotJson, 0600);
}

HostPurchasesRecord HostStandInFiles::ReadPurchases() const {
  const std::filesystem::path path = root_ / "purchases.json";
  std::optional<Json> root = ReadRecord(path);
  HostPurchasesRecord record;
  if (!root) return record;
  return Reading(path, [&] {
    for (const Json& entry : engine::RequireArray(*root, "pending")) {
      // The values fill HostPendingPurchase by position. All four are strings, so a swapped pair
      // would still compile; keep the order of the struct's fields.
      record.pending.push_back({engine::RequireString(entry, "transactionKey"), engine::RequireString(entry, "userId"),
                                engine::RequireString(entry, "productId"), engine::RequireString(entry, "rewardJson")});
    }
    for (const Json& key : engine::RequireArray(*root, "finished")) {
      if (!key.is_string()) throw HostFileError(path.string() + ": finished holds a non-string");
      record.finished.push_back(key.get<std::string>());
    }
    return record;
  });
}

void HostStandInFiles::WritePurchases(const HostPurchasesRecord& record) const {
  EnsureRoot();
  Json pending = Json::array();
  for (const HostPendingPurchase& purchase : record.pending) {
    // A list of name and value pairs becomes a JSON object, so each purchase is one object in the
    // array.
    pending.push_back({{"transactionKey", purchase.transactionKey},
                       {"userId", purchase.userId},
                       {"productId", purchase.productId},
                       {"rewardJson", purchase.rewardJson}});
  }
  Json root = Json::object();
  root["pending"] = std::move(pending);
  root["finished"] = record.finished;
  WriteRecord(root_ / "purchases.json", root);
}

// {"codes": {"A": {"total": 3, "byAccount": {"u1": 2, "u2": 1}}}} reads as code A with total 3.
// The total is taken as stored and not compared with the sum of the accounts.
HostRedeemRecord HostStandInFiles::ReadRedeem() const {
  const std::filesystem::path path = root_ / "redeem.json";
  std::optional<Json> root = ReadRecord(path);
  HostRedeemRecord record;
  if (!root) return record;
  return Reading(path, [&] {
    for (const auto& [code, uses] : engine::RequireObject(*root, "codes").items()) {
      HostRedeemUses counted;
      counted.total = static_cast<int>(engine::RequireInt(uses, "total"));
      for (const auto& [userId, count] : engine::RequireObject(uses, "byAccount").items()) {
        if (!count.is_number_integer()) throw HostFileError(path.string() + ": byAccount." + userId + " is not an integer");
        counted.byAccount[userId] = count.get<int>();
      }
      record[code] = std::move(counted);
    }
    return record;
  });
}

void HostStandInFiles::WriteRedeem(const HostRedeemRecord& record) const {
  EnsureRoot();
  Json codes = Json::object();
  for (const auto& [code, uses] : record) {
    Json byAccount = Json::object();
    for (const auto& [userId, count] : uses.byAccount) byAccount[userId] = count;
    // Both counts are written as given, so whoever records a redemption must raise the total and
    // the account's count together.
    codes[code] = {{"total", uses.total}, {"byAccount", std::move(byAccount)}};
  }
  Json root = Json::object();
  root["codes"] = std::move(codes);
  WriteRecord(root_ / "redeem.json", root);
}

void HostStandInFiles::AppendTelemetry(const std::vector<std::string>& lines) const {
  // An empty batch returns before the file is opened, so it does not create one.
  if (lines.empty()) return;
  EnsureRoot();
  const std::filesystem::path path = TelemetryPath();
  std::string content;
  for (const std::string& line : lines) content += line + "\n";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw engine::StorageError("open for appending", path, errno);
  std::size_t written = 0;
  // write may accept only part: if 60 of 100 bytes go out, the next round sends 40 from offset 60.
  // EINTR means nothing was written, so that round is simply repeated.
  while (written < content.size()) {
    const ssize_t step = ::write(fd, content.data() + written, content.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step < 0) {
      // Saved first because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      throw engine::StorageError("append", path, error);
    }
    written += static_cast<std::size_t>(step);
  }
  const bool flushed = ::fsync(fd) == 0;
  // Also copied before close, and meaningful only when fsync failed.
  const int error = errno;
  ::close(fd);
  if (!flushed) throw engine::StorageError("flush", path, error);
}

}  // namespace platform::host
