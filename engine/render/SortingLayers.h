#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The named sorting layers in drawing order (first drawn first). "Default" always
// exists; the game registers its own ("UI", "On Top UI") at start-up.
class SortingLayers {
 public:
  // Appends a layer above the existing ones; registering a name twice keeps its place.
  static void Register(std::string_view name);
  // Index in drawing order; an unknown name sorts as "Default" and is logged once.
  [[nodiscard]] static int IndexOf(std::string_view name);
  [[nodiscard]] static const std::vector<std::string>& Names();
};

}  // namespace engine
