/*
 * Wraps one UTF-8 string in a fixed binary envelope and unwraps it again. WriteString checks the
 * text, then appends header, string record and end byte in order. ReadString walks the same
 * sequence with a Reader, whose position moves forward past each field, and accepts nothing
 * before, between or after the expected parts. Both directions share the constants and the UTF-8
 * check, so a change to the layout must be made on both sides.
 */
#include "game/player/save/NrbfStream.h"

#include <cstdint>
#include <limits>

#include "game/player/save/SaveDataError.h"

namespace game {
namespace {

constexpr unsigned char kSerializedStreamHeader = 0x00;
constexpr unsigned char kBinaryObjectString = 0x06;
constexpr unsigned char kMessageEnd = 0x0B;
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
constexpr std::int32_t kStringObjectId = 1;

// Writes the lowest byte first: 1 becomes 01 00 00 00 and -1 becomes FF FF FF FF. Shifting the
// unsigned copy keeps the sign out of the result.
void AppendInt32(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

// A forward-only cursor over bytes it does not own, so the buffer must outlive it and the views
// Take returns. A read that fails throws, so callers need no result checks.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  unsigned char Byte(const char* what) {
    if (position_ >= bytes_.size()) Fail(std::string("stream ends before ") + what);
    return static_cast<unsigned char>(bytes_[position_++]);
  }

  std::int32_t Int32(const char* what) {
    std::uint32_t bits = 0;
    for (int shift = 0; shift < 32; shift += 8) bits |= static_cast<std::uint32_t>(Byte(what)) << shift;
    return static_cast<std::int32_t>(bits);
  }

  void Expect(unsigned char wanted, const char* what) {
    // Remembered before the read so that the message points at the start of the field, not past
    // it.
    const std::size_t at = position_;
    const unsigned char found = Byte(what);
    if (found != wanted) Fail(std::string("expected ") + what + " at byte " + std::to_string(at) + ", found 0x" + Hex(found));
  }

  void ExpectInt32(std::int32_t wanted, const char* what) {
    const std::size_t at = position_;
    const std::int32_t found = Int32(what);
    if (found != wanted) {
      Fail(std::string(what) + " at byte " + std::to_string(at) + " is " + std::to_string(found) + ", expected " +
           std::to_string(wanted));
    }
  }

  // The 7-bit encoded length of a length-prefixed string; at most 5 bytes, non-negative int32.
  std::size_t Length() {
    // Five groups of 7 bits can carry 35 bits, so the sum is built in 64 bits and range-checked
    // afterwards. For example, AC 02 gives 44 + (2 << 7) = 300.
    std::uint64_t value = 0;
    for (int index = 0; index < 5; ++index) {
      const unsigned char part = Byte("the string length");
      value |= static_cast<std::uint64_t>(part & 0x7F) << (7 * index);
      if ((part & 0x80) == 0) {
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
          Fail("string length " + std::to_string(value) + " is out of range");
        }
        return static_cast<std::size_t>(value);
      }
    }
    // Reached when the fifth byte still has its continuation bit set.
    Fail("string length is longer than 5 bytes");
  }

  std::string_view Take(std::size_t count) {
    // Compares against the bytes left rather than adding count to position_, which cannot wrap
    // because position_ never passes the end.
    if (bytes_.size() - position_ < count) {
      Fail("string of " + std::to_string(count) + " bytes is cut off after " + std::to_string(bytes_.size() - position_));
    }
    std::string_view taken = bytes_.substr(position_, count);
    position_ += count;
    return taken;
  }

  [[nodiscard]] std::size_t Position() const noexcept { return position_; }
  [[nodiscard]] std::size_t Remaining() const noexcept { return bytes_.size() - position_; }

  [[noreturn]] static void Fail(const std::string& problem) {
    throw SaveDataError("save stream is not a single-string [MS-NRBF] stream: " + problem);
  }

 private:
  static std::string Hex(unsigned char value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace

std::string NrbfStream::WriteString(std::string_view text) {
  if (!IsValidUtf8(text)) throw SaveDataError("save text is not valid UTF-8");
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw SaveDataError("save text of " + std::to_string(text.size()) + " bytes is too long for the stream");
  }
  std::string out;
  // Header, record tag, object id, the longest possible length prefix, the text and the end byte,
  // so the appends below need no reallocation.
  out.reserve(kHeaderSize + 1 + 4 + 5 + text.size() + 1);
  out.push_back(static_cast<char>(kSerializedStreamHeader));
  AppendInt32(out, kRootId);
  AppendInt32(out, kHeaderId);
  AppendInt32(out, kMajorVersion);
  AppendInt32(out, kMinorVersion);
  out.push_back(static_cast<char>(kBinaryObjectString));
  AppendInt32(out, kStringObjectId);
  auto length = static_cast<std::uint32_t>(text.size());
  // Low 7 bits go first, with the high bit marking that more follow: 300 is written as AC 02. An
  // empty text skips the loop and gets the single length byte 00.
  while (length >= 0x80) {
    out.push_back(static_cast<char>((length & 0x7F) | 0x80));
    length >>= 7;
  }
  out.push_back(static_cast<char>(length));
  out.append(text);
  out.push_back(static_cast<char>(kMessageEnd));
  return out;
}

std::string NrbfStream::ReadString(std::string_view bytes) {
  Reader reader(bytes);
  reader.Expect(kSerializedStreamHeader, "the stream header record (0x00)");
  reader.ExpectInt32(kRootId, "root id");
  reader.ExpectInt32(kHeaderId, "header id");
  reader.ExpectInt32(kMajorVersion, "major version");
  reader.ExpectInt32(kMinorVersion, "minor version");
  reader.Expect(kBinaryObjectString, "a string object record (0x06) as the root");
  reader.ExpectInt32(kStringObjectId, "string object id");
  const std::size_t length = reader.Length();
  std::string_view text = reader.Take(length);
  if (!IsValidUtf8(text)) Reader::Fail("the root string is not valid UTF-8");
  reader.Expect(kMessageEnd, "the end record (0x0B)");
  if (reader.Remaining() != 0) {
    Reader::Fail(std::to_string(reader.Remaining()) + " bytes follow the end record");
  }
  // Copies the text out, since the view still points into the caller's buffer.
  return std::string(text);
}

bool NrbfStream::IsValidUtf8(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      // Leads C0 and C1 are left out because they could only encode values below 0x80, which take
      // one byte.
      extra = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      code = lead & 0x07;
    } else {
      return false;
    }
    // The remaining size includes the lead byte, so it must exceed extra; this keeps text[i + k]
    // in range below.
    if (text.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds 6 bits: E2 82 AC goes 2, 130, 8364, which is U+20AC.
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values above U+10FFFF are not UTF-8.
    if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace game
