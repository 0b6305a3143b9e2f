#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/board/LevelData.h"
#include "game/board/LevelFileReader.h"

// Reads arbitrary text as a level file and, when it loads, draws from its weights: neither may
// crash or hang. The tile names carry over between inputs as they do between level loads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static game::TileNames names;
  if (names.size() > 4096) names.clear();
  game::LevelData level;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto error = game::LevelFileReader::Read(text, "fuzz.json", level, names);
  if (error) {
    static_cast<void>(error->Message());
    return 0;
  }
  static_cast<void>(level.RandomItems());
  static_cast<void>(level.RandomColor());
  static_cast<void>(level.RandomRockets());
  return 0;
}
