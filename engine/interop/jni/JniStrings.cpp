/*
 * Converts text between the UTF-8 of this side and the UTF-16 of Java strings, strict in one
 * direction and lenient in the other. Broken UTF-8 ends in an InteropError giving a byte offset,
 * while a lone surrogate from Java is replaced and the conversion goes on.
 */
#include "engine/interop/jni/JniStrings.h"

#include "engine/interop/JavaInterop.h"
#include "engine/text/Utf8.h"

namespace engine::interop {
namespace {

[[noreturn]] void Malformed(std::size_t at) {
  throw InteropError("a string passed to Java is not UTF-8 (byte " + std::to_string(at) + ")");
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, so they get length 0 here and
    // the overlong test below needs just lengths 3 and 4.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5                  ? 4
                                                                        : 0;
    if (length == 0 || i + length > utf8.size()) Malformed(i);
    // The mask keeps the lead's payload bits. For E2 82 AC it is 0x0F, and the code grows 0x2,
    // 0x82, 0x20AC.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) Malformed(i + k);
      code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || IsSurrogate(code)) Malformed(i);
    if (code < 0x10000) {
      out += static_cast<char16_t>(code);
    } else {
      // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
    i += length;
  }
  return out;
}

std::string Utf16ToUtf8(const char16_t* units, std::size_t count) {
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    char32_t code = units[i];
    const bool high = code >= 0xD800 && code < 0xDC00;
    if (high && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      code = JoinSurrogates(code, units[i + 1]);
      // The low half is already used, so the loop must step over it.
      ++i;
    } else if (IsSurrogate(code)) {
      code = 0xFFFD;
    }
    engine::AppendUtf8(out, code);
  }
  return out;
}

}  // namespace engine::interop
