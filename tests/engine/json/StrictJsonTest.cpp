/*
 * Pins down the JSON layer: which texts the reader accepts, how the writer prints them, and which
 * code a JsonError carries when either refuses. Most tests walk a table of cases and put the input
 * into the trace, so a failure names its row. The accessor tests at the end read members of an
 * already parsed object and expect the same error type.
 */
#include "engine/json/StrictJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using engine::Json;
using engine::JsonError;

namespace {

// Gives "accepted" for text that reads without error, so that successes and refusals fit in one
// column of a table. Exceptions other than JsonError are let through to gtest.
std::string CodeOf(std::string_view text) {
  try {
    (void)engine::ReadJson(text);
  } catch (const JsonError& error) {
    return error.code();
  }
  return "accepted";
}

// Nested(2) is "[[]]". The innermost array is empty, so the depth equals the count of opening
// brackets, and the tables can test the limit itself and one beyond it.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

}  // namespace

TEST(StrictJsonTest, AcceptsOneValueAndWritesItBackCompact) {
  struct Case {
    std::string text;
    std::string compact;
  };
  // Members keep the order they were written in, comments vanish, and 1e2 comes back as 100.0 so
  // that it stays floating point. The same member name may recur in different objects. A leading
  // byte order mark is skipped.
  const Case cases[] = {
      {R"({"a":1})", R"({"a":1})"},
      {" \t\r\n{ \"b\" : 2 , \"a\" : 1 }\r\n\t ", R"({"b":2,"a":1})"},
      {R"([1, 2.5, -3, "x", true, false, null])", R"([1,2.5,-3,"x",true,false,null])"},
      {R"("2024-01-01T00:00:00Z")", R"("2024-01-01T00:00:00Z")"},
      {"// leading\n{\"a\": /* inside */ 1, // to the line end\n \"b\": [2 /* x */]}", R"({"a":1,"b":[2]})"},
      {R"({"a":{"a":1},"b":[{"a":1},{"a":2}]})", R"({"a":{"a":1},"b":[{"a":1},{"a":2}]})"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"1.0", "1.0"},
      {"1e2", "100.0"},
      {"0.1", "0.1"},
      {R"("\u00e9 \ud83d\ude00 \" \\ \n")", "\"\xC3\xA9 \xF0\x9F\x98\x80 \\\" \\\\ \\n\""},
      {"\xEF\xBB\xBF{}", "{}"},
      {"0", "0"},
      {"\"\"", "\"\""},
      {"[]", "[]"},
      {"{\"s\":\"/* not a comment */\"}", "{\"s\":\"/* not a comment */\"}"},
      {"{\"s\":\"}\"}  ", "{\"s\":\"}\"}"},
      {Nested(engine::kMaxJsonDepth), Nested(engine::kMaxJsonDepth)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Declared outside the macro because ASSERT_NO_THROW runs its statement in a scope of its own,
    // and the value is needed after it.
    Json value;
    ASSERT_NO_THROW(value = engine::ReadJson(c.text));
    EXPECT_EQ(engine::WriteCompact(value), c.compact);
  }
}

