#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "game/server/NetworkClient.h"

namespace game {

// What the exchange log may show of a request: credentials and signatures are masked,
// bodies lose their token, nonce and purchase token values, and long fields are cut.
class GameServerLogMask {
 public:
  static constexpr std::size_t MaxLogFieldLength = 1200;

  // "{name=value, ...}" with masked values, "{}" for no headers.
  [[nodiscard]] static std::string HeaderSummary(const HeaderList& headers);
  // "<empty>", "<non-json payload omitted>", or the compact JSON with every sensitive
  // member (any case, any depth) replaced by "<redacted>".
  [[nodiscard]] static std::string MaskBody(std::string_view body);
  // The text cut to MaxLogFieldLength (never inside a UTF-8 character) + "...<truncated>".
  [[nodiscard]] static std::string Truncate(std::string text);
  // "<empty>" for an empty text, else the text.
  [[nodiscard]] static std::string OrEmptyMarker(std::string_view text);
  // "<empty>" for no token, else "<redacted>": a log says whether there was one, never what.
  [[nodiscard]] static std::string TokenMarker(std::string_view token);
  // "True" or "False", as the logs spell flags.
  [[nodiscard]] static std::string FlagText(bool value);
};

}  // namespace game
