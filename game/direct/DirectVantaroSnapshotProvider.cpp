/*
 * Turns the live game state into a JSON snapshot for one owner and puts such a snapshot back into
 * the game. BuildSnapshot collects the sections from the CoreData and Configuration singletons,
 * then validates and encodes them. ApplySnapshot goes the other way: it migrates and checks the
 * text, lets KeepCredits work out final totals including credits the snapshot does not know yet,
 * and only then has AssignValidated overwrite the state. Shape checks come before owner checks and
 * reads, since those take members and their types for granted.
 */
#include "game/direct/DirectVantaroSnapshotProvider.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "game/common/Configuration.h"
#include "game/direct/DirectText.h"
#include "game/direct/DirectCloudSaveError.h"
#include "game/direct/DirectVantaroSnapshotShape.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/player/save/CoreData.h"

namespace game {
namespace {

using engine::Json;
namespace Shape = DirectVantaroSnapshotShape;

// For a state in which the operation cannot run: expired session, no owner, no game data. Faults
// in the snapshot's content or in a credit go through RefuseData instead.
[[noreturn]] void RefuseOperation(const std::string& code) {
  throw DirectCloudSaveError(DirectCloudSaveError::Kind::InvalidOperation, code);
}

[[noreturn]] void RefuseData(const std::string& code) {
  throw DirectCloudSaveError(DirectCloudSaveError::Kind::InvalidData, code);
}

engine::Preferences* PreferenceStore() {
  return Configuration::instance == nullptr ? nullptr : &Configuration::instance->preferenceStore();
}

// A stamp kept as decimal text: blanks around it and a sign are allowed; anything
// unreadable, or a negative value, counts as "never" (0).
std::int64_t ReadStampText(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // from_chars accepts a minus but no plus, so the plus is removed by hand. " +1700 " gives 1700,
  // while "12x", "-5" and a number too large for 64 bits give 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return 0;
  return value;
}

// A std::set iterates in sorted order, so equal sets give equal arrays whatever order the keys
// were added in.
Json KeyArray(const std::set<std::string>& keys) {
  Json array = Json::array();
  for (const std::string& key : keys) array.push_back(key);
  return array;
}

std::set<std::string> KeySet(const Json& array) {
  std::set<std::string> keys;
  for (const Json& element : array) keys.insert(element.get<std::string>());
  return keys;
}

// Raises the cloud-notice suppression for its lifetime, so a save written while a cloud
// snapshot is applied neither moves the saved-at stamps nor queues a write of itself.
class CloudNoticeSuppression {
 public:
  CloudNoticeSuppression() { GoogleSdkRuntime::SuppressCloudSaveNotifications(true); }
  // Runs on an exception too, so a failed apply does not leave notifications switched off.
  ~CloudNoticeSuppression() { GoogleSdkRuntime::SuppressCloudSaveNotifications(false); }
  // A copy would lower the suppression at its own end, while the first object still needs it.
  CloudNoticeSuppression(const CloudNoticeSuppression&) = delete;
  CloudNoticeSuppression& operator=(const CloudNoticeSuppression&) = delete;
};

}  // namespace

DirectVantaroSnapshotProvider::DirectVantaroSnapshotProvider(int maxBytes, OwnerSource ownerSource,
                                                             SessionCheck sessionValid, HostUserId hostUserId,
                                                             DisplayRefresh refreshDisplay, CreditSource credits)
    : maxBytes(maxBytes),
      ownerSource(std::move(ownerSource)),
      sessionValid(std::move(sessionValid)),
      hostUserId(std::move(hostUserId)),
      refreshDisplay(std::move(refreshDisplay)),
      credits(std::move(credits)) {
  // In this body the names mean the constructor's parameters, and the callbacks among them have
  // already been moved from. Only the integer is still good to read here.
  if (maxBytes <= 0) throw std::out_of_range("maxBytes must be greater than 0, got " + std::to_string(maxBytes));
}

std::string DirectVantaroSnapshotProvider::CurrentOwner() {
  // The session is tested before any owner is looked up; without a callback the test is skipped. A
  // set ownerSource takes precedence and hostUserId is then not asked.
  if (sessionValid && !sessionValid()) RefuseOperation("SNAPSHOT_SESSION_EXPIRED");
  if (ownerSource) return ownerSource();
  std::string owner = hostUserId ? hostUserId() : std::string();
  if (direct_text::IsBlank(owner)) RefuseOperation("SNAPSHOT_OWNER_UNAVAILABLE");
  return owner;
}

void DirectVantaroSnapshotProvider::ValidateShape(const Json& root) { Shape::ValidateShape(root); }

std::string DirectVantaroSnapshotProvider::Encode(const Json& root) const { return Shape::Encode(root, maxBytes); }

std::string DirectVantaroSnapshotProvider::BaselineEpoch() const {
  // Works without a Configuration by falling back to the default epoch, which BuildZeroSnapshot
  // needs because it can run before game data exists.
  engine::Preferences* store = PreferenceStore();
  return store == nullptr ? std::string(DefaultBaselineEpoch) : store->GetString(BaselineEpochKey, DefaultBaselineEpoch);
}

Json DirectVantaroSnapshotProvider::BuildWallet() const {
  // The instance is dereferenced unchecked here and in the section builders below; BuildSnapshot
  // tests both singletons before it calls them.
  const CoreData& data = *CoreData::instance;
  return Json{{"savedAt", data.directWalletSavedAt}, {"coins", data.playerCoin}};
}

Json DirectVantaroSnapshotProvider::BuildInventory() const {
  const CoreData::ResourceVector resources = CoreData::instance->ResourceValues();
  Json inventory = Json::object();
  inventory["savedAt"] = CoreData::instance->directInventorySavedAt;
  for (std::size_t i = 0; i < Shape::InventoryCounters.size(); ++i) {
    // Slot 0 of the resource vector holds the coins, which travel in the wallet section, so
    // counter i is found in slot i + 1. KeepCredits uses the same layout.
    inventory[std::string(Shape::InventoryCounters[i])] = resources[i + 1];
  }
  return inventory;
}

Json DirectVantaroSnapshotProvider::BuildLife() const {
  const Configuration& configuration = *Configuration::instance;
  // Negative numbers are raised to 0 here. With 0.0f as the first argument, std::max also turns a
  // NaN timer into 0, which JSON could not represent as a number.
  return Json{{"savedAt", ReadStampText(configuration.preferenceStore().GetString(LifeSavedAtKey, ""))},
              {"value", std::max<std::int32_t>(0, configuration.life)},
              {"timer", static_cast<double>(std::max(0.0f, configuration.timer))},
              {"exitDateTime", configuration.exitDateTime}};
}

// A later record of the same level replaces an earlier one, as the member name is the level.
Json DirectVantaroSnapshotProvider::BuildProgress() const {
  const CoreData& data = *CoreData::instance;
  Json statistics = Json::object();
  for (const LevelRecord& record : data.levelStatistics) {
    statistics[std::to_string(record.level_number)] =
        Json{{"score", std::max(0, record.level_score)}, {"star", std::max(0, record.level_star)}};
  }
  // Level 1 is the lowest value written, the same floor AssignValidated applies when reading.
  return Json{{"openedLevel", std::max(1, data.openedLevel)}, {"levelStatistics", std::move(statistics)}};
}

Json DirectVantaroSnapshotProvider::BuildSettings() const {
  return Json{{"soundEnabled", Configuration::instance->sound}, {"musicEnabled", Configuration::instance->music}};
}

Json DirectVantaroSnapshotProvider::BuildFacts() const {
  Json facts = Json::array();
  const std::string text = Configuration::instance->preferenceStore().GetString(FactsKey, "");
  std::size_t start = 0;
  // Splits at semicolons and skips empty pieces: "a;;b" gives "a" and "b". Without a further
  // semicolon `end` becomes the text size, so `start` ends up one past it and the loop stops; an
  // empty text gives no facts.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    if (end > start) facts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return facts;
}

std::string DirectVantaroSnapshotProvider::BuildSnapshot() {
  // Comes first because the section builders read both singletons without a check of their own.
  if (CoreData::instance == nullptr || Configuration::instance == nullptr) {
    RefuseOperation("SNAPSHOT_HOST_DATA_UNAVAILABLE");
  }
  const std::string owner = CurrentOwner();
  const CoreData& data = *CoreData::instance;
  Json root = Json::object();
  root["schemaVersion"] = CurrentSchema;
  root["ownerUserId"] = owner;
  root["baselineEpoch"] = BaselineEpoch();
  root["wallet"] = BuildWallet();
  root["inventory"] = BuildInventory();
  root["life"] = BuildLife();
  root["progress"] = BuildProgress();
  root["settings"] = BuildSettings();
  root["processedTransactions"] = KeyArray(data.directPurchases);
  root["processedRedeems"] = KeyArray(data.directRedeems);
  root["facts"] = BuildFacts();
  // Live state gets the same check as a received snapshot, so a value that breaks the shape stops
  // the build here and is not encoded.
  ValidateShape(root);
  return Encode(root);
}

// The state of a fresh account: zero stamps and counters, level 1, full life. HasPersistableData
// answers false for it, as no stamp, counter, list or level rises above its starting value. The
// owner must still be available, but a missing Configuration merely makes the life value 0.
Json DirectVantaroSnapshotProvider::BuildZeroSnapshot() {
  const std::string owner = CurrentOwner();
  const int maxLife = Configuration::instance == nullptr ? 0 : std::max(0, Configuration::instance->maxLife);
  Json inventory = Json::object();
  inventory["savedAt"] = 0;
  for (std::string_view counter : Shape::InventoryCounters) inventory[std::string(counter)] = 0;
  Json root = Json::object();
  root["schemaVersion"] = CurrentSchema;
  root["ownerUserId"] = owner;
  root["baselineEpoch"] = BaselineEpoch();
  root["wallet"] = Json{{"savedAt", 0}, {"coins", 0}};
  root["inventory"] = std::move(inventory);
  root["life"] = Json{{"savedAt", 0}, {"value", maxLife}, {"timer", 0}, {"exitDateTime", ""}};
  root["progress"] = Json{{"openedLevel", 1}, {"levelStatistics", Json::object()}};
  root["settings"] = Json{{"soundEnabled", true}, {"musicEnabled", true}};
  root["processedTransactions"] = Json::array();
  root["processedRedeems"] = Json::array();
  root["facts"] = Json::array();
  return root;
}

void DirectVantaroSnapshotProvider::RequireOwner(const Json& root) {
  // The member is read as a string without a test, so ValidateShape has to run first.
  if (root.at("ownerUserId").get_ref<const std::string&>() != CurrentOwner()) RefuseData("SNAPSHOT_OWNER");
}

std::string DirectVantaroSnapshotProvider::MigrateSnapshot(const std::string& dataJson) {
  if (direct_text::IsBlank(dataJson)) RefuseData("SNAPSHOT_EMPTY");
  const Json root = Shape::ReadObjectText(dataJson);
  // An empty object stands for an account with nothing saved and becomes a zero snapshot, whereas
  // blank text was refused above as an error.
  if (root.empty()) return Encode(BuildZeroSnapshot());
  const auto version = root.find("schemaVersion");
  // Version faults are reported before ValidateShape runs, so a snapshot of another schema gets a
  // version code and not a complaint about its members.
  if (version == root.end()) RefuseData("SNAPSHOT_VERSION_UNSUPPORTED");
  if (!version->is_number_integer() || version->get<std::int64_t>() != CurrentSchema) RefuseData("SNAPSHOT_VERSION");
  ValidateShape(root);
  RequireOwner(root);
  return Encode(root);
}

bool DirectVantaroSnapshotProvider::HasPersistableData(const std::string& dataJson) {
  const Json root = Shape::ReadObjectText(dataJson);
  // Answered before validation, because an empty object lacks the members ValidateShape and the
  // reads below rely on.
  if (root.empty()) return false;
  ValidateShape(root);
  RequireOwner(root);
  const Json& wallet = root.at("wallet");
  const Json& inventory = root.at("inventory");
  const Json& life = root.at("life");
  const Json& progress = root.at("progress");
  // Any one sign of play is enough. Settings are not consulted, so a snapshot that differs from a
  // fresh one only in sound or music counts as having no data.
  if (progress.at("openedLevel").get<std::int64_t>() > 1 || !progress.at("levelStatistics").empty() ||
      wallet.at("savedAt").get<std::int64_t>() > 0 || inventory.at("savedAt").get<std::int64_t>() > 0 ||
      wallet.at("coins").get<std::int64_t>() > 0) {
    return true;
  }
  for (std::string_view counter : Shape::InventoryCounters) {
    if (inventory.at(counter).get<std::int64_t>() > 0) return true;
  }
  for (std::string_view list : Shape::KeyLists) {
    if (!root.at(list).empty()) return true;
  }
  const int maxLife = Configuration::instance == nullptr ? 0 : Configuration::instance->maxLife;
  // Life counts only when it was stamped and is not simply full. With a maximum of 5, a stamped
  // value of 3 counts, and so does a stamped 5 with a running timer; an unstamped 3 does not.
  return life.at("savedAt").get<std::int64_t>() > 0 &&
         (life.at("value").get<std::int64_t>() < maxLife || life.at("timer").get<double>() > 0.0);
}

void DirectVantaroSnapshotProvider::ApplySnapshot(const std::string& dataJson) {
  // Reads back the migrated text and not the input, so "{}" is applied as a zero snapshot and
  // resets the game state.
  const Json root = Shape::ReadObjectText(MigrateSnapshot(dataJson));
  ValidateShape(root);
  RequireOwner(root);
  if (CoreData::instance == nullptr || Configuration::instance == nullptr) {
    RefuseOperation("SNAPSHOT_HOST_DATA_UNAVAILABLE");
  }
  // Computed before anything is assigned, so a credit that is refused here leaves the game state
  // untouched.
  const KeptCredits kept = KeepCredits(root, root.at("ownerUserId").get<std::string>());
  {
    const CloudNoticeSuppression suppression;
    AssignValidated(root, kept);
  }
  // The snapshot just applied lacks the kept credits, so a new save is requested to carry them.
  // This stands after the inner block, where the suppression has already been lowered.
  if (!kept.credits.empty()) GoogleSdkRuntime::SaveCloudSaveNow("credits_kept");
}

// Adds to the snapshot's totals each credit whose key the snapshot has not processed. With 300
// coins and an unprocessed credit of 500 for id 1 the result is 800; if the key is already listed,
// it stays 300. Everything is gathered in local values, so a throw halfway changes nothing
// outside.
DirectVantaroSnapshotProvider::KeptCredits DirectVantaroSnapshotProvider::KeepCredits(const Json& root,
                                                                                     const std::string& owner) const {
  KeptCredits kept;
  // Wider than the 32-bit result, so a total just past the limit can be seen and refused below
  // instead of wrapping.
  std::array<std::int64_t, 9> sums{};
  sums[0] = Shape::ReadNonNegative(root.at("wallet"), "coins");
  const Json& inventory = root.at("inventory");
  for (std::size_t i = 0; i < Shape::InventoryCounters.size(); ++i) {
    sums[i + 1] = Shape::ReadNonNegative(inventory, Shape::InventoryCounters[i]);
  }
  kept.purchases = KeySet(root.at("processedTransactions"));
  kept.redeems = KeySet(root.at("processedRedeems"));
  if (credits) {
    for (DirectCredit& credit : credits(owner)) {
      // Purchases and redeems keep separate key sets, so the same key in one does not hide a
      // credit of the other.
      std::set<std::string>& processed = credit.redeem ? kept.redeems : kept.purchases;
      if (processed.contains(credit.transactionKey)) continue;
      for (const auto& [id, amount] : credit.rewards) {
        if (id < 1 || id > 9 || amount < 1) RefuseData("SNAPSHOT_CREDIT_INVALID");
        // Id 1 is the coins in slot 0, and ids 2 to 9 are the inventory counters in order.
        sums[static_cast<std::size_t>(id - 1)] += amount;
      }
      // Recording the key makes a second credit with it in the same list be skipped, and later
      // snapshots will list it as processed. It must happen before the move below empties the
      // credit.
      processed.insert(credit.transactionKey);
      kept.credits.push_back(std::move(credit));
    }
  }
  for (std::size_t i = 0; i < sums.size(); ++i) {
    if (sums[i] > std::numeric_limits<std::int32_t>::max()) RefuseData("SNAPSHOT_CREDIT_RANGE");
    kept.resources[i] = static_cast<std::int32_t>(sums[i]);
  }
  return kept;
}

// Every value below has passed ValidateShape, so each read succeeds as it stands.
void DirectVantaroSnapshotProvider::AssignValidated(const Json& root, const KeptCredits& kept) {
  CoreData& data = *CoreData::instance;
  Configuration& configuration = *Configuration::instance;
  const Json& inventory = root.at("inventory");
  const Json& life = root.at("life");
  const Json& progress = root.at("progress");
  const Json& settings = root.at("settings");

  data.openedLevel = std::max(1, Shape::ReadNonNegative(progress, "openedLevel"));
  // Takes the totals from `kept`, not from the snapshot's own inventory, which would drop the
  // added credits.
  data.SetResourceValues(kept.resources);

  data.levelStatistics.clear();
  for (const auto& [name, value] : progress.at("levelStatistics").items()) {
    // ParseLevelKey's result is dereferenced without a test, which relies on ValidateShape having
    // accepted the level names.
    data.levelStatistics.push_back(
        {*Shape::ParseLevelKey(name), Shape::ReadNonNegative(value, "score"), Shape::ReadNonNegative(value, "star")});
  }
  data.directWalletSavedAt = Shape::ReadTimestamp(root.at("wallet"));
  data.directInventorySavedAt = Shape::ReadTimestamp(inventory);
  // These sets include the keys of the kept credits. Storing the snapshot's lists instead would
  // let the same credits be added again on the next apply.
  data.directPurchases = kept.purchases;
  data.directRedeems = kept.redeems;

  engine::Preferences& store = configuration.preferenceStore();
  // Written as decimal text, the form BuildLife reads back through ReadStampText.
  store.SetString(LifeSavedAtKey, std::to_string(Shape::ReadTimestamp(life)));
  const bool sound = settings.at("soundEnabled").get<bool>();
  const bool music = settings.at("musicEnabled").get<bool>();
  configuration.sound = sound;
  configuration.music = music;
  configuration.ApplyLifeFromCloud(Shape::ReadNonNegative(life, "value"), static_cast<float>(life.at("timer").get<double>()),
                                   life.at("exitDateTime").get_ref<const std::string&>());
  // Runs after the CoreData fields are assigned, so the stored game data holds totals and
  // processed keys that belong together.
  data.PersistGameData();
  store.SetInt(Configuration::SoundPreference, sound ? 1 : 0);
  store.SetInt(Configuration::MusicPreference, music ? 1 : 0);
  store.Save();
  // Comes last, so the display is drawn from the new state after it has been stored.
  if (refreshDisplay) refreshDisplay();
}

}  // namespace game
