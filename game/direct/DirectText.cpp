/*
 * Decodes UTF-8 one code point at a time and builds trimming, blank tests, UTF-16 lengths, ordinal
 * order and validation on that one step. DecodeAt is strict and reports ill-formed input;
 * DecodeLenient wraps it and turns such a byte into U+FFFD, so loops built on it move forward at
 * least one byte per pass. IsValidUtf8 uses the strict form directly, since the lenient one would
 * hide the faults it looks for.
 */
#include "game/direct/DirectText.h"

#include <cstdint>
#include <optional>

namespace game::direct_text {
namespace {

struct Decoded {
  char32_t codePoint;
  std::size_t length;
};

// The code point starting at `at`, or nothing for an ill-formed sequence.
std::optional<Decoded> DecodeAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  // Smallest code point that needs this many bytes; it rejects overlong forms. C0 80 decodes to 0,
  // below the two-byte minimum of 0x80.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // Must come before the loop, because `byte` indexes the view without a bounds check.
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return Decoded{value, length};
}

// Ill-formed bytes count as one replacement character each, so that the functions below
// stay total on any input; the readers that care check IsValidUtf8 first.
Decoded DecodeLenient(std::string_view text, std::size_t at) {
  if (auto decoded = DecodeAt(text, at)) return *decoded;
  return Decoded{0xFFFD, 1};
}

bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeLenient(text, at);
    at += decoded.length;
    if (decoded.codePoint >= 0x10000) {
      // U+1F600 leaves the offset 0xF600, which splits into the surrogates D83D and DE00.
      const char32_t offset = decoded.codePoint - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(decoded.codePoint));
    }
  }
  return units;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Decoded decoded = DecodeLenient(text, begin);
    if (!IsWhiteSpace(decoded.codePoint)) break;
    begin += decoded.length;
  }
  // One forward scan finds the end, as UTF-8 is decoded from lead bytes. `end` moves only past a
  // character that is not white space, so inner spaces stay and trailing ones fall away.
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    const Decoded decoded = DecodeLenient(text, at);
    at += decoded.length;
    if (!IsWhiteSpace(decoded.codePoint)) end = at;
  }
  return text.substr(begin, end - begin);
}

bool IsBlank(std::string_view text) { return Trim(text).empty(); }

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeLenient(text, at);
    at += decoded.length;
    units += decoded.codePoint >= 0x10000 ? 2 : 1;
  }
  return units;
}

// U+1F600 sorts before U+FFFD here, because its first unit D83D is below FFFD, while its UTF-8
// bytes would sort after.
bool OrdinalLess(std::string_view a, std::string_view b) { return ToUtf16(a) < ToUtf16(b); }

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto decoded = DecodeAt(bytes, at);
    if (!decoded) return false;
    at += decoded->length;
  }
  return true;
}

}  // namespace game::direct_text
