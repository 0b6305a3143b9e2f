#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Singleton.h"
#include "game/board/LevelData.h"
#include "game/board/LevelFileReader.h"
#include "game/common/GameEnums.h"

namespace game {

// Keeps the number of the level to play and the level loaded from its file. A scene singleton
// that survives scene changes: the first one to wake becomes `instance`, a later one destroys its
// own object.
class StageLoader : public engine::Singleton<StageLoader>, public LevelData {
 public:
  StageLoader() = default;
  StageLoader(const StageLoader&) = delete;
  StageLoader& operator=(const StageLoader&) = delete;

  int Stage = 0;
  TileNames names;

  // Loads the text resource "Levels/" + Stage (resources/Levels/<Stage>.json). A missing resource logs "Can not load level data"
  // and changes nothing; an invalid file logs one line naming the file and the key and keeps
  // what was read before the failing step. Returns true when the level loaded completely.
  bool LoadLevel();

  // The same for a level file outside the resources (level designers' files); `path` is
  // reported in the log line. Only a regular file of at most kMaxLevelFileBytes is read, and
  // so is an external tile set it names, found in the level's folder or below it (a link that
  // leads out of that folder is refused).
  bool LoadLevelFile(const std::filesystem::path& path);

  // A level of the largest board, pretty-printed with a generous tile set, stays far below this.
  static constexpr std::size_t kMaxLevelFileBytes = std::size_t{1024} * 1024;

  // The same for a level text already in memory, reported as `fileName`; an external tile set
  // is fetched through `tileSets`, and refused without it.
  bool LoadLevelText(std::string_view text, std::string_view fileName, const TileSetSource& tileSets = {});

  // External tile sets of a level file in `folder`, as LoadLevelFile reads them.
  [[nodiscard]] static TileSetSource TileSetsBeside(const std::filesystem::path& folder);

  // Why the last load failed; empty after a successful one.
  [[nodiscard]] const std::optional<LevelReadError>& LastLoadError() const { return lastError_; }
  // The last load failed because the level has no file at all (rather than a faulty one).
  [[nodiscard]] bool LastLoadFoundNoFile() const;

  // Kind of a layer entry through the tile names; NONE for 0 or an unknown tile id.
  [[nodiscard]] TILE_TYPE DataToTileType(int entry) const;
  [[nodiscard]] WAFFLE_TYPE DataToWaffleType(int entry) const;
  [[nodiscard]] ITEM_TYPE DataToItemType(int entry) const;
  [[nodiscard]] LOCK_TYPE DataToLockType(int entry) const;
  [[nodiscard]] static TARGET_TYPE DataToTargetType(int n) { return LevelFileReader::DataToTargetType(n); }

  // Resource path of a level's file: "Levels/" followed by the decimal level number.
  [[nodiscard]] static std::string LevelResourcePath(int stage);

 protected:
  void Awake() override;

 private:
  std::optional<LevelReadError> lastError_;
};

}  // namespace game
