#include "game/board/BoardTemplates.h"

#include <array>
#include <functional>
#include <map>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/board/Cage.h"
#include "game/board/Node.h"
#include "game/board/Tile.h"
#include "game/board/Waffle.h"
#include "game/common/Configuration.h"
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

constexpr std::array<std::string_view, 6> kColourNames{"blue", "green", "orange", "purple", "red", "yellow"};
constexpr std::string_view kSprites = "sprites/board/";

enum class Role { Node, Tile, Border, Waffle, Piece, Lock, Mask, Box, Picture };

struct TemplateSpec {
  std::string path;
  std::string sprite;  // empty: no picture
  Role role = Role::Picture;
  int order = 0;
  float borderPosition = 0.0f;  // tiles only
};

std::string Sprite(std::string_view relative) { return std::string(kSprites) + std::string(relative) + ".svg"; }

void AddPieceSpecs(std::vector<TemplateSpec>& specs) {
  using C = Configuration;
  const std::array<std::array<std::string_view, 5>, 6> perColour{{
      {C::Item1(), C::Item1Column(), C::Item1Row(), C::Item1Bomb(), C::Item1Cross()},
      {C::Item2(), C::Item2Column(), C::Item2Row(), C::Item2Bomb(), C::Item2Cross()},
      {C::Item3(), C::Item3Column(), C::Item3Row(), C::Item3Bomb(), C::Item3Cross()},
      {C::Item4(), C::Item4Column(), C::Item4Row(), C::Item4Bomb(), C::Item4Cross()},
      {C::Item5(), C::Item5Column(), C::Item5Row(), C::Item5Bomb(), C::Item5Cross()},
      {C::Item6(), C::Item6Column(), C::Item6Row(), C::Item6Bomb(), C::Item6Cross()},
  }};
  constexpr std::array<std::string_view, 5> kSuffixes{"_box", "_column", "_row", "_bomb", "_cross"};
  for (std::size_t c = 0; c < perColour.size(); ++c) {
    for (std::size_t k = 0; k < kSuffixes.size(); ++k) {
      const std::string name = std::string(kColourNames[c]) + std::string(kSuffixes[k]);
      specs.push_back({std::string(perColour[c][k]), Sprite("items/" + name), Role::Piece, kPieceOrder});
    }
  }
  const std::array<std::string_view, 6> rockets{C::Rocket1(), C::Rocket2(), C::Rocket3(),
                                                C::Rocket4(), C::Rocket5(), C::Rocket6()};
  const std::array<std::string_view, 6> rockCandy{C::LegoBox1(), C::LegoBox2(), C::LegoBox3(),
                                                  C::LegoBox4(), C::LegoBox5(), C::LegoBox6()};
  const std::array<std::string_view, 6> mines{C::ToyMine1(), C::ToyMine2(), C::ToyMine3(),
                                              C::ToyMine4(), C::ToyMine5(), C::ToyMine6()};
  for (int n = 1; n <= 6; ++n) {
    const std::string digit = std::to_string(n);
    specs.push_back({std::string(rockets[n - 1]), Sprite("blockers/rocket_" + digit), Role::Piece, kPieceOrder});
    specs.push_back({std::string(rockCandy[n - 1]), Sprite("blockers/rock_candy_" + digit), Role::Piece, kPieceOrder});
    specs.push_back({std::string(mines[n - 1]), Sprite("blockers/toymine_" + digit), Role::Piece, kPieceOrder});
  }
  const std::array<std::string_view, 20> toys{
      C::Collectible1(),  C::Collectible2(),  C::Collectible3(),  C::Collectible4(),  C::Collectible5(),
      C::Collectible6(),  C::Collectible7(),  C::Collectible8(),  C::Collectible9(),  C::Collectible10(),
      C::Collectible11(), C::Collectible12(), C::Collectible13(), C::Collectible14(), C::Collectible15(),
      C::Collectible16(), C::Collectible17(), C::Collectible18(), C::Collectible19(), C::Collectible20()};
  for (int k = 1; k <= 20; ++k) {
    specs.push_back({std::string(toys[k - 1]), Sprite("toys/toy_" + std::to_string(k)), Role::Piece, kPieceOrder});
  }
  specs.push_back({std::string(C::ItemColorCone()), Sprite("items/colorcone"), Role::Piece, kPieceOrder});
  specs.push_back({std::string(C::Breakable()), Sprite("blockers/breakable"), Role::Piece, kPieceOrder});
}

void AddBoardSpecs(std::vector<TemplateSpec>& specs) {
  using C = Configuration;
  specs.push_back({std::string(C::NodeTemplate()), "", Role::Node, 0});
  specs.push_back({std::string(C::LightTileTemplate()), Sprite("tiles/light"), Role::Tile, kTileOrder, kTileBorderPosition});
  specs.push_back({std::string(C::DarkTileTemplate()), Sprite("tiles/dark"), Role::Tile, kTileOrder, kTileBorderPosition});
  specs.push_back({std::string(C::NoneTileTemplate()), "", Role::Tile, kTileOrder, kTileBorderPosition});
  const std::array<std::pair<std::string_view, std::string_view>, 4> sides{{{"top", C::TileBorderTop()},
                                                                           {"bottom", C::TileBorderBottom()},
                                                                           {"left", C::TileBorderLeft()},
                                                                           {"right", C::TileBorderRight()}}};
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
}

const std::vector<TemplateSpec>& Specs() {
  static const std::vector<TemplateSpec> specs = [] {
    std::vector<TemplateSpec> all;
    AddBoardSpecs(all);
    AddPieceSpecs(all);
    return all;
  }();
  return specs;
}

const std::map<std::string, const TemplateSpec*, std::less<>>& SpecsByPath() {
  static const auto byPath = [] {
    std::map<std::string, const TemplateSpec*, std::less<>> map;
    for (const TemplateSpec& recipe : Specs()) map.emplace(recipe.path, &recipe);
    return map;
  }();
  return byPath;
}

void AddRenderer(engine::GameObject& root, const TemplateSpec& recipe, bool masked) {
  if (recipe.sprite.empty()) return;
  auto* renderer = root.AddComponent<engine::SpriteRenderer>();
  renderer->sprite = recipe.sprite;
  renderer->sortingOrder = recipe.order;
  renderer->maskInteraction = masked;
}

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
      root.AddComponent<engine::BoxCollider2D>()->size = {0.9f, 0.9f};
      break;
    }
    case Role::Lock:
      AddRenderer(root, recipe, false);
      root.AddComponent<Cage>();
      break;
    case Role::Mask:
      root.AddComponent<engine::SpriteMask>()->size = {0.96f, 0.96f};
      break;
  }
}

}  // namespace

std::vector<std::string> BorderSpriteNames(std::string_view side) {
  const std::string s(side);
  const bool horizontal = side == "top" || side == "bottom";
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
  return found == byPath.end() ? std::string() : found->second->sprite;
}

void RegisterBoardTemplates() {
  for (const TemplateSpec& recipe : Specs()) {
    if (engine::Resources::HasTemplate(recipe.path)) continue;
    engine::Resources::RegisterTemplate(recipe.path, [&recipe](engine::GameObject& root) { Build(root, recipe); });
  }
}

}  // namespace game
