#include "game/board/StageLoader.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/RegularFile.h"
#include "engine/storage/StorageError.h"

namespace game {

namespace {

template <typename Kind>
Kind KindOfEntry(int entry, const TileNames& names, Kind (*fromName)(std::string_view)) {
  const auto name = LevelFileReader::NameOfEntry(entry, names);
  return name ? fromName(*name) : Kind::NONE;
}

}  // namespace

void StageLoader::Awake() { engine::DontDestroyOnLoad(gameObject()); }

std::string StageLoader::LevelResourcePath(int stage) { return "Levels/" + std::to_string(stage); }

bool StageLoader::LoadLevel() {
  const std::string path = LevelResourcePath(Stage);
  const engine::TextResource text = engine::Resources::LoadText(path);
  if (!text) {
    engine::log::Warning("Can not load level data");
    lastError_ = LevelReadError{path, "(file)", "the level resource does not exist"};
    return false;
  }
  return LoadLevelText(*text.text, path);
}

bool StageLoader::LoadLevelFile(const std::filesystem::path& path) {
  std::optional<std::string> text;
  std::string problem = "the file does not exist";
  try {
    text = engine::RegularFile::Read(path, kMaxLevelFileBytes);
  } catch (const engine::StorageError& error) {
    problem = error.what();
  }
  if (!text) {
    engine::log::Warning("Can not load level data");
    lastError_ = LevelReadError{path.string(), "(file)", problem};
    return false;
  }
  return LoadLevelText(*text, path.string());
}

bool StageLoader::LoadLevelText(std::string_view text, std::string_view fileName) {
  lastError_ = LevelFileReader::Read(text, fileName, *this, names);
  if (lastError_) engine::log::Error(lastError_->Message());
  return !lastError_;
}

TILE_TYPE StageLoader::DataToTileType(int entry) const {
  return KindOfEntry(entry, names, &LevelFileReader::TileTypeFromName);
}

WAFFLE_TYPE StageLoader::DataToWaffleType(int entry) const {
  return KindOfEntry(entry, names, &LevelFileReader::WaffleTypeFromName);
}

ITEM_TYPE StageLoader::DataToItemType(int entry) const {
  return KindOfEntry(entry, names, &LevelFileReader::ItemTypeFromName);
}

LOCK_TYPE StageLoader::DataToLockType(int entry) const {
  return KindOfEntry(entry, names, &LevelFileReader::LockTypeFromName);
}

}  // namespace game
