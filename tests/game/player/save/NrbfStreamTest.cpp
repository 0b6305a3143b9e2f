/*
 * Pins down the byte layout that NrbfStream puts around a single string, and the errors it gives
 * for other input. The writer is compared with hand-built bytes; the reader gets those streams
 * back and then copies with one thing wrong. A valid stream is a fixed header, a string record
 * with a length prefix and the UTF-8 text, then one end byte.
 */
#include "game/player/save/NrbfStream.h"

#include <gtest/gtest.h>

#include <string>

#include "game/player/save/SaveDataError.h"

namespace {

using game::NrbfStream;
using game::SaveDataError;

// The length is passed explicitly because the bytes include zeros, and a plain C string would end
// at the first one.
const std::string kHeader("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00", 17);
const std::string kStringRecordStart("\x06\x01\x00\x00\x00", 5);

// Takes ints so that values above 0x7F can be listed without a cast at each use.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

TEST(NrbfStreamTest, WritesHeaderStringRecordAndEndByteForByte) {
  const std::string stream = NrbfStream::WriteString("{}");
  EXPECT_EQ(stream, kHeader + kStringRecordStart + Bytes({2}) + "{}" + Bytes({0x0B}));
  EXPECT_EQ(NrbfStream::WriteString(""), kHeader + kStringRecordStart + Bytes({0, 0x0B}));
}

TEST(NrbfStreamTest, LengthIsSevenBitEncodedByteCountOfUtf8) {
  struct Case {
    std::string text;
    std::string lengthBytes;
  };
  // Each length byte carries seven bits, lowest first, and its top bit says that another follows.
  // For 300, the low seven bits are 44, or 0x2C, which with the top bit gives 0xAC; the remaining
  // 2 is the second byte.
  const Case cases[] = {
      {std::string(127, 'a'), Bytes({0x7F})},
      {std::string(128, 'a'), Bytes({0x80, 0x01})},
      {std::string(300, 'b'), Bytes({0xAC, 0x02})},
      {std::string(16384, 'c'), Bytes({0x80, 0x80, 0x01})},
      // Two characters of three bytes each: the length counts bytes, not characters.
      {"\xE4\xBD\x93\xE5\x8A\x9B", Bytes({0x06})},
      // 43 three-byte characters are 129 bytes: crosses the one-byte limit.
      {[] { std::string s; for (int i = 0; i < 43; ++i) s += "\xE4\xBD\x93"; return s; }(), Bytes({0x81, 0x01})},
  };
  for (const Case& c : cases) {
    const std::string stream = NrbfStream::WriteString(c.text);
    // The length begins after 17 header bytes and 5 bytes of record start, hence 22.
    EXPECT_EQ(stream.substr(22, c.lengthBytes.size()), c.lengthBytes) << c.text.size() << " bytes";
    EXPECT_EQ(stream.size(), 22 + c.lengthBytes.size() + c.text.size() + 1);
    EXPECT_EQ(static_cast<unsigned char>(stream.back()), 0x0B);
    EXPECT_EQ(NrbfStream::ReadString(stream), c.text);
  }
}

TEST(NrbfStreamTest, ReaderAcceptsOnlyTheSingleStringShape) {
  const std::string good = NrbfStream::WriteString("abc");
  auto with = [&](std::size_t at, int value) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(value);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* expectedFragment;
  };
  // Each case expects its own part of the message, so a check that fires in place of another is
  // noticed. Cutting at 22 leaves no length byte; cutting at 24 leaves one of the three promised
  // characters. The int32 case encodes 4294967295 in five bytes, so only its value is wrong, not
  // its size.
  const Case cases[] = {
      {"empty", "", "stream ends"},
      {"wrong header record", with(0, 0x01), "stream header"},
      {"root id 2", with(1, 2), "root id"},
      {"header id 0", with(5, 0), "header id"},
      {"major version 2", with(9, 2), "major version"},
      {"minor version 1", with(13, 1), "minor version"},
      {"root is a class record", with(17, 0x05), "string object record"},
      {"object id 2", with(18, 2), "string object id"},
      {"length cut off", good.substr(0, 22), "stream ends"},
      {"string cut off", good.substr(0, 24), "cut off"},
      {"length longer than 5 bytes", kHeader + kStringRecordStart + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "longer than 5"},
      {"length beyond int32", kHeader + kStringRecordStart + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "out of range"},
      {"invalid UTF-8", kHeader + kStringRecordStart + Bytes({2, 0xC3, 0x28, 0x0B}), "UTF-8"},
      {"missing end record", good.substr(0, good.size() - 1), "end record"},
      {"wrong end record", with(good.size() - 1, 0x0C), "end record"},
      {"bytes after the end", good + "x", "follow the end record"},
  };
  for (const Case& c : cases) {
    try {
      (void)NrbfStream::ReadString(c.bytes);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const SaveDataError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expectedFragment), std::string::npos) << c.name << ": " << error.what();
    }
  }
}

TEST(NrbfStreamTest, WriterRefusesInvalidUtf8) {
  EXPECT_THROW((void)NrbfStream::WriteString("\xff"), SaveDataError);
  EXPECT_THROW((void)NrbfStream::WriteString("\xED\xA0\x80"), SaveDataError) << "a surrogate";
  EXPECT_THROW((void)NrbfStream::WriteString("\xC0\xAF"), SaveDataError) << "an overlong form";
  // A well-formed four-byte character must pass, so the refusals above are not a ban on bytes
  // beyond ASCII.
  EXPECT_NO_THROW((void)NrbfStream::WriteString("\xF0\x9F\x8E\x89"));
}

}  // namespace
