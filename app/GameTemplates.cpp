/*
 * Registers the game's template families and flattens the resource catalogue into single template
 * paths, replacing each border folder by one path per sprite name of its side.
 */
#include "app/GameTemplates.h"

#include <set>
#include <string_view>

#include "game/board/BoardTemplates.h"
#include "game/board/Effects.h"
#include "game/common/Configuration.h"
#include "game/map/MapTemplates.h"
#include "game/tutorial/HelpTemplates.h"

namespace app {
namespace {

// The side whose border pieces a catalogue folder holds, or empty for any other path.
std::string_view BorderSide(std::string_view path) {
  using C = game::Configuration;
  if (path == C::TileBorderTop()) return "top";
  if (path == C::TileBorderBottom()) return "bottom";
  if (path == C::TileBorderLeft()) return "left";
  if (path == C::TileBorderRight()) return "right";
  return {};
}

}  // namespace

void RegisterGameTemplates() {
  game::RegisterBoardTemplates();
  game::RegisterEffectTemplates();
  game::RegisterHelpTemplates();
  game::RegisterMapTemplates();
}

std::vector<CatalogueTemplate> CatalogueTemplates() {
  std::vector<CatalogueTemplate> templates;
  std::set<std::string, std::less<>> seen;
  const auto add = [&](std::string operation, std::string path) {
    // The set takes a copy of the path before the original is moved into the list. A path that
    // comes up again is dropped, so the operation that named it first is the one kept.
    if (seen.insert(path).second) templates.push_back({std::move(operation), std::move(path)});
  };
  for (const game::CatalogueEntry& entry : game::Configuration::TemplateCatalogue()) {
    const std::string_view side = BorderSide(entry.path);
    if (side.empty()) {
      add(std::string(entry.operation), std::string(entry.path));
      continue;
    }
    for (const std::string& name : game::BorderSpriteNames(side)) {
      // The name is appended straight to the folder path, which has to end in a slash, and also to
      // the operation, so that the pieces of one folder stay distinguishable.
      add(std::string(entry.operation) + " " + name, std::string(entry.path) + name);
    }
  }
  return templates;
}

}  // namespace app
