#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/server/GameCloudSaveData.h"

namespace game {

// Converts between the game's live state and the cloud record.
class ICloudSaveAdapter {
 public:
  virtual ~ICloudSaveAdapter() = default;
  [[nodiscard]] virtual GameCloudSaveData BuildSnapshot() = 0;
  [[nodiscard]] virtual std::optional<GameCloudSaveData> Merge(const std::optional<GameCloudSaveData>& localData,
                                                               const std::optional<GameCloudSaveData>& remoteData) = 0;
  virtual void ApplySnapshot(const std::optional<GameCloudSaveData>& snapshot) = 0;
  [[nodiscard]] virtual std::string Serialize(const GameCloudSaveData& snapshot) = 0;
  [[nodiscard]] virtual std::optional<GameCloudSaveData> Deserialize(std::string_view json) = 0;
  virtual void ApplyNewPlayerDefaults() = 0;
};

// The game's adapter: CoreData::instance (coins, level, boosters, level results) and the
// lives and sound switches of Configuration::instance; either may be missing. Applying a
// record rewrites both while cloud notices are suppressed, so the writes it causes are not
// reported back as local changes. Main thread only.
class VantaroCloudSaveAdapter final : public ICloudSaveAdapter {
 public:
  // Called after a record has been applied, to redraw the coin and player labels.
  using RefreshAction = std::function<void()>;

  explicit VantaroCloudSaveAdapter(RefreshAction refreshCoinAndPlayerInfo = {})
      : refreshCoinAndPlayerInfo(std::move(refreshCoinAndPlayerInfo)) {}

  [[nodiscard]] GameCloudSaveData BuildSnapshot() override;
  [[nodiscard]] std::optional<GameCloudSaveData> Merge(const std::optional<GameCloudSaveData>& localData,
                                                       const std::optional<GameCloudSaveData>& remoteData) override;
  // Throws what the save writes throw; the suppression is lowered in every case.
  void ApplySnapshot(const std::optional<GameCloudSaveData>& snapshot) override;
  [[nodiscard]] std::string Serialize(const GameCloudSaveData& snapshot) override;
  [[nodiscard]] std::optional<GameCloudSaveData> Deserialize(std::string_view json) override;
  void ApplyNewPlayerDefaults() override;

 private:
  RefreshAction refreshCoinAndPlayerInfo;
};

}  // namespace game
