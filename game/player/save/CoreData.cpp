/*
 * Keeps the player's coins, boosters, level results and processed reward keys in memory and in one
 * save file. Loading unwraps a string from the file's binary format, parses it as JSON and fills
 * the fields. The setters change a field and then rewrite the whole file through SaveGameData,
 * which also moves the wallet and inventory stamps when those values differ from the last saved
 * ones. A file that cannot be loaded is copied aside before the first save that would replace it.
 */
#include "game/player/save/CoreData.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DamagedFileKeeper.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/StorageError.h"
#include "engine/text/AsciiText.h"
#include "game/common/Configuration.h"
#include "game/common/SaturatingCount.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/save/NrbfStream.h"
#include "game/player/save/SaveDataError.h"

namespace game {
namespace {

// Save-file key names: Configuration's statics, and the four literals of the online layer.
constexpr std::string_view kGameData = Configuration::game_data;
constexpr std::string_view kPlayerCoin = Configuration::player_coin;
constexpr std::string_view kOpenedLevel = Configuration::opened_level;
constexpr std::string_view kSingleBreaker = Configuration::single_breaker;
constexpr std::string_view kRowBreaker = Configuration::row_breaker;
constexpr std::string_view kColumnBreaker = Configuration::column_breaker;
constexpr std::string_view kRainbowBreaker = Configuration::rainbow_breaker;
constexpr std::string_view kOvenBreaker = Configuration::oven_breaker;
constexpr std::string_view kBeginFiveMoves = Configuration::begin_five_moves;
constexpr std::string_view kBeginRainbow = Configuration::begin_rainbow;
constexpr std::string_view kBeginBombBreaker = Configuration::begin_bomb_breaker;
constexpr std::string_view kLevelStatistics = Configuration::level_statistics;
constexpr std::string_view kLevelNumber = Configuration::level_number;
constexpr std::string_view kLevelScore = Configuration::level_score;
constexpr std::string_view kLevelStar = Configuration::level_star;
constexpr std::string_view kDirectPurchases = "direct_purchases";
constexpr std::string_view kDirectRedeems = "direct_redeems";
constexpr std::string_view kDirectWalletAt = "direct_wallet_at";
constexpr std::string_view kDirectInventoryAt = "direct_inventory_at";

// Accepts a number only if it fills the whole text and fits the type; "12a", an empty text and an
// overflowing value give nullopt.
template <typename Integer>
std::optional<Integer> ParseDecimal(std::string_view text) {
  // std::from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  Integer value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The value's text form as a decimal integer of the wanted width: JSON integers, and
// strings holding one. Anything else (fractions, booleans, null, objects) is not.
template <typename Integer>
std::optional<Integer> IntegerFromTextForm(const nlohmann::json& value) {
  // Going through text lets ParseDecimal do the range check: 3000000000 is refused as a 32-bit
  // value instead of being cut down.
  if (value.is_number_integer()) return ParseDecimal<Integer>(value.dump());
  if (value.is_string()) return ParseDecimal<Integer>(value.get_ref<const std::string&>());
  return std::nullopt;
}

// The returned reference points into `object`, so it must not outlive it.
const nlohmann::json& RequiredMember(const nlohmann::json& object, std::string_view key, const char* where) {
  auto it = object.find(key);
  if (it == object.end()) throw SaveDataError(std::string(where) + " has no \"" + std::string(key) + "\"");
  return *it;
}

std::int32_t RequiredInt32(const nlohmann::json& object, std::string_view key, const char* where) {
  const nlohmann::json& value = RequiredMember(object, key, where);
  if (auto parsed = IntegerFromTextForm<std::int32_t>(value)) return *parsed;
  throw SaveDataError(std::string(where) + " \"" + std::string(key) + "\" is not a 32-bit integer: " + value.dump());
}

// Refuses the largest value, because adding one to it would be signed overflow, which is
// undefined.
std::int64_t CheckedIncrement(std::int64_t stamp, const char* which) {
  if (stamp == std::numeric_limits<std::int64_t>::max()) {
    throw std::overflow_error(std::string("cannot save: ") + which + " is at the largest 64-bit value");
  }
  return stamp + 1;
}

std::int64_t NowUnixMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(engine::WallClock::Now().time_since_epoch()).count();
}

}  // namespace

CoreData::~CoreData() = default;

void CoreData::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  LoadAtStartUp();
}

