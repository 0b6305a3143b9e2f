#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/interop/JavaInterop.h"

namespace OrvaneSDK {

// Reading the boxed arguments of a host callback. A Java null String reads as "" (the
// callbacks treat both alike); any other kind is refused, naming the method.
inline void RequireArgumentCount(std::string_view method, const engine::interop::Arguments& arguments,
                                 std::size_t count) {
  if (arguments.size() != count) {
    throw std::invalid_argument(std::string(method) + " takes " + std::to_string(count) + " arguments, got " +
                                std::to_string(arguments.size()));
  }
}

inline std::string StringArgument(std::string_view method, const engine::interop::Arguments& arguments,
                                  std::size_t index) {
  const engine::interop::Value& value = arguments.at(index);
  if (std::holds_alternative<std::monostate>(value)) return {};
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  throw std::invalid_argument(std::string(method) + " argument " + std::to_string(index) + " is not a String");
}

}  // namespace OrvaneSDK
