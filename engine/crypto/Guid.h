#pragma once

#include <string>

namespace engine {

// A new identifier of 32 lowercase hex digits from the operating system's secure random
// source (a version 4 GUID without dashes). Throws std::runtime_error if that source fails.
[[nodiscard]] std::string NewGuidHex();

}  // namespace engine
