#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/board/LevelData.h"
#include "game/board/LevelFileReader.h"

namespace {

// An input is a level text, optionally followed by a line "--- tile set ---" and the text of
// the external tile set that any checked source path of the level is served.
constexpr std::string_view kTileSetMark = "\n--- tile set ---\n";

// What the reader hands a tile set source: relative, "/"-separated, no "." or ".." segment.
bool IsCheckedPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

// Reads arbitrary text as a level file in either form and, when it loads, draws from its
// weights: neither may crash or hang. The tile names carry over between inputs as they do
// between level loads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static game::TileNames names;
  if (names.size() > 4096) names.clear();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t mark = input.find(kTileSetMark);
  const std::string_view text = input.substr(0, mark);
  const bool hasTileSet = mark != std::string_view::npos;
  const std::string tileSet(hasTileSet ? input.substr(mark + kTileSetMark.size()) : std::string_view());
  const game::TileSetSource tileSets = [&](const std::string& path) {
    if (!IsCheckedPath(path)) __builtin_trap();
    if (!hasTileSet) return game::TileSetText{std::nullopt, "the file does not exist"};
    return game::TileSetText{tileSet, ""};
  };
  game::LevelData level;
  const auto error = game::LevelFileReader::Read(text, "fuzz.json", level, names, tileSets);
  if (error) {
    static_cast<void>(error->Message());
    return 0;
  }
  static_cast<void>(level.RandomItems());
  static_cast<void>(level.RandomColor());
  static_cast<void>(level.RandomRockets());
  return 0;
}
