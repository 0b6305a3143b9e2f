#include "game/board/BoardTemplates.h"

#include <filesystem>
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
#include "game/pieces/Item.h"

namespace game {
namespace {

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
    if (!board || path.back() == '/') continue;
    SCOPED_TRACE(std::string(entry.operation) + " " + std::string(path));
    ASSERT_TRUE(engine::Resources::HasTemplate(path));
    engine::GameObject* object = engine::Resources::Instantiate(path);
    ASSERT_NE(object, nullptr);
    const std::string sprite = TemplateSprite(path);
    if (!sprite.empty()) {
      EXPECT_TRUE(std::filesystem::is_regular_file(std::string(VANTARO_SOURCE_RESOURCES) + "/" + sprite)) << sprite;
      ASSERT_NE(object->GetComponent<engine::SpriteRenderer>(), nullptr);
      EXPECT_EQ(object->GetComponent<engine::SpriteRenderer>()->sprite, sprite);
    }
    if (object->GetComponent<Item>() != nullptr) {
      ++pieces;
      EXPECT_FALSE(sprite.empty());
      EXPECT_NE(object->GetComponent<engine::BoxCollider2D>(), nullptr);
      EXPECT_TRUE(object->GetComponent<engine::SpriteRenderer>()->maskInteraction);
    }
    if (StartsWith(path, "Prefabs/Play/TileLayer/")) EXPECT_NE(object->GetComponent<Tile>(), nullptr);
    if (StartsWith(path, "Prefabs/Collectable Items/waffle_")) EXPECT_NE(object->GetComponent<Waffle>(), nullptr);
    if (path == Configuration::Lock1()) EXPECT_NE(object->GetComponent<Cage>(), nullptr);
    if (path == Configuration::NodeTemplate()) EXPECT_NE(object->GetComponent<Node>(), nullptr);
    if (path == Configuration::Mask()) EXPECT_NE(object->GetComponent<engine::SpriteMask>(), nullptr);
    engine::Destroy(object);
  }
  EXPECT_EQ(pieces, 30 + 1 + 1 + 6 + 6 + 6 + 20) << "every piece kind has its template";
  for (const std::string_view side : {"top", "bottom", "left", "right"}) {
    for (const std::string& name : BorderSpriteNames(side)) {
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

}  // namespace
}  // namespace game
