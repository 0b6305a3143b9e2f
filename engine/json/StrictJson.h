#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Member order is kept as read, so a text read and written back keeps its layout.
using Json = nlohmann::ordered_json;

// A refused JSON text or a member that is missing or of the wrong kind. `code()` is one of:
//   "MALFORMED_JSON"    the text is not JSON (the detail names line and column)
//   "DUPLICATE_MEMBER"  an object repeats a member name
//   "TRAILING_JSON"     something other than white space follows the first value
//   "NESTING_TOO_DEEP"  arrays and objects nested deeper than kMaxJsonDepth
//   "NUMBER_RANGE"      an integer literal beyond 64 bits, or a number beyond double range
//   "OBJECT_REQUIRED"   an object was asked for and the value is something else
//   "MEMBER_MISSING"    a required member is absent
//   "MEMBER_TYPE"       a member holds the wrong kind of value, or an integer out of range
//   "NUMBER_NOT_FINITE" writing met a NaN or an infinity, which JSON cannot carry
//   "INVALID_UTF8"      writing met a string that is not valid UTF-8
// `what()` is the code, ": " and the detail.
class JsonError : public std::runtime_error {
 public:
  JsonError(std::string code, const std::string& detail);

  [[nodiscard]] const std::string& code() const noexcept { return code_; }
  [[nodiscard]] const std::string& detail() const noexcept { return detail_; }

 private:
  std::string code_;
  std::string detail_;
};

inline constexpr int kMaxJsonDepth = 512;

// Reads exactly one JSON value. Comments (// to the end of the line, /* ... */) are
// accepted before and inside the value; after it only white space may follow. Strings stay
// strings (a date-like text is not converted); integer literals stay integers (signed, or
// unsigned above the signed range) and literals with a fraction or exponent stay
// floating-point numbers. Throws JsonError.
[[nodiscard]] Json ReadJson(std::string_view text);

// ReadJson, then "OBJECT_REQUIRED" unless the value is an object.
[[nodiscard]] Json ReadObject(std::string_view text);

// Compact text: no white space, member order kept, UTF-8 written as is (not \u-escaped),
// numbers in a locale-independent form that reads back to the same value and kind
// (a floating-point 1 is written "1.0"). Throws JsonError for NaN, infinities and strings
// that are not valid UTF-8 rather than writing something else.
[[nodiscard]] std::string WriteCompact(const Json& value);

// Typed member access for records read from JSON. Each throws JsonError naming the member:
// "OBJECT_REQUIRED" when `object` is not an object, "MEMBER_MISSING", or "MEMBER_TYPE".
[[nodiscard]] const Json& RequireMember(const Json& object, std::string_view key);
[[nodiscard]] std::int64_t RequireInt(const Json& object, std::string_view key);
// Integers and floating-point numbers alike.
[[nodiscard]] double RequireNumber(const Json& object, std::string_view key);
[[nodiscard]] bool RequireBool(const Json& object, std::string_view key);
[[nodiscard]] const std::string& RequireString(const Json& object, std::string_view key);
[[nodiscard]] const Json& RequireObject(const Json& object, std::string_view key);
[[nodiscard]] const Json& RequireArray(const Json& object, std::string_view key);

// Absent or null gives nothing; a present value of the wrong kind is still "MEMBER_TYPE".
[[nodiscard]] std::optional<std::int64_t> OptionalInt(const Json& object, std::string_view key);
[[nodiscard]] std::optional<std::string> OptionalString(const Json& object, std::string_view key);
[[nodiscard]] std::optional<bool> OptionalBool(const Json& object, std::string_view key);

}  // namespace engine
