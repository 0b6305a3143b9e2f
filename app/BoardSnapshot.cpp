/*
 * Turns the live board into one JSON document for the play command. BoardSnapshotJson writes the
 * plain counters first, then uses Grid once per layer with a small function that reads one number
 * from a cell, and last walks the nodes for exit boxes and borders. Boxes and borders are
 * recognised by the names of child objects, so renaming those objects changes the output. The
 * tutorial and the booster bar come from global instances, which may be absent. Nothing on the
 * board is changed.
 */
#include "app/BoardSnapshot.h"

#include <array>
#include <functional>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "game/board/Cage.h"
#include "game/board/Node.h"
#include "game/board/Tile.h"
#include "game/board/Waffle.h"
#include "game/board/itemGrid.h"
#include "game/boosters/Booster.h"
#include "game/boosters/BoosterKinds.h"
#include "game/pieces/Item.h"
#include "game/tutorial/Help.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

// Whatever GetNode returns goes straight to cellValue, null included, so each function passed in
// checks for null itself.
Json Grid(const game::itemGrid& board, const std::function<int(const game::Node*)>& cellValue) {
  Json rows = Json::array();
  for (int i = 0; i < board.RowCount(); ++i) {
    Json row = Json::array();
    for (int j = 0; j < board.ColumnCount(); ++j) row.push_back(cellValue(board.GetNode(i, j)));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Border pieces are the tile's children, named by their sprite; the side is the first
// word of the name.
int SideRank(std::string_view name) {
  // The position in this array is the rank and so also the output order: a name starting with
  // "left_" gives 2.
  constexpr std::array<std::string_view, 4> kSides{"top_", "bottom_", "left_", "right_"};
  for (std::size_t k = 0; k < kSides.size(); ++k) {
    // substr cuts off at the end of a short name, so such a name just compares unequal.
    if (name.substr(0, kSides[k].size()) == kSides[k]) return static_cast<int>(k);
  }
  return -1;
}

Json BordersOf(const game::Tile& tile) {
  // Each bucket starts as JSON null, becomes an array on its first push_back, and is passed over
  // by the loop below if it stays null. Children "right_a", "top_b", "top_c" come out as "top_b",
  // "top_c", "right_a": sorted by side, and in child order within a side.
  std::array<Json, 4> bySide;
  const engine::Transform* transform = tile.transform();
  for (int c = 0; c < transform->childCount(); ++c) {
    const engine::GameObject* child = transform->GetChild(c)->gameObject();
    // A destroyed child can still be listed under its parent, so it is left out here and in
    // HasExitBox.
    if (child->IsDestroyed()) continue;
    const int rank = SideRank(child->name());
    if (rank >= 0) bySide[static_cast<std::size_t>(rank)].push_back(child->name());
  }
  Json names = Json::array();
  for (Json& side : bySide) {
    for (Json& name : side) names.push_back(std::move(name));
  }
  return names;
}

bool HasExitBox(const game::Node& node) {
  const engine::Transform* transform = node.transform();
  for (int c = 0; c < transform->childCount(); ++c) {
    const engine::GameObject* child = transform->GetChild(c)->gameObject();
    if (!child->IsDestroyed() && child->name() == "Box") return true;
  }
  return false;
}

// The step reached and the overlays on screen, or null when no tutorial runs.
Json TutorialJson() {
  const game::Help* help = game::Help::instance;
  if (help == nullptr || !help->help) return nullptr;
  Json shown = Json::array();
  for (const std::string& name : help->ShownOverlayNames()) shown.push_back(name);
  return Json{{"step", help->step}, {"shown", std::move(shown)}};
}

}  // namespace

Json BoardSnapshotJson(const game::itemGrid& board, int stage, const PlayOutcome& outcome) {
  // The ordered JSON type keeps keys in the order they are first assigned, so moving an assignment
  // below changes the printed order.
  Json out;
  out["stage"] = stage;
  out["row"] = board.RowCount();
  out["column"] = board.ColumnCount();
  out["state"] = std::string(game::ToName(board.state));
  out["moveLeft"] = board.moveLeft;
  out["score"] = board.score;
  out["star"] = board.star;
  out["targetsLeft"] = Json::array({board.target1Left, board.target2Left, board.target3Left, board.target4Left});
  out["result"] = outcome.result;
  out["rejected"] = outcome.rejected;
  // "saved" appears only after a win; its absence means there was nothing to save, not that saving
  // failed.
  if (outcome.result == "won") {
    out["saved"] = !outcome.saveError.has_value();
    if (outcome.saveError) out["saveError"] = *outcome.saveError;
  }
  out["tutorial"] = TutorialJson();
  // A missing node and a missing tile both give 0, and a type whose value is 0 would look the
  // same. The grids below follow this rule too.
  out["tiles"] = Grid(board, [](const game::Node* node) {
    return node != nullptr && node->tile ? static_cast<int>(node->tile->type) : 0;
  });
  out["items"] = Grid(board, [](const game::Node* node) {
    return node != nullptr && node->item ? static_cast<int>(node->item->type) : 0;
  });
  // Read from the same item as the grid above, so an empty cell has 0 in both.
  out["next"] = Grid(board, [](const game::Node* node) {
    return node != nullptr && node->item ? static_cast<int>(node->item->next) : 0;
  });
  out["waffles"] = Grid(board, [](const game::Node* node) {
    return node != nullptr && node->waffle ? static_cast<int>(node->waffle->type) : 0;
  });
  out["locks"] = Grid(board, [](const game::Node* node) {
    return node != nullptr && node->cage ? static_cast<int>(node->cage->type) : 0;
  });
  Json boxes = Json::array();
  Json borders = Json::object();
  for (const game::Node* node : board.nodes) {
    if (node == nullptr) continue;
    if (HasExitBox(*node)) boxes.push_back(node->OrderOnBoard());
    if (node->tile) {
      Json names = BordersOf(*node->tile);
      // Cells without borders get no key at all. JSON keys are text, so board order 12 is written
      // as "12".
      if (!names.empty()) borders[std::to_string(node->OrderOnBoard())] = std::move(names);
    }
  }
  out["boxes"] = std::move(boxes);
  out["borders"] = std::move(borders);
  out["booster"] = std::string(game::ToName(board.booster));
  Json bar = Json::array();
  // Without a booster bar the array is still written, just empty.
  if (const game::Booster* shown = game::Booster::instance) {
    for (game::BOOSTER_TYPE type : shown->ShownBoosters()) {
      bar.push_back(std::string(game::FindInLevelBooster(type)->name));
    }
  }
  out["boosterBar"] = std::move(bar);
  return out;
}

}  // namespace app
