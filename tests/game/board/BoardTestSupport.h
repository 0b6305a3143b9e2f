#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"

namespace game::testing {

// A level in the level file format, written from compact rows. Tile rows use one letter
// per cell: L light, D dark, P pass-through, N the "none" tile, '.' an empty entry.
// Item, waffle and lock layers list tile names per cell in board order ("" = empty);
// an empty list leaves the layer out of the file.
struct LevelSketch {
  std::vector<std::string> tileRows;
  std::vector<std::string> items;
  std::vector<std::string> waffles;
  std::vector<std::string> locks;
  std::string colours = "1,1,1,1,1,1";
  std::string weights = "1,1,1,1,1,1";
  std::string targets[4] = {"2,10,1", "", "", ""};
  std::string collectibleSigns;
  std::string collectibleNode;
  int moves = 20;
};

inline std::string LevelText(const LevelSketch& sketch) {
  const int rows = static_cast<int>(sketch.tileRows.size());
  const int columns = rows > 0 ? static_cast<int>(sketch.tileRows[0].size()) : 0;
  std::map<std::string, int> ids;  // tile name -> global id
  const auto idOf = [&ids](const std::string& name) {
    if (name.empty()) return 0;
    const auto found = ids.find(name);
    if (found != ids.end()) return found->second;
    const int id = static_cast<int>(ids.size()) + 1;
    ids.emplace(name, id);
    return id;
  };
  nlohmann::json tiles = nlohmann::json::array();
  for (const std::string& row : sketch.tileRows) {
    for (const char cell : row) {
      const std::map<char, std::string> names{
          {'L', "light_tile"}, {'D', "dark_tile"}, {'P', "pass_through_tile"}, {'N', "none_tile"}, {'.', ""}};
      tiles.push_back(idOf(names.at(cell)));
    }
  }
  nlohmann::json layers = nlohmann::json::array({{{"name", "Tiles"}, {"data", tiles}}});
  const auto addLayer = [&](const char* name, const std::vector<std::string>& cells) {
    if (cells.empty()) return;
    nlohmann::json data = nlohmann::json::array();
    for (const std::string& cell : cells) data.push_back(idOf(cell));
    layers.push_back({{"name", name}, {"data", data}});
  };
  addLayer("breakable", sketch.waffles);
  addLayer("items", sketch.items);
  addLayer("Lock", sketch.locks);
  nlohmann::json tileset = nlohmann::json::object();
  for (const auto& [name, id] : ids) tileset[std::to_string(id - 1)] = {{"image", "art/" + name + ".png"}};
  nlohmann::json properties = {{"moves", sketch.moves},
                               {"items", sketch.colours},
                               {"items_weight", sketch.weights},
                               {"target_1", sketch.targets[0]},
                               {"target_2", sketch.targets[1]},
                               {"target_3", sketch.targets[2]},
                               {"target_4", sketch.targets[3]},
                               {"score_star_1", 100},
                               {"score_star_2", 200},
                               {"score_star_3", 300},
                               {"doll", 0},
                               {"target_lbl", "test"}};
  if (!sketch.collectibleSigns.empty()) properties["collectible_signs"] = sketch.collectibleSigns;
  if (!sketch.collectibleNode.empty()) properties["collectible_node"] = sketch.collectibleNode;
  const nlohmann::json level = {{"width", columns},
                                {"height", rows},
                                {"tilesets", nlohmann::json::array({{{"firstgid", 1}, {"tiles", tileset}}})},
                                {"layers", layers},
                                {"properties", properties}};
  return level.dump();
}

// A board scene built from a level text: the loader, the templates and the "Board"
// object, after its first frame (the board is built in its Start).
class BoardScene {
 public:
  explicit BoardScene(const std::string& levelText, std::uint64_t seed = 1) {
    RegisterBoardTemplates();
    engine::Random::Seed(seed);
    loader = engine::GameObject::Create("StageLoader")->AddComponent<StageLoader>();
    loaded = loader->LoadLevelText(levelText, "sketch");
    EXPECT_TRUE(loaded) << (loader->LastLoadError() ? loader->LastLoadError()->Message() : "");
    boardObject = engine::GameObject::Create("Board");
    board = boardObject->AddComponent<itemGrid>();
    engine_.StepFrame();
  }
  explicit BoardScene(const LevelSketch& sketch, std::uint64_t seed = 1) : BoardScene(LevelText(sketch), seed) {}

  [[nodiscard]] Node* NodeAt(int i, int j) const { return board->GetNode(i, j); }
  [[nodiscard]] Item* ItemAt(int i, int j) const {
    Node* node = NodeAt(i, j);
    return node != nullptr ? node->item.get() : nullptr;
  }
  // Names of the node's (or a layer's) child objects, in creation order.
  [[nodiscard]] static std::vector<std::string> ChildNames(const engine::Component& owner) {
    std::vector<std::string> names;
    for (int c = 0; c < owner.transform()->childCount(); ++c) names.push_back(owner.transform()->GetChild(c)->name());
    return names;
  }

  engine::Engine& engine() { return engine_; }

  StageLoader* loader = nullptr;
  engine::GameObject* boardObject = nullptr;
  itemGrid* board = nullptr;
  bool loaded = false;

 private:
  engine::Engine engine_;
};

}  // namespace game::testing
