#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace OrvaneSDK {

// A tiny writer of flat JSON objects for host payloads and telemetry properties.
class Json {
 public:
  // One key or value: a string, a boolean, null or a number.
  class Value {
   public:
    Value(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Value(bool flag) : value_(flag) {}  // NOLINT(google-explicit-constructor)
    Value(const char* text) : value_(std::string(text)) {}  // NOLINT(google-explicit-constructor)
    Value(std::string_view text) : value_(std::string(text)) {}  // NOLINT(google-explicit-constructor)
    Value(std::string text) : value_(std::move(text)) {}  // NOLINT(google-explicit-constructor)
    template <std::signed_integral T>
      requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Value(T number) : value_(static_cast<std::int64_t>(number)) {}  // NOLINT(google-explicit-constructor)
    template <std::unsigned_integral T>
      requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Value(T number) : value_(static_cast<std::uint64_t>(number)) {}  // NOLINT(google-explicit-constructor)
    Value(float number) : value_(number) {}  // NOLINT(google-explicit-constructor)
    Value(double number) : value_(number) {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool IsString() const noexcept { return std::holds_alternative<std::string>(value_); }
    // Strings as they stand, the rest in their default text form: true, false, null,
    // integers in decimal, floating point in the shortest form that reads back the same.
    [[nodiscard]] std::string Text() const;

   private:
    std::variant<std::nullptr_t, bool, std::string, std::int64_t, std::uint64_t, float, double> value_{nullptr};
  };

  Json() = delete;

  // {"key":value,...} from keys at even and values at odd positions. Keys are written
  // unescaped; string values are quoted after Escape, other values in their text form.
  // An odd number of items is refused with std::invalid_argument.
  [[nodiscard]] static std::string Object(std::initializer_list<Value> keyValuePairs);

  // Backslash, double quote, line feed and carriage return escaped, in that order;
  // nothing else (a tab stays as it is).
  [[nodiscard]] static std::string Escape(std::string_view text);
};

}  // namespace OrvaneSDK
