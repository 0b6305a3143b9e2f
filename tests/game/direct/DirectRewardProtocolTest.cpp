/*
 * Checks how reward text is turned into a map from item id to quantity. Parse has two modes:
 * strict reading throws a DirectDataError with a code, while lenient reading keeps the usable
 * entries and hands the code to a warning sink. TryDecimal, TryQuantity and TryItemId settle what
 * counts as a number, an amount or an item. Purchase puts a leniently read host reward on top of a
 * strictly read base, and Redeem fails when lenient reading leaves nothing. A sum beyond 32 bits
 * is thrown in both modes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/direct/DirectErrors.h"
#include "game/direct/DirectRewardProtocol.h"
#include "tests/game/direct/ErrorCodes.h"

namespace {

using game::DirectDataError;
using testing_support::DataErrorCode;
using game::DirectRewardProtocol;
using Map = DirectRewardProtocol::RewardMap;

// Collects warning codes in the order they arrive. The sink captures this object's address, so the
// object must stay in place for as long as the sink is used.
struct Warnings {
  std::vector<std::string> codes;
  DirectRewardProtocol::Warning Sink() {
    return [this](std::string_view code) { codes.emplace_back(code); };
  }
};

TEST(DirectRewardProtocolTest, TryDecimalTakesOnlyPlainPositive32BitDecimals) {
  EXPECT_EQ(DirectRewardProtocol::TryDecimal("5"), 5);
  // The largest accepted value; 2147483648 in the list below is one too many. Signs, spaces,
  // fractions, exponents and leading zeros are refused, which leaves each number a single
  // spelling.
  EXPECT_EQ(DirectRewardProtocol::TryDecimal("2147483647"), 2147483647);
  for (const char* refused : {"", "0", "05", "+5", "-5", " 5", "5 ", "5.0", "2147483648", "1e3", "x"}) {
    EXPECT_FALSE(DirectRewardProtocol::TryDecimal(refused)) << '"' << refused << '"';
  }
}

TEST(DirectRewardProtocolTest, TryQuantityReadsStringsAndIntegerLiteralsOnly) {
  // This builds a JSON string holding the digits, whereas the next line parses the same digits as
  // a JSON number. Both forms are accepted.
  EXPECT_EQ(DirectRewardProtocol::TryQuantity(engine::Json("12")), 12);
  EXPECT_EQ(DirectRewardProtocol::TryQuantity(engine::ReadJson("12")), 12);
  // "5.0" is refused although it is whole, because it is not an integer literal. The last entry is
  // the largest unsigned 64-bit value, which must not wrap into a small or negative amount. A
  // quoted "05" fails under the same rule as in TryDecimal.
  for (const char* refused : {"5.0", "-5", "true", "null", "[5]", "\"05\"", "18446744073709551615"}) {
    EXPECT_FALSE(DirectRewardProtocol::TryQuantity(engine::ReadJson(refused))) << refused;
  }
}

TEST(DirectRewardProtocolTest, TryItemIdTakesIdsOneToNineAndExactAliases) {
  EXPECT_EQ(DirectRewardProtocol::TryItemId("9"), 9);
  EXPECT_EQ(DirectRewardProtocol::TryItemId("gold"), 1);
  // The digit in an alias is not the item id: "breaker2" is item 4 and "breaker3" is item 3.
  EXPECT_EQ(DirectRewardProtocol::TryItemId("breaker2"), 4);
  EXPECT_EQ(DirectRewardProtocol::TryItemId("breaker3"), 3);
  EXPECT_EQ(DirectRewardProtocol::TryItemId("begin_bomb_breaker"), 9);
  for (const char* refused : {"0", "10", "01", "Coins", "coins ", "column-breaker", ""}) {
    EXPECT_FALSE(DirectRewardProtocol::TryItemId(refused)) << refused;
  }
}

struct ShapeCase {
  const char* json;
  Map expected;
};

// Amounts for the same item are added up, across containers as well as across array entries. In
// the case with three containers the amounts are 1, 2 and 4, so the expected 7 is reached only if
// each of them is read exactly once.
TEST(DirectRewardProtocolTest, StrictParseReadsEveryAcceptedShape) {
  const std::vector<ShapeCase> cases = {
      {R"({"coins": 100, "breaker2": 1})", {{1, 100}, {4, 1}}},
      {R"({"1": "100", "3": 2})", {{1, 100}, {3, 2}}},
      {R"([{"item_id": "coin", "amount": 100}])", {{1, 100}}},
      {R"({"rewards": [{"itemId": "2", "itemCount": 1}]})", {{2, 1}}},
      {R"({"items": {"gold": 5}})", {{1, 5}}},
      {R"({"item_map": {"1": 1}, "itemMap": {"1": 2}, "rewards": {"1": 4}})", {{1, 7}}},
      {R"([{"coins": 1}, null, [{"coin": 2}], {}])", {{1, 3}}},
      // item_count wins over itemCount and amount; other members of an entry are ignored.
      {R"({"item_id": "3", "item_count": 4, "amount": 9, "note": "x"})", {{3, 4}}},
      {"// the shop's pack\n{\"coins\": 5 /* base */}", {{1, 5}}},
  };
  for (const ShapeCase& c : cases) {
    EXPECT_EQ(DirectRewardProtocol::Parse(c.json, true, {}), c.expected) << c.json;
  }
}

