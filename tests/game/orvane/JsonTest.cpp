/*
 * Checks the JSON writer, the JSON reader and the purchase payload read from JSON text, using
 * literal inputs and no engine or shared state. The writer takes one flat list in which keys and
 * values alternate. The reader returns a tree whose nodes answer with their text, their count or a
 * child. Malformed text is not reported by an exception: it reads as an empty object, and the
 * purchase payload then falls back to its defaults.
 */
#include "game/orvane/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/orvane/JSONObject.h"
#include "game/orvane/PurchaseResult.h"

namespace {

using OrvaneSDK::JSONObject;
using OrvaneSDK::Json;
using OrvaneSDK::PurchaseResult;

TEST(JsonTest, ObjectWritesPairsInOrderWithEachValueInItsForm) {
  EXPECT_EQ(Json::Object({"ok", false, "errorCode", "CONFIG_INVALID"}), R"({"ok":false,"errorCode":"CONFIG_INVALID"})");
  // The big value is 2^64 - 1, so it would come out wrong if the writer passed it through a signed
  // 64-bit integer or a double.
  EXPECT_EQ(Json::Object({"phase", std::string("boot"), "schema", 1, "big", std::uint64_t{18446744073709551615u},
                          "ratio", 0.25, "none", nullptr, "shown", true}),
            R"({"phase":"boot","schema":1,"big":18446744073709551615,"ratio":0.25,"none":null,"shown":true})");
  EXPECT_EQ(Json::Object({}), "{}");
  // Keys are written as given.
  EXPECT_EQ(Json::Object({"a\"b", "v"}), R"({"a"b":"v"})");
  // An odd number of entries leaves a key without a value, which throws instead of writing half a
  // pair.
  EXPECT_THROW((void)Json::Object({"lonely"}), std::invalid_argument);
}

TEST(JsonTest, EscapeTouchesOnlyBackslashQuoteLineFeedAndCarriageReturn) {
  // The tab, the slash and the byte 0x01 come out unchanged, so widening the set of escaped
  // characters breaks this.
  EXPECT_EQ(Json::Escape("a\\b\"c\nd\re\tf/\x01"), "a\\\\b\\\"c\\nd\\re\tf/\x01");
  EXPECT_EQ(Json::Object({"message", "say \"hi\"\n\tbye"}), "{\"message\":\"say \\\"hi\\\"\\n\tbye\"}");
  // The backslash goes first, so an escaped quote is not escaped again.
  EXPECT_EQ(Json::Escape("\\\""), "\\\\\\\"");
}

TEST(JSONObjectTest, ReadsTheTreeAndGivesEachNodeItsText) {
  const JSONObject root = JSONObject::Parse(
      R"( {"s":"a\u00e9\ud83d\ude00\n","n":-12.5e1,"i":10,"t":true,"z":null,"a":[1,"x",{}],"o":{"k":0.1}} )");
  ASSERT_EQ(root.kind(), JSONObject::Kind::Object);
  EXPECT_EQ(root.Get("s")->Text(), "a\xC3\xA9\xF0\x9F\x98\x80\n");
  // The text is made from the value and not from the source spelling: -12.5e1 is -12.5 times 10,
  // so it reads -125.
  EXPECT_EQ(root.Get("n")->Text(), "-125");
  EXPECT_EQ(root.Get("i")->Text(), "10");
  EXPECT_EQ(root.Get("t")->Text(), "true");
  EXPECT_TRUE(root.Get("z")->IsNull());
  EXPECT_EQ(root.Get("a")->Count(), 3u);
  EXPECT_EQ(root.Get("a")->At(1)->Text(), "x");
  EXPECT_EQ(root.Get("o")->Get("k")->Text(), "0.1");
  EXPECT_EQ(root.Get("missing"), nullptr);
  // Asking a string or an array for a member gives a null pointer, even for "0", which is not
  // taken as an index.
  EXPECT_EQ(root.Get("s")->Get("anything"), nullptr);
  EXPECT_EQ(root.Get("a")->Get("0"), nullptr);
  EXPECT_EQ(root.ToJson(),
            R"({"s":"aé😀\n","n":-125,"i":10,"t":true,"z":null,"a":[1,"x",{}],"o":{"k":0.1}})");
}

