#pragma once

#include <string>
#include <vector>

namespace app {

// One template path of the resource catalogue, with the operation that names it.
struct CatalogueTemplate {
  std::string operation;
  std::string path;
};

// Registers every template family of the game (board, effects, tutorial overlays, the
// map's and the level's dialogs), skipping those already registered. Main thread only.
void RegisterGameTemplates();

// Every template path of the catalogue, in catalogue order, each path once: a border
// folder ("Prefabs/Play/TileLayer/TopBorder/") stands for one path per border sprite
// board construction can ask for on that side.
[[nodiscard]] std::vector<CatalogueTemplate> CatalogueTemplates();

}  // namespace app