// One faulty text, the code it causes in either mode, and the entries that survive lenient
// reading.
struct FaultCase {
  const char* json;
  const char* code;
  Map lenient;  // what lenient reading keeps
};

// A fault costs only the part it sits in. With {"rewards": {"1": 5}, "coins": 1} the container is
// kept and the stray member beside it dropped, leaving 5 of item 1. An item_id given as a number
// instead of a string makes its whole entry faulty.
TEST(DirectRewardProtocolTest, EachFaultIsThrownWhenStrictAndAWarningWhenLenient) {
  const std::vector<FaultCase> cases = {
      {R"({"coins": 0})", "REWARD_AMOUNT", {}},
      {R"({"coins": "5.0", "3": 1})", "REWARD_AMOUNT", {{3, 1}}},
      {R"({"Coins": 5})", "REWARD_ID", {}},
      {R"({"01": 5, "2": 1})", "REWARD_ID", {{2, 1}}},
      {R"({"rewards": {"1": 5}, "coins": 1})", "REWARD_STRUCTURE", {{1, 5}}},
      {R"([5, {"1": 2}])", "REWARD_STRUCTURE", {{1, 2}}},
      {R"("coins")", "REWARD_STRUCTURE", {}},
      {R"([{"item_id": 1, "amount": 5}])", "REWARD_ENTRY", {}},
      {R"([{"item_id": "1"}, {"2": 1}])", "REWARD_ENTRY", {{2, 1}}},
      {R"({"amount": 5})", "REWARD_ENTRY", {}},
  };
  for (const FaultCase& c : cases) {
    EXPECT_EQ(DataErrorCode([&] { (void)DirectRewardProtocol::Parse(c.json, true, {}); }), c.code) << c.json;
    Warnings warnings;
    EXPECT_EQ(DirectRewardProtocol::Parse(c.json, false, warnings.Sink()), c.lenient) << c.json;
    ASSERT_FALSE(warnings.codes.empty()) << c.json;
    // Only the first code is compared, so one text may raise further warnings.
    EXPECT_EQ(warnings.codes.front(), c.code) << c.json;
  }
}

TEST(DirectRewardProtocolTest, LenientReadingWarnsOncePerStrayMember) {
  Warnings warnings;
  // "a" and "b" stand on either side of the container. Each brings its own warning and neither
  // adds to the amount, which stays 2.
  EXPECT_EQ(DirectRewardProtocol::Parse(R"({"a": 1, "items": {"1": 2}, "b": 2})", false, warnings.Sink()),
            (Map{{1, 2}}));
  EXPECT_EQ(warnings.codes, (std::vector<std::string>{"REWARD_STRUCTURE", "REWARD_STRUCTURE"}));
}

TEST(DirectRewardProtocolTest, EmptyAndUnreadableTexts) {
  // These texts can be read but hold no reward. Strict reading treats that as an error, lenient
  // reading as an empty map.
  for (const char* empty : {"", "  \n", "{}", "[]", "null"}) {
    EXPECT_EQ(DataErrorCode([&] { (void)DirectRewardProtocol::Parse(empty, true, {}); }), "LOCAL_REWARD_EMPTY") << empty;
    EXPECT_TRUE(DirectRewardProtocol::Parse(empty, false, {}).empty()) << empty;
  }
  // A repeated member name makes a text as unreadable as broken syntax does. The code depends on
  // the mode: LOCAL_REWARD_JSON when thrown, SERVICE_REWARD_JSON when warned.
  for (const char* unreadable : {"{", "{\"1\": 1} x", "{\"1\": 1, \"1\": 2}", "not json"}) {
    EXPECT_EQ(DataErrorCode([&] { (void)DirectRewardProtocol::Parse(unreadable, true, {}); }), "LOCAL_REWARD_JSON")
        << unreadable;
    Warnings warnings;
    EXPECT_TRUE(DirectRewardProtocol::Parse(unreadable, false, warnings.Sink()).empty());
    EXPECT_EQ(warnings.codes, std::vector<std::string>{"SERVICE_REWARD_JSON"}) << unreadable;
  }
}

