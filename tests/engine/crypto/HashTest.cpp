/*
 * Compares MD5 and SHA-256 with published test vectors, then checks that input is hashed by its
 * length and that raw digests agree with the hex forms.
 */
#include "engine/crypto/Hash.h"

#include <gtest/gtest.h>

#include <string>

TEST(HashTest, Md5MatchesRfc1321TestSuite) {
  struct Case {
    std::string input;
    std::string hex;
  };
  // The last two inputs, of 62 and 80 bytes, need a second 64-byte block: 62 + 9 bytes of least
  // padding is already 71.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::Md5Hex(c.input), c.hex) << '"' << c.input << '"';
}

TEST(HashTest, Sha256MatchesFips180Examples) {
  struct Case {
    std::string input;
    std::string hex;
  };
  // The 56-byte input needs a second block for its padding alone, as 56 + 9 = 65. The million
  // bytes fill 15625 blocks.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // Cut to 60 characters so that a failure does not print a million.
  for (const Case& c : cases) EXPECT_EQ(engine::Sha256Hex(c.input), c.hex) << c.input.substr(0, 60);
}

TEST(HashTest, HashesEveryByteIncludingNulAndRawMatchesHex) {
  // The explicit length keeps the zero byte and the b after it.
  const std::string withNul("a\0b", 3);
  EXPECT_NE(engine::Sha256Hex(withNul), engine::Sha256Hex("a"));
  EXPECT_NE(engine::Md5Hex(withNul), engine::Md5Hex("a"));
  EXPECT_EQ(engine::ToHex(engine::Sha256("abc")), engine::Sha256Hex("abc"));
  EXPECT_EQ(engine::ToHex(engine::Md5("abc")), engine::Md5Hex("abc"));
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
  EXPECT_EQ(engine::ToHex(bytes), "000fa0ff");
}
