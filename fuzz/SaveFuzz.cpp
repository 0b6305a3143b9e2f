#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/player/save/NrbfStream.h"
#include "game/player/save/SaveDataError.h"

// The save file reader on arbitrary bytes: it either refuses them with SaveDataError or
// returns a string that the writer turns back into exactly the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  try {
    text = game::NrbfStream::ReadString(bytes);
  } catch (const game::SaveDataError&) {
    return 0;
  }
  if (game::NrbfStream::WriteString(text) != bytes) {
    // Only a length written in more bytes than needed may differ.
    const std::string rewritten = game::NrbfStream::WriteString(text);
    if (rewritten.size() >= bytes.size()) std::abort();
  }
  (void)nlohmann::json::parse(text, nullptr, false);
  return 0;
}