// Has three outcomes: a readable file fills the fields, a missing one is created from the current
// fields, and a damaged one is left untouched on disk.
void CoreData::LoadAtStartUp() {
  engine::AtomicFile::RemoveLeftovers(SaveFilePath());
  std::optional<std::string> loaded;
  try {
    loaded = LoadGameData();
  } catch (const std::exception&) {
    return;  // logged by LoadGameData; the next save keeps the damaged file first
  }
  // An empty result means that there was no file, not that reading it failed.
  if (!loaded) {
    PrepareGameData();
    PersistGameData();
  }
}

std::filesystem::path CoreData::SaveFilePath() const {
  const std::filesystem::path folder = directStorageDirectory ? *directStorageDirectory : engine::DataFolder::Resolve();
  return folder / kGameData;
}

// Returns the JSON text of the save, or nullopt when the file does not exist. Every other failure
// is logged, marks the file to be kept aside and is thrown on to the caller.
std::optional<std::string> CoreData::LoadGameData() {
  const std::filesystem::path path = SaveFilePath();
  try {
    const std::optional<std::string> bytes = engine::AtomicFile::ReadAll(path);
    if (!bytes) return std::nullopt;
    std::string text = NrbfStream::ReadString(*bytes);
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // line turns into a SaveDataError.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded()) throw SaveDataError("save text is not valid JSON");
    if (!data.is_object()) throw SaveDataError("save text is not a JSON object");

    constexpr const char* kWhere = "save";
    playerCoin = RequiredInt32(data, kPlayerCoin, kWhere);
    const std::int32_t storedLevel = RequiredInt32(data, kOpenedLevel, kWhere);
    // Level 1 is the lowest opened level, so 0 and negative values also read as 1.
    openedLevel = storedLevel < 2 ? 1 : storedLevel;
    singleBreaker = RequiredInt32(data, kSingleBreaker, kWhere);
    rowBreaker = RequiredInt32(data, kRowBreaker, kWhere);
    columnBreaker = RequiredInt32(data, kColumnBreaker, kWhere);
    rainbowBreaker = RequiredInt32(data, kRainbowBreaker, kWhere);
    ovenBreaker = RequiredInt32(data, kOvenBreaker, kWhere);
    beginFiveMoves = RequiredInt32(data, kBeginFiveMoves, kWhere);
    beginRainbow = RequiredInt32(data, kBeginRainbow, kWhere);
    beginBombBreaker = RequiredInt32(data, kBeginBombBreaker, kWhere);

    // The four online keys are optional, unlike the fields above: a missing one leaves its member
    // as it was.
    ReadDirectKeys(data, kDirectPurchases, directPurchases);
    ReadDirectKeys(data, kDirectRedeems, directRedeems);
    if (auto it = data.find(kDirectWalletAt); it != data.end()) {
      // A stamp that is not an integer counts as 0 and does not fail the load.
      directWalletSavedAt = IntegerFromTextForm<std::int64_t>(*it).value_or(0);
    }
    if (auto it = data.find(kDirectInventoryAt); it != data.end()) {
      directInventorySavedAt = IntegerFromTextForm<std::int64_t>(*it).value_or(0);
    }
    // This is the baseline for SaveGameData: only values that differ from it later move a stamp.
    directLastSavedResources = ResourceValues();

    const nlohmann::json& records = RequiredMember(data, kLevelStatistics, kWhere);
    if (!records.is_array()) throw SaveDataError("save \"level_statistics\" is not an array");
    // Records are appended, so the list is expected to be empty before a load.
    for (const nlohmann::json& record : records) {
      if (!record.is_object()) throw SaveDataError("save level record is not an object: " + record.dump());
      constexpr const char* kRecord = "save level record";
      levelStatistics.push_back(LevelRecord{RequiredInt32(record, kLevelNumber, kRecord),
                                            RequiredInt32(record, kLevelScore, kRecord),
                                            RequiredInt32(record, kLevelStar, kRecord)});
    }
    return text;
  } catch (const std::exception& error) {
    // The flag makes the next SaveGameData copy this file before writing over it.
    damagedSaveToKeep = true;
    engine::log::Error("CoreData: cannot load save file '" + path.string() + "': " + error.what() +
                       "; the file is left as it is and will be kept aside before the next save");
    throw;
  }
}

