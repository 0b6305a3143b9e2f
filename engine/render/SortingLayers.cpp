/*
 * Turns layer names into drawing positions: a name's index in one shared list is its position, and
 * names are appended at the end, so an index once given stays right.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names{"Default"};
  return names;
}

}  // namespace

void SortingLayers::Register(std::string_view name) {
  auto& names = LayerNames();
  if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

int SortingLayers::IndexOf(std::string_view name) {
  const auto& names = LayerNames();
  auto found = std::find(names.begin(), names.end(), name);
  if (found != names.end()) return static_cast<int>(found - names.begin());
  // Names already warned about, so that a lookup repeated each frame logs once.
  static std::set<std::string, std::less<>> reported;
  if (reported.insert(std::string(name)).second) {
    log::Warning("sorting layer '" + std::string(name) + "' is not registered; drawn as Default");
  }
  return 0;
}

const std::vector<std::string>& SortingLayers::Names() { return LayerNames(); }

}  // namespace engine
