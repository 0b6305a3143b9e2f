/*
 * Checks UTF-8 encoding and the joining of UTF-16 surrogate pairs at the edges of their ranges,
 * where an off-by-one in a threshold or shift would show.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  char32_t code;
  std::string bytes;
};

// The last and first code point of each encoded length, where a wrong threshold shows.
TEST(Utf8Test, AppendsEachLengthUpToItsLastCodePoint) {
  // The NUL case builds its string by count, because a literal passed as a C string would end at
  // the NUL and be empty.
  const Case cases[] = {
      {U'\0', std::string(1, '\0')},     {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},                {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},           {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},     {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    // Starting from "a" shows that the bytes are appended and the existing text is kept.
    std::string out = "a";
    engine::AppendUtf8(out, c.code);
    EXPECT_EQ(out, "a" + c.bytes) << std::hex << static_cast<unsigned>(c.code);
  }
}

TEST(Utf8Test, JoinsASurrogatePair) {
  EXPECT_EQ(engine::JoinSurrogates(0xD800, 0xDC00), 0x10000U);
  // Worked through: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The pairs around it are the lowest
  // and highest possible.
  EXPECT_EQ(engine::JoinSurrogates(0xD83D, 0xDE00), 0x1F600U);
  EXPECT_EQ(engine::JoinSurrogates(0xDBFF, 0xDFFF), 0x10FFFFU);
  EXPECT_FALSE(engine::IsSurrogate(0xD7FF));
  EXPECT_TRUE(engine::IsSurrogate(0xD800));
  EXPECT_TRUE(engine::IsSurrogate(0xDFFF));
  EXPECT_FALSE(engine::IsSurrogate(0xE000));
}

}  // namespace