// Builds the save text from the fields. It is not const because it may raise openedLevel from 0 to
// 1.
std::string CoreData::PrepareGameData() {
  if (openedLevel == 0) openedLevel = 1;
  // ordered_json keeps the keys in the order they are added here; the plain json type would sort
  // them.
  nlohmann::ordered_json data;
  data[kPlayerCoin] = playerCoin;
  data[kOpenedLevel] = openedLevel;
  data[kSingleBreaker] = singleBreaker;
  data[kRowBreaker] = rowBreaker;
  data[kColumnBreaker] = columnBreaker;
  data[kRainbowBreaker] = rainbowBreaker;
  data[kOvenBreaker] = ovenBreaker;
  data[kBeginFiveMoves] = beginFiveMoves;
  data[kBeginRainbow] = beginRainbow;
  data[kBeginBombBreaker] = beginBombBreaker;
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (const LevelRecord& record : levelStatistics) {
    nlohmann::ordered_json item;
    item[kLevelNumber] = record.level_number;
    item[kLevelScore] = record.level_score;
    item[kLevelStar] = record.level_star;
    records.push_back(std::move(item));
  }
  data[kLevelStatistics] = std::move(records);
  // Both key sets are written as JSON arrays of strings, the form ReadDirectKeys expects.
  data[kDirectPurchases] = directPurchases;
  data[kDirectRedeems] = directRedeems;
  data[kDirectWalletAt] = directWalletSavedAt;
  data[kDirectInventoryAt] = directInventorySavedAt;
  return data.dump();
}

// The text passed in is ignored: the file is always built from the fields, after the stamps have
// moved, so that the new stamps are part of it. On failure the stamps return to their old values
// and the exception goes on, but the resource fields stay changed; a caller that must undo them
// does so itself, as CommitDirectReward does.
void CoreData::SaveGameData(std::string_view /*jsonString*/, bool notifyCloud) {
  const ResourceVector current = ResourceValues();
  const std::int64_t rememberedWallet = directWalletSavedAt;
  const std::int64_t rememberedInventory = directInventorySavedAt;
  try {
    // Without a baseline there is nothing to compare with, so the stamps stay as they are.
    if (!GoogleSdkRuntime::IsCloudProjection() && directLastSavedResources) {
      const std::int64_t now = NowUnixMilliseconds();
      const ResourceVector& last = *directLastSavedResources;
      if (current[0] != last[0]) {
        // The stamp always grows, even if the clock was set back: from 1000, a clock at 900 gives
        // 1001 and a clock at 5000 gives 5000.
        directWalletSavedAt = std::max(now, CheckedIncrement(directWalletSavedAt, "direct_wallet_at"));
      }
      // Entry 0 is the coins and belongs to the wallet; the remaining eight entries share the
      // inventory stamp.
      if (!std::equal(current.begin() + 1, current.end(), last.begin() + 1)) {
        directInventorySavedAt = std::max(now, CheckedIncrement(directInventorySavedAt, "direct_inventory_at"));
      }
    }
    const std::filesystem::path finalPath = SaveFilePath();
    engine::DataFolder::EnsureWritableFolder(finalPath.parent_path());
    // This must come before Replace, which would otherwise overwrite the only copy of the damaged
    // file.
    if (damagedSaveToKeep) KeepDamagedSaveAside(finalPath);
    // Replace throws only while the old file is still in place, so the stamps go back
    // exactly when the file did not change. A replacement whose durability is unknown is
    // a completed save (AtomicFile has logged the warning): the new stamps are on disk.
    (void)engine::AtomicFile::Replace(finalPath, NrbfStream::WriteString(PrepareGameData()));
    // Move the baseline only once the file is written, so after a failed save the next one still
    // sees the change.
    directLastSavedResources = current;
  } catch (...) {
    directWalletSavedAt = rememberedWallet;
    directInventorySavedAt = rememberedInventory;
    throw;
  }
  // Outside the try block on purpose of order: the file is already replaced here, so the stamps
  // must no longer be rolled back.
  if (notifyCloud) GoogleSdkRuntime::MarkCloudSaveDirty("local_data_changed");
}

