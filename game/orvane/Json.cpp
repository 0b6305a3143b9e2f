/*
 * Writes flat JSON objects from alternating keys and values. Object turns each item into text
 * through Value::Text, and only string values are escaped and quoted, so the items "id", 7, "on",
 * "true" give {"id":7,"on":"true"}.
 */
#include "game/orvane/Json.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

namespace OrvaneSDK {
namespace {

template <typename Number>
std::string ShortestText(Number number) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  if (error != std::errc{}) throw std::logic_error("number does not fit its text buffer");
  return std::string(buffer, end);
}

}  // namespace

std::string Json::Value::Text() const {
  return std::visit(
      [](const auto& held) -> std::string {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::nullptr_t>) {
          return "null";
        } else if constexpr (std::is_same_v<Held, bool>) {
          return held ? "true" : "false";
        } else if constexpr (std::is_same_v<Held, std::string>) {
          return held;
        } else {
          // A float is still a float here, so 0.1f is written as 0.1; widened to double it would
          // show the extra digits of its rounding.
          return ShortestText(held);
        }
      },
      value_);
}

std::string Json::Object(std::initializer_list<Value> keyValuePairs) {
  // The loop below reads two items at each step, so an odd list would run past its end.
  if (keyValuePairs.size() % 2 != 0) {
    throw std::invalid_argument("Json.Object needs key/value pairs, got " + std::to_string(keyValuePairs.size()) +
                                " items");
  }
  std::string out = "{";
  bool first = true;
  for (auto item = keyValuePairs.begin(); item != keyValuePairs.end(); item += 2) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += item->Text();
    out += "\":";
    const Value& value = *(item + 1);
    if (value.IsString()) {
      out += '"';
      out += Escape(value.Text());
      out += '"';
    } else {
      out += value.Text();
    }
  }
  out += '}';
  return out;
}

std::string Json::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A single pass over the source, so a backslash just added is not escaped again.
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace OrvaneSDK
