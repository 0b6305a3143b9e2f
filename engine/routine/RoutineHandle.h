#pragma once

#include <cstdint>

namespace engine {

// Names one started routine; empty when a start was refused. Stays valid to pass
// around after the routine ends (stopping an ended routine does nothing).
struct RoutineHandle {
  std::uint64_t id = 0;

  explicit operator bool() const noexcept { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
