/*
 * Checks that the board's template paths, the piece table and the sprite files agree with each
 * other. The first test starts from the catalogue of paths, instantiates each board entry and
 * looks at its picture and components. The second starts from the numeric piece kinds and follows
 * each one through the table to a live piece made by a Node. Templates must be registered before
 * anything is instantiated, and each test registers them itself under its own engine.
 */
#include "game/board/BoardTemplates.h"

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/board/Cage.h"
#include "game/board/Node.h"
#include "game/board/Tile.h"
#include "game/board/Waffle.h"
#include "game/common/Configuration.h"
#include "game/common/PieceTemplates.h"
#include "game/pieces/Item.h"

namespace game {
namespace {

// substr stops at the end of the text, so a text shorter than the prefix compares unequal and
// gives false.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Every board path of the catalogue gets a template whose sprite file exists and whose
// components fit its role.
TEST(BoardTemplatesTest, EveryBoardPathOfTheCatalogueIsATemplateWithItsPictureAndRole) {
  engine::Engine engine;
  RegisterBoardTemplates();
  RegisterBoardTemplates();  // a second call adds nothing and does not throw
  int pieces = 0;
  for (const CatalogueEntry& entry : Configuration::TemplateCatalogue()) {
    const std::string_view path = entry.path;
    const bool board = StartsWith(path, "Prefabs/items/") || StartsWith(path, "Prefabs/Collectable Items/") ||
                       StartsWith(path, "Prefabs/Play/TileLayer/") || path == Configuration::NodeTemplate() ||
                       path == Configuration::Mask();
    // An entry ending in a slash is a folder, not a template. The border folders are covered by
    // name in the loop at the end of the test.
    if (!board || path.back() == '/') continue;
    SCOPED_TRACE(std::string(entry.operation) + " " + std::string(path));
    ASSERT_TRUE(engine::Resources::HasTemplate(path));
    engine::GameObject* object = engine::Resources::Instantiate(path);
    ASSERT_NE(object, nullptr);
    const std::string sprite = TemplateSprite(path);
    // A template may have no picture, in which case the sprite checks are skipped. Pieces may not,
    // as the check inside the Item branch shows.
    if (!sprite.empty()) {
      EXPECT_TRUE(std::filesystem::is_regular_file(std::string(VANTARO_SOURCE_RESOURCES) + "/" + sprite)) << sprite;
      ASSERT_NE(object->GetComponent<engine::SpriteRenderer>(), nullptr);
      EXPECT_EQ(object->GetComponent<engine::SpriteRenderer>()->sprite, sprite);
    }
    // Whatever carries an Item counts as a piece and needs a collider and a renderer that takes
    // part in masking.
    if (object->GetComponent<Item>() != nullptr) {
      ++pieces;
      EXPECT_FALSE(sprite.empty());
      EXPECT_NE(object->GetComponent<engine::BoxCollider2D>(), nullptr);
      EXPECT_TRUE(object->GetComponent<engine::SpriteRenderer>()->maskInteraction);
    }
    if (StartsWith(path, "Prefabs/Play/TileLayer/")) {
      EXPECT_NE(object->GetComponent<Tile>(), nullptr);
    }
    if (StartsWith(path, "Prefabs/Collectable Items/waffle_")) {
      EXPECT_NE(object->GetComponent<Waffle>(), nullptr);
    }
    if (path == Configuration::Lock1()) {
      EXPECT_NE(object->GetComponent<Cage>(), nullptr);
    }
    if (path == Configuration::NodeTemplate()) {
      EXPECT_NE(object->GetComponent<Node>(), nullptr);
    }
    if (path == Configuration::Mask()) {
      EXPECT_NE(object->GetComponent<engine::SpriteMask>(), nullptr);
    }
    // Removes the instance before the next path is tried, so objects do not pile up in the scene.
    engine::Destroy(object);
  }
  // The sum is 70, the same number of kinds the next test finds by walking the values. Entries are
  // counted, not distinct paths, so a piece path listed twice in the catalogue would break it.
  EXPECT_EQ(pieces, 30 + 1 + 1 + 6 + 6 + 6 + 20) << "every piece kind has its template";
  for (const std::string_view side : {"top", "bottom", "left", "right"}) {
    for (const std::string& name : BorderSpriteNames(side)) {
      // Whatever is not top, bottom or left falls through to the right folder, so another side in
      // the list above would need its own arm here.
      const std::string folder = side == "top"      ? std::string(Configuration::TileBorderTop())
                                 : side == "bottom" ? std::string(Configuration::TileBorderBottom())
                                 : side == "left"   ? std::string(Configuration::TileBorderLeft())
                                                    : std::string(Configuration::TileBorderRight());
      EXPECT_TRUE(engine::Resources::HasTemplate(folder + name)) << name;
      EXPECT_TRUE(std::filesystem::is_regular_file(std::string(VANTARO_SOURCE_RESOURCES) + "/" +
                                                   TemplateSprite(folder + name)))
          << name;
    }
  }
}

// Walks every value of the kind enumeration: each concrete piece kind resolves through
// the one table to a registered template whose piece has that kind's class and colour;
// the placeholders and values outside the enumeration resolve to nothing.
TEST(BoardTemplatesTest, EveryPieceKindResolvesThroughTheTableToARegisteredTemplate) {
  engine::Engine engine;
  RegisterBoardTemplates();
  engine::GameObject* cell = engine::GameObject::Create("Node");
  Node* node = cell->AddComponent<Node>();
  // Values in the walked range that have no piece. The walk covers -1 to 74, which is 76 values;
  // without these six, 70 remain. A new kind changes the range, this set or both.
  const std::set<int> noPiece{-1, 0, 1, 28, 41, 74};
  int concrete = 0;
  for (int value = -1; value <= 74; ++value) {
    const auto kind = static_cast<ITEM_TYPE>(value);
    SCOPED_TRACE(value);
    const PieceTemplate* entry = FindPieceTemplate(kind);
    if (noPiece.contains(value)) {
      EXPECT_EQ(entry, nullptr);
      // The node must refuse such a kind with null as well, not just the table lookup.
      EXPECT_EQ(node->InstantiateItem(kind), nullptr);
      continue;
    }
    ++concrete;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, kind);
    ASSERT_TRUE(engine::Resources::HasTemplate(entry->path)) << entry->path;
    EXPECT_FALSE(TemplateSprite(entry->path).empty()) << entry->path;
    Item* piece = node->InstantiateItem(kind);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->type, kind);
    EXPECT_EQ(piece->color, entry->color);
    // Each line compares two truth values, so a test function must say yes for its own class and
    // no for the others. The names differ between the two sides: IsCookie goes with Box,
    // IsGingerbread with Rocket and IsChocolate with ToyMine.
    EXPECT_EQ(piece->IsCookie(), entry->pieceClass == PieceClass::Box);
    EXPECT_EQ(Item::IsColumnBreaker(kind), entry->pieceClass == PieceClass::ColumnBreaker);
    EXPECT_EQ(Item::IsRowBreaker(kind), entry->pieceClass == PieceClass::RowBreaker);
    EXPECT_EQ(Item::IsBombBreaker(kind), entry->pieceClass == PieceClass::Bomb);
    EXPECT_EQ(Item::IsXBreaker(kind), entry->pieceClass == PieceClass::Cross);
    EXPECT_EQ(piece->IsGingerbread(), entry->pieceClass == PieceClass::Rocket);
    EXPECT_EQ(piece->IsChocolate(), entry->pieceClass == PieceClass::ToyMine);
    EXPECT_EQ(piece->IsRockCandy(), entry->pieceClass == PieceClass::RockCandy);
    EXPECT_EQ(piece->IsCollectible(), entry->pieceClass == PieceClass::Collectible);
    // For kinds that belong to a box colour, the way from the entry's colour to a box kind must
    // agree with the way from the kind itself.
    if (Item::GetCookie(kind) != ITEM_TYPE::NONE) {
      EXPECT_EQ(BoxKindOfColour(entry->color), Item::GetCookie(kind));
    }
    if (piece->IsCollectible()) {
      // For collectibles the colour field holds the collectible's number, so it has to lead back
      // to the same kind.
      EXPECT_EQ(CollectibleKindOfNumber(entry->color), kind);
    }
    engine::Destroy(piece->gameObject());
  }
  // Together with the lookups above, this shows that the table has no entries beyond the kinds
  // walked.
  EXPECT_EQ(concrete, static_cast<int>(kPieceTemplates.size()));
  std::set<std::string_view> paths;
  // insert reports false for a path already in the set, so two kinds sharing one template fail
  // here.
  for (const PieceTemplate& entry : kPieceTemplates) EXPECT_TRUE(paths.insert(entry.path).second) << entry.path;
  // Colours and numbers at and past the ends of their ranges.
  EXPECT_EQ(BoxKindOfColour(0), ITEM_TYPE::NONE);
  // Box colours run from 1 to 6 and collectible numbers from 1 to 20; the values just outside, 0
  // and 7 or 0 and 21, must give NONE.
  EXPECT_EQ(BoxKindOfColour(6), ITEM_TYPE::YELLOWBOX);
  EXPECT_EQ(BoxKindOfColour(7), ITEM_TYPE::NONE);
  EXPECT_EQ(CollectibleKindOfNumber(0), ITEM_TYPE::NONE);
  EXPECT_EQ(CollectibleKindOfNumber(20), ITEM_TYPE::COLLECTIBLE_20);
  EXPECT_EQ(CollectibleKindOfNumber(21), ITEM_TYPE::NONE);
}

}  // namespace
}  // namespace game