// Clears the flag only when there is nothing to keep or the copy has been made.
void CoreData::KeepDamagedSaveAside(const std::filesystem::path& finalPath) {
  if (!std::filesystem::exists(finalPath)) {
    damagedSaveToKeep = false;
    return;
  }
  // If the copy throws, the flag stays set and the save stops, so the damaged file is not
  // overwritten and the next save tries again.
  const std::filesystem::path kept = engine::DamagedFileKeeper::KeepCopy(finalPath);
  damagedSaveToKeep = false;
  engine::log::Warning("CoreData: kept the unreadable save file '" + finalPath.string() + "' as '" + kept.string() +
                       "' before writing a new one");
  FloatingTextManager::Show(kDamagedSaveNotice);
}

void CoreData::PersistGameData() { SaveGameData("", true); }

// The order is a contract: SetResourceValues reads it back the same way, SaveGameData takes entry
// 0 as the wallet, and CommitDirectReward maps item id n to entry n - 1. Change all of them
// together.
CoreData::ResourceVector CoreData::ResourceValues() const {
  return {playerCoin,   singleBreaker,  rowBreaker,   columnBreaker,   rainbowBreaker,
          ovenBreaker, beginFiveMoves, beginRainbow, beginBombBreaker};
}

// Changes memory only; the caller saves.
void CoreData::SetResourceValues(const ResourceVector& values) {
  playerCoin = values[0];
  singleBreaker = values[1];
  rowBreaker = values[2];
  columnBreaker = values[3];
  rainbowBreaker = values[4];
  ovenBreaker = values[5];
  beginFiveMoves = values[6];
  beginRainbow = values[7];
  beginBombBreaker = values[8];
}

// Stores the level as given, so a lower one than before also replaces the old.
void CoreData::SaveOpendedLevel(int level) {
  openedLevel = level;
  PersistGameData();
}

// A result of 0 can mean either no record for the level or a recorded score of 0.
int CoreData::GetLevelScore(int level) const {
  for (const LevelRecord& record : levelStatistics) {
    if (record.level_number == level) return record.level_score;
  }
  return 0;
}

int CoreData::GetLevelStar(int level) const {
  for (const LevelRecord& record : levelStatistics) {
    if (record.level_number == level) return record.level_star;
  }
  return 0;
}

// Keeps the best score and the best star separately: 500 points with 3 stars followed by 800 with
// 1 star is stored as 800 and 3. The file is written even when nothing improved.
void CoreData::SaveLevelStatistics(int level, int score, int star) {
  for (LevelRecord& record : levelStatistics) {
    if (record.level_number != level) continue;
    if (record.level_score < score) record.level_score = score;
    if (record.level_star < star) record.level_star = star;
    PersistGameData();
    return;
  }
  levelStatistics.push_back(LevelRecord{level, score, star});
  PersistGameData();
}

// Records the result, the newly opened level and the bonus coins in a single write, so the file
// never holds just some of them.
void CoreData::SaveLevelResult(int level, int score, int star, int maxLevel, int bonusCoins) {
  auto record = std::find_if(levelStatistics.begin(), levelStatistics.end(),
                             [level](const LevelRecord& entry) { return entry.level_number == level; });
  if (record == levelStatistics.end()) {
    levelStatistics.push_back(LevelRecord{level, score, star});
  } else {
    record->level_score = std::max(record->level_score, score);
    record->level_star = std::max(record->level_star, star);
  }
  // Only finishing the highest opened level opens another: with level 7 open, winning 7 opens 8,
  // while replaying 3 changes nothing. At maxLevel it stays put.
  if (openedLevel == level && openedLevel < maxLevel) openedLevel = level + 1;
  const int old = playerCoin;
  if (bonusCoins > 0) playerCoin = AddSaturating(playerCoin, bonusCoins, kCoinCeiling);
  PersistGameData();
  // Shows the coins really gained, which can be fewer than bonusCoins at the ceiling. It runs
  // after the save, so a failed one announces nothing.
  if (playerCoin > old) FloatingTextManager::Show("coin +" + std::to_string(static_cast<std::int64_t>(playerCoin) - old));
}

// Takes the new total, not a difference: going from 100 to 150 shows "coin +50", and spending
// shows nothing. If the save throws, playerCoin keeps the new total until the caller puts the old
// one back.
void CoreData::SavePlayerCoin(int coin) {
  const int old = playerCoin;
  playerCoin = coin;
  PersistGameData();
  if (coin > old) {
    // Widening to 64 bits keeps the subtraction from overflowing when the old total is negative.
    FloatingTextManager::Show("coin +" + std::to_string(static_cast<std::int64_t>(coin) - old));
  }
}