TEST(DirectRewardProtocolTest, StrictUnreadableTextCarriesTheReaderErrorInside) {
  try {
    (void)DirectRewardProtocol::Parse("{\"1\": 1, \"1\": 2}", true, {});
    FAIL() << "no error";
  } catch (const DirectDataError& error) {
    EXPECT_EQ(error.Code(), "LOCAL_REWARD_JSON");
    try {
      // Throws the exception nested in the outer one, so the FAIL after it is reached only when
      // nothing was nested.
      std::rethrow_if_nested(error);
      FAIL() << "no inner error";
    } catch (const engine::JsonError& inner) {
      EXPECT_EQ(inner.code(), "DUPLICATE_MEMBER");
    }
  }
}

TEST(DirectRewardProtocolTest, OverflowIsThrownInBothModes) {
  // "coins" and "gold" are both item 1, and 2147483000 + 648 is 2147483648, one above the limit.
  // With 647 the sum is exactly the maximum and passes.
  const char* json = R"([{"coins": 2147483000}, {"gold": 648}])";
  EXPECT_EQ(DirectRewardProtocol::Parse(R"([{"coins": 2147483000}, {"gold": 647}])", true, {}),
            (Map{{1, 2147483647}}));
  EXPECT_EQ(DataErrorCode([&] { (void)DirectRewardProtocol::Parse(json, true, {}); }), "REWARD_OVERFLOW");
  EXPECT_EQ(DataErrorCode([&] { (void)DirectRewardProtocol::Parse(json, false, {}); }), "REWARD_OVERFLOW");
}

TEST(DirectRewardProtocolTest, AWarningSinkThatThrowsDoesNotChangeTheResult) {
  const DirectRewardProtocol::Warning throwing = [](std::string_view) { throw std::runtime_error("sink down"); };
  // "x" is unknown and makes the sink throw. That exception must not escape or stop the reading,
  // so item 2 is still returned.
  EXPECT_EQ(DirectRewardProtocol::Parse(R"({"x": 1, "2": 3})", false, throwing), (Map{{2, 3}}));
}

// The two texts are treated differently: a fault in the base is thrown, while a fault in the
// host's extra only loses the extra. In the first case 500 + 100 gives 600 coins.
TEST(DirectRewardProtocolTest, PurchaseAddsTheHostExtraOnTopOfTheStrictBase) {
  Warnings warnings;
  EXPECT_EQ(DirectRewardProtocol::Purchase(R"({"1":500})", R"({"coins": 100, "row_breaker": 2})", warnings.Sink()),
            (Map{{1, 600}, {3, 2}}));
  EXPECT_EQ(DirectRewardProtocol::Purchase(R"({"1":100})", "not json", warnings.Sink()), (Map{{1, 100}}));
  // The sink is shared with the first call, so this also shows that a sound extra raises no
  // warning.
  EXPECT_EQ(warnings.codes, std::vector<std::string>{"SERVICE_REWARD_JSON"});
  EXPECT_EQ(DirectRewardProtocol::Purchase(R"({"1":100})", "", {}), (Map{{1, 100}}));

  // The host's good reward does not make up for a base with an amount of 0.
  EXPECT_EQ(DataErrorCode([] { (void)DirectRewardProtocol::Purchase(R"({"1":0})", R"({"1":5})", {}); }), "REWARD_AMOUNT");
  EXPECT_EQ(DataErrorCode([] { (void)DirectRewardProtocol::Purchase(R"({"1":2147483647})", R"({"1":1})", {}); }),
            "REWARD_OVERFLOW");
}

TEST(DirectRewardProtocolTest, RedeemNeedsSomethingCreditable) {
  EXPECT_EQ(DirectRewardProtocol::Redeem(R"({"gold": 5})", {}), (Map{{1, 5}}));
  // Whether the text is empty, unreadable or left without a valid entry, the caller sees one and
  // the same code.
  for (const char* nothing : {"{}", "", "not json", R"({"coins": 0})"}) {
    EXPECT_EQ(DataErrorCode([&] { (void)DirectRewardProtocol::Redeem(nothing, {}); }), "NO_VALID_REWARD") << nothing;
  }
}

TEST(DirectRewardProtocolTest, ReaderRefusesTrailingTextAndNonObjects) {
  EXPECT_EQ(DataErrorCode([] { (void)DirectRewardProtocol::ReadJson("{} {}"); }), "TRAILING_JSON");
  EXPECT_EQ(DataErrorCode([] { (void)DirectRewardProtocol::ReadObject("[1]"); }), "OBJECT_REQUIRED");
  // Here the reader's own JsonError comes through directly, whereas strict Parse wraps it in a
  // DirectDataError.
  EXPECT_THROW((void)DirectRewardProtocol::ReadJson("{\"a\":1,\"a\":2}"), engine::JsonError);
  // White space around the object is accepted, and text that looks like a date stays the string it
  // was.
  EXPECT_EQ(DirectRewardProtocol::ReadObject(" {\"at\": \"2024-05-01T10:00:00Z\"} \n").at("at"),
            "2024-05-01T10:00:00Z");
}

}  // namespace
