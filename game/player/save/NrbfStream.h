#pragma once

#include <string>
#include <string_view>

namespace game {

// The save file's envelope: a binary serialization stream ([MS-NRBF]) whose root object
// is one string. Bytes, integers little-endian:
//   header   0x00, root id 1, header id -1, major 1, minor 0      (17 bytes)
//   string   0x06, object id 1, byte length as a 7-bit varint (low bits first, at most
//            5 bytes), UTF-8 bytes
//   end      0x0B
class NrbfStream {
 public:
  NrbfStream() = delete;

  static constexpr std::size_t kHeaderSize = 17;

  // `text` must be valid UTF-8 (throws SaveDataError otherwise).
  [[nodiscard]] static std::string WriteString(std::string_view text);

  // The root string of a stream of exactly the shape above. Anything else (another
  // record, a wrong id or version, a truncated or overlong length, invalid UTF-8, bytes
  // after the end record) throws SaveDataError saying what was found where.
  [[nodiscard]] static std::string ReadString(std::string_view bytes);

  [[nodiscard]] static bool IsValidUtf8(std::string_view text) noexcept;
};

}  // namespace game
