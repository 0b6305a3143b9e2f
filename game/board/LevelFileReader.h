#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/board/LevelData.h"
#include "game/common/GameEnums.h"

namespace game {

// Tile names by tile id (decimal text), accumulated across level loads: an id keeps the name it
// was first given.
using TileNames = std::map<std::string, std::string, std::less<>>;

// Why a level file could not be read: the file, the key that failed (a path into the JSON, for
// example "properties.target_2" or "layers[1].data[17]") and the reason, all on one line.
struct LevelReadError {
  std::string file;
  std::string key;
  std::string reason;

  [[nodiscard]] std::string Message() const;
};

// The text of an external tile set, or why it could not be had.
struct TileSetText {
  std::optional<std::string> text;
  std::string problem;  // set when text is not
};

// Fetches an external tile set by its path relative to the level file's folder. The path is
// already checked: relative, in "/"-separated segments without "." or "..", never leaving
// that folder.
using TileSetSource = std::function<TileSetText(const std::string& relativePath)>;

// Reads level files in the JSON map export of the Tiled map editor, in either of its forms: the
// older one (a tile set's "tiles" an object keyed by tile id, "properties" an object of
// name/value pairs) and the one today's editor saves ("tiles" an array of objects with "id" and
// "image", "properties" an array of name/type/value objects, the tile set possibly in an
// external ".tsj" file). A file is in one form throughout; mixing them is refused. Pure: no
// files, no scene, no logging, so a fuzzer can drive it; external tile sets come through a
// TileSetSource.
//
// Besides the format, a level must keep within what the board and its counters can hold; a
// value outside these bounds is refused like a malformed one, naming its key.
class LevelFileReader {
 public:
  // The largest board, a hard cap: the camera fit shrinks the cells as a board grows, and
  // beyond 10 cells either way on a phone screen they become too small to touch.
  static constexpr int kMaxColumns = 10;
  static constexpr int kMaxRows = 10;
  // A move limit is at least 1; beyond this no level is playable in one sitting.
  static constexpr int kMaxMoves = 999;
  // Pieces, layers, locks or collectibles a target may ask for; 0 is a target already met.
  static constexpr int kMaxTargetAmount = 9999;
  // Points a score target or a star threshold may ask for (a score target asks for at least 1).
  static constexpr int kMaxScore = 10'000'000;
  // rocket_max, collectible_max and color_toy count pieces on a board: 0 up to the cells of
  // the largest one.
  static constexpr int kMaxPiecesOnBoard = kMaxColumns * kMaxRows;

  // Clears `level` (LevelData::Clear) and fills it from `text`, adding the tile set's names to
  // `names`. On an invalid file it stops at the failing step and returns the error; what was
  // read before that step stays in `level`. Without `tileSets` a level naming an external tile
  // set is refused.
  [[nodiscard]] static std::optional<LevelReadError> Read(std::string_view text, std::string_view fileName,
                                                          LevelData& level, TileNames& names,
                                                          const TileSetSource& tileSets = {});

  // The path of an external tile set ("source") as a TileSetSource receives it, or why it is
  // refused: empty, absolute, climbing out of the level's folder, or not a JSON tile set.
  struct TileSetPath {
    std::string path;
    std::string problem;  // set when path is not usable
  };
  [[nodiscard]] static TileSetPath CheckTileSetPath(std::string_view source);

  // The part of an image path after its last "/", cut before the first "." of that part
  // ("images/bluebox.png" names "bluebox").
  [[nodiscard]] static std::string TileNameFromImage(std::string_view imagePath);

  // Name of the tile that a layer entry denotes (entry g is tile id g - 1); none for an empty
  // entry (0) or an id without a name.
  [[nodiscard]] static std::optional<std::string_view> NameOfEntry(int entry, const TileNames& names);

  // Kinds by tile name; an unlisted name is NONE.
  [[nodiscard]] static TILE_TYPE TileTypeFromName(std::string_view name);
  [[nodiscard]] static WAFFLE_TYPE WaffleTypeFromName(std::string_view name);
  [[nodiscard]] static ITEM_TYPE ItemTypeFromName(std::string_view name);
  [[nodiscard]] static LOCK_TYPE LockTypeFromName(std::string_view name);

  // n when 1 <= n <= 13, else NONE.
  [[nodiscard]] static TARGET_TYPE DataToTargetType(int n);

  // A decimal 32-bit integer: optional white space around it and one optional sign, digits
  // only, no overflow.
  [[nodiscard]] static std::optional<int> ParseInteger(std::string_view text);
};

}  // namespace game