TEST(JSONObjectTest, NumbersGetTheShortestTextThatReadsBack) {
  // 0.30000000000000004 needs all 17 digits to read back as the same double. 1E3 is written out as
  // 1000 while 1e21 keeps its exponent, and negative zero keeps its sign.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"0.30000000000000004", "0.30000000000000004"}, {"1.0", "1"}, {"1E3", "1000"},
      {"-0", "-0"}, {"123456789012", "123456789012"}, {"1e21", "1e+21"}, {"5e-324", "5e-324"}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(JSONObject::Parse(text).Text(), expected) << text;
  }
}

TEST(JSONObjectTest, MalformedTextReadsAsAnEmptyObjectAndTrailingTextIsIgnored) {
  // The list mixes empty, cut-off and wrongly punctuated text with bad escapes; 1e999 is well
  // formed but too large for a double.
  for (const char* bad : {"", "   ", "{", R"({"a":)", R"({"a" 1})", "[1,]", R"({"a":1,})", "tru", "-",
                          R"("open)", R"({"a":"\x"})", R"({"a":"\u12"})", "1e999", "{'a':1}"}) {
    const JSONObject read = JSONObject::Parse(bad);
    EXPECT_EQ(read.kind(), JSONObject::Kind::Object) << bad;
    EXPECT_EQ(read.Count(), 0u) << bad;
  }
  EXPECT_EQ(JSONObject::Parse(R"({"a":1} trailing {"b":2})").ToJson(), R"({"a":1})");
  // Reading stops after the first complete value: the 0 is a number by itself and the 1 counts as
  // trailing text.
  EXPECT_EQ(JSONObject::Parse("01").Text(), "0");
  // This depth must end in an empty result, not in an exhausted stack.
  EXPECT_EQ(JSONObject::Parse(std::string(100000, '[')).Count(), 0u);
  // With a duplicate key the last value wins.
  EXPECT_EQ(JSONObject::Parse(R"({"k":1,"k":2})").Get("k")->Text(), "2");
}

TEST(PurchaseResultTest, ReadsEveryMemberOfAPayload) {
  // The number 77 is kept as text, the string in rewardJson loses one level of escaping, the
  // projection object is written back without its spaces, and the unknown member is ignored.
  const PurchaseResult result = PurchaseResult::Parse(
      R"({"transactionKey":"tx-9","source":"redeem","authorityMode":"DIRECT_GAMECENTER","productId":"coins_500",)"
      R"("rewardJson":"{\"coins\":500}","grantId":77,"projection":{"coins": 500, "items":[1, 2]},"extra":true})");
  EXPECT_EQ(result.TransactionKey, "tx-9");
  EXPECT_EQ(result.Source, "redeem");
  EXPECT_EQ(result.AuthorityMode, "DIRECT_GAMECENTER");
  EXPECT_EQ(result.ProductId, "coins_500");
  EXPECT_EQ(result.RewardJson, R"({"coins":500})");
  EXPECT_EQ(result.GrantId, "77");
  EXPECT_EQ(result.ProjectionJson, R"({"coins":500,"items":[1,2]})");
}

TEST(PurchaseResultTest, MissingMembersAndUnreadableTextGiveTheDefaults) {
  // An array or a bare number is valid JSON but has no members, so it gives the same defaults as
  // unreadable text or a null member.
  for (const char* payload : {R"({"productId":null,"rewardJson":null})", "", "not json", "[1,2]", R"({"a":)", "7"}) {
    const PurchaseResult result = PurchaseResult::Parse(payload);
    EXPECT_EQ(result.TransactionKey, "") << payload;
    EXPECT_EQ(result.Source, "purchase") << payload;
    EXPECT_EQ(result.AuthorityMode, "") << payload;
    EXPECT_EQ(result.ProductId, "") << payload;
    EXPECT_EQ(result.RewardJson, std::nullopt) << payload;
    EXPECT_EQ(result.GrantId, std::nullopt) << payload;
    EXPECT_EQ(result.ProjectionJson, std::nullopt) << payload;
  }
}

}  // namespace