// Like the seven setters below, it takes the new total, not an amount to add, and rewrites the
// whole save file.
void CoreData::SaveSingleBreaker(int number) {
  singleBreaker = number;
  PersistGameData();
}

void CoreData::SaveRowBreaker(int number) {
  rowBreaker = number;
  PersistGameData();
}

void CoreData::SaveColumnBreaker(int number) {
  columnBreaker = number;
  PersistGameData();
}

void CoreData::SaveRainbowBreaker(int number) {
  rainbowBreaker = number;
  PersistGameData();
}

void CoreData::SaveOvenBreaker(int number) {
  ovenBreaker = number;
  PersistGameData();
}

void CoreData::SaveBeginFiveMoves(int number) {
  beginFiveMoves = number;
  PersistGameData();
}

void CoreData::SaveBeginRainbow(int number) {
  beginRainbow = number;
  PersistGameData();
}

void CoreData::SaveBeginBombBreaker(int number) {
  beginBombBreaker = number;
  PersistGameData();
}

// Only a value that is not an array fails the load. Elements that are not strings, or are empty,
// are skipped, and the set drops duplicates.
void CoreData::ReadDirectKeys(const nlohmann::json& data, std::string_view key, std::set<std::string>& target) {
  auto it = data.find(key);
  if (it == data.end()) return;
  if (!it->is_array()) throw SaveDataError("DIRECT_KEYS_INVALID");
  for (const nlohmann::json& element : *it) {
    if (element.is_string() && !element.get_ref<const std::string&>().empty()) {
      target.insert(element.get<std::string>());
    }
  }
}

// Grants a reward at most once per key: the key and the new amounts go to disk in the same write.
// Purchases and redeems have separate sets, so the same key may appear in both.
void CoreData::CommitDirectReward(std::string_view key, bool redeem, const std::map<int, std::int32_t>& rewards) {
  if (engine::IsAsciiBlank(key) || rewards.empty()) throw SaveDataError("DIRECT_REWARD_EMPTY");
  std::set<std::string>& processed = redeem ? directRedeems : directPurchases;
  // A key already processed is not an error; returning quietly lets a caller repeat the request
  // without granting it twice.
  if (processed.contains(std::string(key))) return;

  const ResourceVector before = ResourceValues();
  ResourceVector after = before;
  // With no baseline yet, take the values before the reward, so that the save below sees the
  // difference and can move the stamps.
  if (!directLastSavedResources) directLastSavedResources = before;
  // Add up on the copy: if a later entry is invalid or overflows, the fields still hold their old
  // values.
  for (const auto& [id, amount] : rewards) {
    if (id < 1 || id > 9 || amount < 1) throw SaveDataError("DIRECT_REWARD_INVALID");
    // Ids 1 to 9 map to entries 0 to 8, so id 1 is coins.
    std::int32_t& slot = after[static_cast<std::size_t>(id - 1)];
    // For example, 2147483640 plus 10 does not fit in 32 bits and is refused, not wrapped or
    // capped.
    if (__builtin_add_overflow(slot, amount, &slot)) {
      throw std::overflow_error("reward of item " + std::to_string(id) + " would pass 2147483647");
    }
  }

  SetResourceValues(after);
  const std::string recorded(key);
  // The key must be in the set before the save, or the file would hold the reward without its key.
  processed.insert(recorded);
  try {
    // Passing false skips the cloud mark that ordinary saves make.
    SaveGameData(PrepareGameData(), false);
  } catch (...) {
    // SaveGameData restores only its stamps, so the amounts and the key are undone here; the same
    // key can then be tried again.
    SetResourceValues(before);
    processed.erase(recorded);
    throw;
  }
  if (after[0] > before[0]) {
    FloatingTextManager::Show("coin +" + std::to_string(std::int64_t{after[0]} - before[0]));
  }
}

// Sets everything back to a fresh start and writes it in one save. With the processed keys gone, a
// key handled before counts as new again.
void CoreData::ClearDirectAccount() {
  // An empty initializer zeroes all nine entries.
  SetResourceValues({});
  openedLevel = 1;
  levelStatistics.clear();
  directPurchases.clear();
  directRedeems.clear();
  directWalletSavedAt = 0;
  directInventorySavedAt = 0;
  PersistGameData();
}

}  // namespace game
