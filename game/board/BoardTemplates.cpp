/*
 * Builds one table that describes each board template by path, sprite, role and drawing order, and
 * turns its rows into object builders. Specs() fills the table on first use, and its rows then
 * stay in place for the rest of the program, because both the path index and the registered
 * builders refer to them. RegisterBoardTemplates hands a builder per row to the resources, and
 * Build picks the components from the row's role. TemplateSprite answers from the same table, so
 * it works without any template being registered.
 */
#include "game/board/BoardTemplates.h"

#include <array>
#include <functional>
#include <map>
#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/board/Cage.h"
#include "game/board/Node.h"
#include "game/board/Tile.h"
#include "game/board/Waffle.h"
#include "game/common/Configuration.h"
#include "game/common/PieceTemplates.h"
#include "game/pieces/Item.h"

namespace game {

namespace {

// Drawing order inside the board, back to front.
constexpr int kTileOrder = 0;
constexpr int kBorderOrder = 1;
constexpr int kWaffleOrder = 2;
constexpr int kBoxOrder = 3;
constexpr int kPieceOrder = 10;
constexpr int kLockOrder = 20;

// Indexed by colour minus one, so the order has to match the piece colours 1..6; the names are
// also parts of the sprite file names.
constexpr std::array<std::string_view, 6> kColourNames{"blue", "green", "orange", "purple", "red", "yellow"};
constexpr std::string_view kSprites = "sprites/board/";

enum class Role { Node, Tile, Border, Waffle, Piece, Lock, Mask, Box, Picture };

// One row of the table. Rows are filled by position in the push_back calls below, so a new field
// belongs at the end, with a default.
struct TemplateSpec {
  std::string path;
  std::string sprite;  // empty: no picture
  Role role = Role::Picture;
  int order = 0;
  float borderPosition = 0.0f;  // tiles only
  std::string_view sortingLayer = "Default";
};

std::string Sprite(std::string_view relative) { return std::string(kSprites) + std::string(relative) + ".svg"; }

// The picture of a piece kind, named by its class and its colour or number.
std::string PieceSprite(const PieceTemplate& piece) {
  // A lambda, so that the array is indexed just for the classes that have a colour name; there the
  // colour must be 1..6. A row breaker of colour 1 gives "blue" and so
  // sprites/board/items/blue_row.svg.
  const auto colour = [&piece] { return std::string(kColourNames[static_cast<std::size_t>(piece.color - 1)]); };
  // Here the piece's number goes into the name as it is: a rocket with color 2 becomes "rocket_2".
  const auto numbered = [&piece](std::string_view name, int number) {
    return std::string(name) + "_" + std::to_string(number);
  };
  switch (piece.pieceClass) {
    case PieceClass::ColorCone: return Sprite("items/colorcone");
    case PieceClass::Box: return Sprite("items/" + colour() + "_box");
    case PieceClass::ColumnBreaker: return Sprite("items/" + colour() + "_column");
    case PieceClass::RowBreaker: return Sprite("items/" + colour() + "_row");
    case PieceClass::Bomb: return Sprite("items/" + colour() + "_bomb");
    case PieceClass::Cross: return Sprite("items/" + colour() + "_cross");
    case PieceClass::Breakable: return Sprite("blockers/breakable");
    case PieceClass::Rocket: return Sprite("blockers/" + numbered("rocket", piece.color));
    case PieceClass::RockCandy: return Sprite("blockers/" + numbered("rock_candy", piece.color));
    case PieceClass::ToyMine: {
      // Counts layers from the distance to the one-layer kind, which relies on the mine kinds
      // having consecutive enum values: the first gives 1 and "toymine_1", the kind two values
      // later gives 3 and "toymine_3".
      const int layers = static_cast<int>(piece.kind) - static_cast<int>(ITEM_TYPE::MINE_1_LAYER) + 1;
      return Sprite("blockers/" + numbered("toymine", layers));
    }
    case PieceClass::Collectible: return Sprite("toys/" + numbered("toy", piece.color));
  }
  // Reached just for a class without a case; the empty name then makes AddRenderer leave the
  // picture out.
  return {};
}

void AddPieceSpecs(std::vector<TemplateSpec>& specs) {
  for (const PieceTemplate& piece : kPieceTemplates) {
    specs.push_back({std::string(piece.path), PieceSprite(piece), Role::Piece, kPieceOrder});
  }
}

void AddBoardSpecs(std::vector<TemplateSpec>& specs) {
  using C = Configuration;
  specs.push_back({std::string(C::NodeTemplate()), "", Role::Node, 0});
  specs.push_back({std::string(C::LightTileTemplate()), Sprite("tiles/light"), Role::Tile, kTileOrder, kTileBorderPosition});
  specs.push_back({std::string(C::DarkTileTemplate()), Sprite("tiles/dark"), Role::Tile, kTileOrder, kTileBorderPosition});
  // Has no picture but is still a Tile, with the same border offset as the light and dark ones.
  specs.push_back({std::string(C::NoneTileTemplate()), "", Role::Tile, kTileOrder, kTileBorderPosition});
  const std::array<std::pair<std::string_view, std::string_view>, 4> sides{{{"top", C::TileBorderTop()},
                                                                           {"bottom", C::TileBorderBottom()},
                                                                           {"left", C::TileBorderLeft()},
                                                                           {"right", C::TileBorderRight()}}};
  // Four sides with nine names each give 36 border templates. Folder and name are joined with
  // nothing between them, so the folder must bring its own separator.
  for (const auto& [side, folder] : sides) {
    for (const std::string& name : BorderSpriteNames(side)) {
      specs.push_back({std::string(folder) + name, Sprite("borders/" + std::string(side) + "/" + name), Role::Border,
                       kBorderOrder});
    }
  }
  specs.push_back({std::string(C::Waffle1()), Sprite("waffles/waffle_1"), Role::Waffle, kWaffleOrder});
  specs.push_back({std::string(C::Waffle2()), Sprite("waffles/waffle_2"), Role::Waffle, kWaffleOrder});
  specs.push_back({std::string(C::Waffle3()), Sprite("waffles/waffle_3"), Role::Waffle, kWaffleOrder});
  specs.push_back({std::string(C::Lock1()), Sprite("lock"), Role::Lock, kLockOrder});
  specs.push_back({std::string(C::Mask()), "", Role::Mask, 0});
  specs.push_back({std::string(C::CollectibleBox()), Sprite("toys/toy_box"), Role::Box, kBoxOrder});
  specs.push_back({std::string(C::RocketGeneric()), Sprite("generic/rocket"), Role::Picture, kPieceOrder});
  specs.push_back({std::string(C::LegoBoxGeneric()), Sprite("generic/rock_candy"), Role::Picture, kPieceOrder});
  specs.push_back({std::string(C::ColumnRowBreaker()), Sprite("generic/column_row"), Role::Picture, kPieceOrder});
  specs.push_back({std::string(C::GenericBombBreaker()), Sprite("generic/bomb"), Role::Picture, kPieceOrder});
  specs.push_back({std::string(C::GenericXBreaker()), Sprite("generic/cross"), Role::Picture, kPieceOrder});
  // The stars of the pre-win play-out fly over the board and its panels.
  specs.push_back({std::string(C::StarGold()), "sprites/ui/star_gold.svg", Role::Picture, 0, 0.0f, "On Top UI"});
}

// A function-local static, built on the first call and constant afterwards, so references to its
// rows remain valid.
const std::vector<TemplateSpec>& Specs() {
  static const std::vector<TemplateSpec> specs = [] {
    std::vector<TemplateSpec> all;
    AddBoardSpecs(all);
    AddPieceSpecs(all);
    return all;
  }();
  return specs;
}

// Index into the rows of Specs(), holding pointers instead of copies. std::less<> lets find() take
// a string_view without building a string, and emplace keeps the first row if a path occurs twice.
const std::map<std::string, const TemplateSpec*, std::less<>>& SpecsByPath() {
  static const auto byPath = [] {
    std::map<std::string, const TemplateSpec*, std::less<>> map;
    for (const TemplateSpec& recipe : Specs()) map.emplace(recipe.path, &recipe);
    return map;
  }();
  return byPath;
}

void AddRenderer(engine::GameObject& root, const TemplateSpec& recipe, bool masked) {
  // An empty sprite means no renderer at all, as for the none tile.
  if (recipe.sprite.empty()) return;
  auto* renderer = root.AddComponent<engine::SpriteRenderer>();
  renderer->sprite = recipe.sprite;
  renderer->sortingOrder = recipe.order;
  renderer->sortingLayerName = std::string(recipe.sortingLayer);
  renderer->maskInteraction = masked;
}

// Adds the components of one template to a fresh root object. Node and Mask skip AddRenderer,
// since their rows have no sprite.
void Build(engine::GameObject& root, const TemplateSpec& recipe) {
  switch (recipe.role) {
    case Role::Node:
      root.AddComponent<Node>();
      break;
    case Role::Tile: {
      AddRenderer(root, recipe, false);
      root.AddComponent<Tile>()->borderPosition = recipe.borderPosition;
      break;
    }
    case Role::Border:
    case Role::Box:
    case Role::Picture:
      AddRenderer(root, recipe, false);
      break;
    case Role::Waffle:
      AddRenderer(root, recipe, false);
      root.AddComponent<Waffle>();
      break;
    case Role::Piece: {
      // Pieces waiting above the board before they fall in are hidden outside the
      // cell masks.
      AddRenderer(root, recipe, true);
      root.AddComponent<Item>();
      // Slightly smaller than the 0.96 cell, which leaves a 0.06 gap between the colliders of
      // neighbouring resting pieces at board scale 1.
      root.AddComponent<engine::BoxCollider2D>()->size = {0.9f, 0.9f};
      break;
    }
    case Role::Lock:
      AddRenderer(root, recipe, false);
      root.AddComponent<Cage>();
      break;
    case Role::Mask:
      // Exactly one cell, so the masks of adjacent cells meet without a gap and a piece stays
      // visible while it crosses from one to the next.
      root.AddComponent<engine::SpriteMask>()->size = {0.96f, 0.96f};
      break;
  }
}

}  // namespace

std::vector<std::string> BorderSpriteNames(std::string_view side) {
  const std::string s(side);
  // Any side other than "top" and "bottom" is treated as vertical, without a check.
  const bool horizontal = side == "top" || side == "bottom";
  // Each name is side, start of the strip, end of the strip. For "top" the first is
  // "top_left_bevel_right_bevel", the fifth "top_top_top" and the last
  // "top_left_corner_right_corner". Horizontal sides run from left to right, vertical ones from
  // top to bottom.
  const std::array<std::string, 3> middles =
      horizontal ? std::array<std::string, 3>{"left_bevel_", s + "_", "left_corner_"}
                 : std::array<std::string, 3>{"top_bevel_", s + "_", "top_corner_"};
  const std::array<std::string, 3> lasts = horizontal ? std::array<std::string, 3>{"right_bevel", s, "right_corner"}
                                                      : std::array<std::string, 3>{"bottom_bevel", s, "bottom_corner"};
  std::vector<std::string> names;
  for (const std::string& middle : middles) {
    for (const std::string& last : lasts) names.push_back(s + "_" + middle + last);
  }
  return names;
}

std::string TemplateSprite(std::string_view templatePath) {
  const auto& byPath = SpecsByPath();
  const auto found = byPath.find(templatePath);
  // Unknown paths and templates without a picture both give an empty string, so a caller cannot
  // tell them apart here.
  return found == byPath.end() ? std::string() : found->second->sprite;
}

void RegisterBoardTemplates() {
  for (const TemplateSpec& recipe : Specs()) {
    if (engine::Resources::HasTemplate(recipe.path)) continue;
    // Capturing the row by reference is sound because it lives in the static table; a row from a
    // local copy of the table would be gone by the time the builder runs.
    engine::Resources::RegisterTemplate(recipe.path, [&recipe](engine::GameObject& root) { Build(root, recipe); });
  }
}

}  // namespace game