TEST(StrictJsonTest, RefusesWithACode) {
  struct Case {
    std::string text;
    std::string code;
  };
  // A leading zero gives two codes: at the top level 01 reads as 0 with "1" left over, while
  // inside an object the stray digit breaks the syntax. In the same way 1.5.3 is 1.5 followed by
  // ".3". Comments are allowed before and inside the value but count as trailing text after it.
  // The strings with a NUL give their length, as they would otherwise end there; a NUL also ends a
  // line comment, so the {} behind it is read.
  const Case cases[] = {
      {"", "MALFORMED_JSON"},
      {"   \n", "MALFORMED_JSON"},
      {"// only a comment", "MALFORMED_JSON"},
      {"/* unterminated", "MALFORMED_JSON"},
      {R"({"a":1,})", "MALFORMED_JSON"},
      {"{'a':1}", "MALFORMED_JSON"},
      {"[1,2", "MALFORMED_JSON"},
      {"NaN", "MALFORMED_JSON"},
      {R"({"a":01})", "MALFORMED_JSON"},
      {"\"\xFF\"", "MALFORMED_JSON"},
      {"\"tab\there\"", "MALFORMED_JSON"},
      {R"({"a":1,"a":2})", "DUPLICATE_MEMBER"},
      {R"({"x":[{"b":1,"a":1,"a":1}]})", "DUPLICATE_MEMBER"},
      {"{} {}", "TRAILING_JSON"},
      {"{}x", "TRAILING_JSON"},
      {"1 2", "TRAILING_JSON"},
      {"01", "TRAILING_JSON"},
      {"1.5.3", "TRAILING_JSON"},
      {"truex", "TRAILING_JSON"},
      {"\"a\"\"b\"", "TRAILING_JSON"},
      {"{} // a comment after the value", "TRAILING_JSON"},
      {"{} /* a comment after the value */", "TRAILING_JSON"},
      {std::string("{}\0", 3), "TRAILING_JSON"},
      {std::string("//x\0{}", 6), "accepted"},
      {"123456789012345678901234567890", "NUMBER_RANGE"},
      {"[-99999999999999999999]", "NUMBER_RANGE"},
      {"1e400", "NUMBER_RANGE"},
      {Nested(engine::kMaxJsonDepth + 1), "NESTING_TOO_DEEP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CodeOf(c.text), c.code);
  }
}

TEST(StrictJsonTest, ErrorsNameWhatFailedAndWhere) {
  struct Case {
    std::string text;
    std::string fragments[2];
  };
  // Each row pairs what failed with where. For the trailing text, {"a":1} fills offsets 0 to 6 and
  // the space is 7, so "junk" starts at 8. A duplicate is located by the object that holds it,
  // /x/0, and a number by its own path, /n.
  const Case cases[] = {
      {"{\"a\":\n  tru}", {"MALFORMED_JSON: ", "line 2"}},
      {R"({"x":[{"b":1,"a":1,"a":1}]})", {"DUPLICATE_MEMBER: member \"a\"", "/x/0"}},
      {R"({"a":1,"a":2})", {"member \"a\"", "top-level object"}},
      {"{\"a\":1} junk", {"TRAILING_JSON: ", "\"junk\" at offset 8"}},
      {"{\"n\":123456789012345678901234567890}", {"NUMBER_RANGE: ", "/n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)engine::ReadJson(c.text);
      // Records a failure without throwing or returning, so the remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const JsonError& error) {
      for (const std::string& fragment : c.fragments) EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
    }
  }
}

// The way a number is written decides its kind: 5.0 and 5e0 are floating point though their value
// is whole. The largest 64-bit unsigned value must arrive exactly, which a double could not hold.
// Strings that look like dates or numbers are not converted.
TEST(StrictJsonTest, KeepsIntegersAndFloatingPointApartAndStringsAsStrings) {
  const Json value = engine::ReadJson(
      R"({"i":5,"f":5.0,"e":5e0,"neg":-5,"big":18446744073709551615,"date":"2024-05-01T10:00:00","n":"5"})");
  EXPECT_TRUE(value["i"].is_number_integer());
  EXPECT_FALSE(value["i"].is_number_float());
  EXPECT_TRUE(value["f"].is_number_float());
  EXPECT_TRUE(value["e"].is_number_float());
  EXPECT_EQ(value["neg"].get<std::int64_t>(), -5);
  EXPECT_TRUE(value["big"].is_number_unsigned());
  EXPECT_EQ(value["big"].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_TRUE(value["date"].is_string());
  EXPECT_EQ(value["date"], "2024-05-01T10:00:00");
  EXPECT_TRUE(value["n"].is_string());
}

TEST(StrictJsonTest, ReadObjectRequiresAnObjectAndPassesReaderErrorsThrough) {
  EXPECT_EQ(engine::ReadObject(R"({"k":[1]})")["k"][0], 1);
  for (const char* text : {"[1]", "\"x\"", "3", "null"}) {
    SCOPED_TRACE(text);
    try {
      (void)engine::ReadObject(text);
      ADD_FAILURE() << "accepted";
    } catch (const JsonError& error) {
      EXPECT_EQ(error.code(), "OBJECT_REQUIRED");
    }
  }
  // The text begins with a valid object, yet the reader's own code must come through rather than
  // OBJECT_REQUIRED.
  try {
    (void)engine::ReadObject("{} x");
    ADD_FAILURE() << "accepted";
  } catch (const JsonError& error) {
    EXPECT_EQ(error.code(), "TRAILING_JSON");
  }
}

TEST(StrictJsonTest, WriteCompactRefusesWhatJsonCannotCarry) {
  struct Case {
    Json value;
    std::string code;
  };
  // Each bad value sits inside an object or array, so a check of the outermost value alone would
  // miss it. In the last row 0xC3 opens a two-byte sequence, but 0x28 is not a continuation byte.
  const Case cases[] = {
      {Json{{"timer", std::nan("")}}, "NUMBER_NOT_FINITE"},
      {Json::array({1, std::numeric_limits<double>::infinity()}), "NUMBER_NOT_FINITE"},
      {Json{{"name", std::string("\xC3\x28")}}, "INVALID_UTF8"},
  };
  for (const Case& c : cases) {
    try {
      (void)engine::WriteCompact(c.value);
      ADD_FAILURE() << "written";
    } catch (const JsonError& error) {
      EXPECT_EQ(error.code(), c.code);
    }
  }
}

TEST(StrictJsonTest, WrittenTextReadsBackToTheSameValue) {
  Json value = Json::object();
  value["z"] = 1;
  // The double next to 0.3, which needs all 17 significant digits to read back unchanged.
  value["a"] = 0.30000000000000004;
  value["m"] = Json::array({"\xE6\x97\xA5\xE6\x9C\xAC", -0.0, 1e-300, std::numeric_limits<std::int64_t>::min()});
  const std::string text = engine::WriteCompact(value);
  const Json back = engine::ReadJson(text);
  EXPECT_EQ(back, value);
  // Comparing values is not enough, since -0.0 equals 0.0; comparing the text again also catches a
  // lost sign.
  EXPECT_EQ(engine::WriteCompact(back), text);
  // Member z was inserted first and must be written first, although a sorted order would begin
  // with a.
  EXPECT_EQ(text.substr(0, 6), R"({"z":1)");
}

TEST(StrictJsonTest, TypedAccessorsNameTheMember) {
  const Json record = engine::ReadObject(
      R"({"count":3,"ratio":0.5,"on":true,"name":"Ann","list":[1],"obj":{},"nothing":null,"huge":18446744073709551615})");
  EXPECT_EQ(engine::RequireInt(record, "count"), 3);
  EXPECT_DOUBLE_EQ(engine::RequireNumber(record, "ratio"), 0.5);
  // An integer is accepted where a number is asked for, but a floating-point value is refused
  // where an integer is asked for, as the table below shows.
  EXPECT_DOUBLE_EQ(engine::RequireNumber(record, "count"), 3.0);
  EXPECT_TRUE(engine::RequireBool(record, "on"));
  EXPECT_EQ(engine::RequireString(record, "name"), "Ann");
  EXPECT_EQ(engine::RequireArray(record, "list").size(), 1u);
  EXPECT_TRUE(engine::RequireObject(record, "obj").empty());
  EXPECT_EQ(engine::OptionalInt(record, "count"), 3);
  EXPECT_EQ(engine::OptionalInt(record, "absent"), std::nullopt);
  // A null member counts as absent for the optional accessors, whereas RequireBool on the same
  // member fails with MEMBER_TYPE. A member of the wrong type is an error even when optional.
  EXPECT_EQ(engine::OptionalInt(record, "nothing"), std::nullopt);
  EXPECT_EQ(engine::OptionalString(record, "name"), "Ann");
  EXPECT_EQ(engine::OptionalBool(record, "absent"), std::nullopt);

  struct Case {
    // Holds the call back until the loop runs it inside the try block.
    std::function<void()> access;
    std::string code;
    std::string fragment;
  };
  // "huge" is an integer but too large for the signed result, so it is reported as a type error
  // and not wrapped. The last row hands over an array, which is refused as a non-object before the
  // member matters.
  const Case cases[] = {
      {[&] { (void)engine::RequireInt(record, "absent"); }, "MEMBER_MISSING", "\"absent\""},
      {[&] { (void)engine::RequireInt(record, "ratio"); }, "MEMBER_TYPE", "\"ratio\" is a floating-point number"},
      {[&] { (void)engine::RequireInt(record, "huge"); }, "MEMBER_TYPE", "\"huge\""},
      {[&] { (void)engine::RequireString(record, "count"); }, "MEMBER_TYPE", "\"count\" is an integer"},
      {[&] { (void)engine::RequireNumber(record, "name"); }, "MEMBER_TYPE", "\"name\""},
      {[&] { (void)engine::RequireBool(record, "nothing"); }, "MEMBER_TYPE", "\"nothing\" is null"},
      {[&] { (void)engine::OptionalString(record, "count"); }, "MEMBER_TYPE", "\"count\""},
      {[&] { (void)engine::RequireInt(record["list"], "x"); }, "OBJECT_REQUIRED", "\"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fragment);
    try {
      c.access();
      ADD_FAILURE() << "no error";
    } catch (const JsonError& error) {
      EXPECT_EQ(error.code(), c.code);
      EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos) << error.what();
    }
  }
}
