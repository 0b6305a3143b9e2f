/*
 * Loads a level from a shipped resource, a file on disk or text in memory. All three ways meet in
 * LoadLevelText, where LevelFileReader fills this object; they differ in how an external tile set
 * is fetched. The outcome of a load is kept in `lastError_`. The DataTo methods here translate
 * layer entries through `names`, so they depend on the tile names in place when they are called.
 */
#include "game/board/StageLoader.h"

#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/RegularFile.h"
#include "engine/storage/StorageError.h"

namespace game {

namespace {

// Works in two steps, entry to tile name and name to kind, so one template serves the four layer
// enums; an entry without a name becomes that enum's NONE.
template <typename Kind>
Kind KindOfEntry(int entry, const TileNames& names, Kind (*fromName)(std::string_view)) {
  const auto name = LevelFileReader::NameOfEntry(entry, names);
  return name ? fromName(*name) : Kind::NONE;
}

// A shipped level's tile set is a text resource in the levels' folder.
TileSetText TileSetResource(const std::string& relativePath) {
  engine::TextResource text = engine::Resources::LoadText("Levels/" + relativePath);
  return TileSetText{std::move(text.text), text.error};
}

// Whether `target` resolves, links followed, to a place inside `folder`.
bool StaysInside(const std::filesystem::path& folder, const std::filesystem::path& target) {
  std::error_code error;
  // weakly_canonical accepts a path whose last parts don't exist, so a missing tile set can still
  // get through to the read and be reported as missing.
  const auto base = std::filesystem::weakly_canonical(folder, error);
  if (error) return false;
  const auto resolved = std::filesystem::weakly_canonical(target, error);
  if (error) return false;
  const auto relative = resolved.lexically_relative(base);
  // With base /a/levels, the target /a/levels/sets/x.json gives sets/x.json and is accepted, while
  // /a/x.json gives ../x.json and is refused. The result is empty when no relative path exists,
  // such as between two Windows drives.
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

TileSetSource StageLoader::TileSetsBeside(const std::filesystem::path& folder) {
  // The folder is captured by value because the returned function outlives this call.
  return [folder](const std::string& relativePath) {
    // An absolute `relativePath` replaces the folder in this join, so the check has to be made on
    // the joined path.
    const std::filesystem::path path = folder / relativePath;
    if (!StaysInside(folder, path)) return TileSetText{std::nullopt, "it leads out of the level's folder"};
    try {
      if (auto text = engine::RegularFile::Read(path, kMaxLevelFileBytes)) return TileSetText{std::move(text), ""};
      return TileSetText{std::nullopt, "the file does not exist"};
    } catch (const engine::StorageError& error) {
      return TileSetText{std::nullopt, error.what()};
    }
  };
}

void StageLoader::Awake() { engine::DontDestroyOnLoad(gameObject()); }

std::string StageLoader::LevelResourcePath(int stage) { return "Levels/" + std::to_string(stage); }

namespace {
// LoadLevel stores this reason and LastLoadFoundNoFile compares against it, so both must use the
// same text.
constexpr const char* kNoLevelResource = "the level resource does not exist";
}  // namespace

bool StageLoader::LastLoadFoundNoFile() const { return lastError_ && lastError_->reason == kNoLevelResource; }

bool StageLoader::LoadLevel() {
  const std::string path = LevelResourcePath(Stage);
  const engine::TextResource text = engine::Resources::LoadText(path);
  if (!text) {
    engine::log::Warning("Can not load level data");
    lastError_ = LevelReadError{path, "(file)", kNoLevelResource};
    return false;
  }
  return LoadLevelText(*text.text, path, &TileSetResource);
}

bool StageLoader::LoadLevelFile(const std::filesystem::path& path) {
  std::optional<std::string> text;
  // Stands when Read returns nothing; a StorageError replaces it with its own message.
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
  // A bare name such as 7.json has no parent path, so the current directory serves as its folder.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  return LoadLevelText(*text, path.string(), TileSetsBeside(folder));
}

bool StageLoader::LoadLevelText(std::string_view text, std::string_view fileName, const TileSetSource& tileSets) {
  // Assigned on success too, which clears the error of an earlier load.
  lastError_ = LevelFileReader::Read(text, fileName, *this, names, tileSets);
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
