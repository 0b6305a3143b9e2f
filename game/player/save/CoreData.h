#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Singleton.h"
#include "game/player/save/LevelRecord.h"

namespace game {

// The player's progress and inventory, saved whole to "items.dat" in the data folder
// (a JSON text inside a single-string binary serialization stream) on every change.
//
// A persistent scene singleton: the first one to wake becomes `instance`, a later one
// destroys its own object, and it survives scene loads. Construction only sets the
// starting values; Awake loads the file (LoadAtStartUp). It also works unattached (tools,
// tests), without `instance`. Other code reads the fields through `instance` and changes
// them through the Save operations, each of which writes the file before it returns and
// throws (engine::StorageError, SaveDataError, std::overflow_error) when it could not,
// leaving the previous file intact. Main thread only.
class CoreData : public engine::Singleton<CoreData> {
 public:
  using ResourceVector = std::array<std::int32_t, 9>;

  static constexpr std::string_view kDamagedSaveNotice = "Saved progress could not be read. A copy was kept safe.";

  // A brand-new player starts with enough to try every booster of the first levels and
  // to afford one life refill or continue, without making the shop pointless.
  std::int32_t playerCoin = 300;
  std::int32_t openedLevel = 1;
  std::int32_t singleBreaker = 2;
  std::int32_t rowBreaker = 2;
  std::int32_t columnBreaker = 2;
  std::int32_t rainbowBreaker = 2;
  std::int32_t ovenBreaker = 2;
  std::int32_t beginFiveMoves = 1;
  std::int32_t beginRainbow = 1;
  std::int32_t beginBombBreaker = 1;
  std::vector<LevelRecord> levelStatistics;
  std::set<std::string> directPurchases;
  std::set<std::string> directRedeems;
  std::int64_t directWalletSavedAt = 0;     // Unix ms of the last saved coin change; 0 = never
  std::int64_t directInventorySavedAt = 0;  // Unix ms of the last saved booster change; 0 = never

  CoreData() = default;
  // Saves into `storageDirectory` instead of the data folder (tools and tests).
  explicit CoreData(std::filesystem::path storageDirectory) : directStorageDirectory(std::move(storageDirectory)) {}
  ~CoreData() override;
  CoreData(const CoreData&) = delete;
  CoreData& operator=(const CoreData&) = delete;

  // Start-up: load the file; with no file, write one from the current values.
  // A damaged file is logged and left in place; the next save first keeps a copy of it
  // (see HasDamagedSave). Storage failures of the first write propagate.
  void LoadAtStartUp();

  // Reads the file. Returns the stored JSON text, or nothing when there is no file.
  // Throws SaveDataError (or engine::StorageError when unreadable) on a damaged file;
  // fields read before the fault keep their loaded values.
  std::optional<std::string> LoadGameData();
  std::string PrepareGameData();
  // Writes the current state; `jsonString` is not used, the text is built at write time.
  void SaveGameData(std::string_view jsonString, bool notifyCloud);
  void PersistGameData();

  [[nodiscard]] ResourceVector ResourceValues() const;
  void SetResourceValues(const ResourceVector& values);

  [[nodiscard]] int GetOpendedLevel() const { return openedLevel; }
  void SaveOpendedLevel(int level);
  [[nodiscard]] int GetLevelScore(int level) const;
  [[nodiscard]] int GetLevelStar(int level) const;
  void SaveLevelStatistics(int level, int score, int star);

  // The end of a won level in one write: the level's best score and stars, the next
  // level opened when this was the furthest one (and not the last, `maxLevel`), and the
  // coin bonus added. A kill at any moment leaves either the old file or all of it.
  // Throws as the other Save operations do; the values stay changed in memory.
  void SaveLevelResult(int level, int score, int star, int maxLevel, int bonusCoins);

  [[nodiscard]] int GetPlayerCoin() const { return playerCoin; }
  void SavePlayerCoin(int coin);

  [[nodiscard]] int GetSingleBreaker() const { return singleBreaker; }
  [[nodiscard]] int GetRowBreaker() const { return rowBreaker; }
  [[nodiscard]] int GetColumnBreaker() const { return columnBreaker; }
  [[nodiscard]] int GetRainbowBreaker() const { return rainbowBreaker; }
  [[nodiscard]] int GetOvenBreaker() const { return ovenBreaker; }
  [[nodiscard]] int GetBeginFiveMoves() const { return beginFiveMoves; }
  [[nodiscard]] int GetBeginRainbow() const { return beginRainbow; }
  [[nodiscard]] int GetBeginBombBreaker() const { return beginBombBreaker; }
  void SaveSingleBreaker(int number);
  void SaveRowBreaker(int number);
  void SaveColumnBreaker(int number);
  void SaveRainbowBreaker(int number);
  void SaveOvenBreaker(int number);
  void SaveBeginFiveMoves(int number);
  void SaveBeginRainbow(int number);
  void SaveBeginBombBreaker(int number);

  // Adds every non-empty string of the array `data[key]` to `target`; nothing when the
  // key is absent; throws SaveDataError("DIRECT_KEYS_INVALID") when it is not an array.
  static void ReadDirectKeys(const nlohmann::json& data, std::string_view key, std::set<std::string>& target);

  // Credits a host reward (item id 1 … 9 → amount) once per transaction key: a key already
  // in `directRedeems` (redeem) or `directPurchases` returns at once without any change.
  // Otherwise the amounts are added and the key recorded in one save written without a
  // cloud notice (the caller asks for its own cloud save); "coin +" and the gain are shown
  // when the coins grew. Throws SaveDataError "DIRECT_REWARD_EMPTY" (blank key, empty map)
  // or "DIRECT_REWARD_INVALID" (id outside 1 … 9, amount below 1), std::overflow_error when
  // a total would pass 2147483647, or the save's error; on any throw the resources, the key
  // sets and the file are as they were.
  void CommitDirectReward(std::string_view key, bool redeem, const std::map<int, std::int32_t>& rewards);

  // Back to a fresh state (sign-out) and persisted; the file is kept.
  void ClearDirectAccount();

  // The save file's folder. Nothing in the game sets it (the data folder is used);
  // tools and tests point it elsewhere.
  void SetStorageDirectory(std::filesystem::path folder) { directStorageDirectory = std::move(folder); }
  [[nodiscard]] std::filesystem::path SaveFilePath() const;

  // True after a failed load until the first successful save has kept the damaged file.
  [[nodiscard]] bool HasDamagedSave() const noexcept { return damagedSaveToKeep; }

 protected:
  // Keeps the object across scene loads, then LoadAtStartUp (a failure is logged).
  void Awake() override;

 private:
  void KeepDamagedSaveAside(const std::filesystem::path& finalPath);

  std::optional<ResourceVector> directLastSavedResources;
  std::optional<std::filesystem::path> directStorageDirectory;
  bool damagedSaveToKeep = false;
};

}  // namespace game
