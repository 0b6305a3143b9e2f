#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiGraphics.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Node.h"
#include "game/board/Tile.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/level/HeadlessLevel.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace game {
namespace {

// A board outline drawn in characters: 'L' light tile, 'D' dark tile, 'P' pass-through,
// '.' no tile. Every outline is padded with a ring of empty cells, so that every corner
// of a playable cell lies between four nodes.
struct Outline {
  const char* name;
  std::vector<std::string> rows;
};

const std::vector<Outline>& Outlines() {
  static const std::vector<Outline> outlines{
      {"single", {"L"}},
      {"row", {"LDL"}},
      {"column", {"L", "D", "L"}},
      {"l_shape", {"L..", "L..", "LLD"}},
      {"hole", {"LDL", "D.D", "LDL"}},
      {"pass_through", {"LPL", "LLL", "PLP"}},
      {"diagonal", {"L.", ".L"}},
      {"checker", {"L.L", ".D.", "L.L"}},
      {"plus", {".L.", "LDL", ".L."}},
      {"staircase", {"L...", "LL..", ".LL.", "..LL"}},
      {"ring_with_notch", {"LLLL", "L..L", "L.LL", "LL.."}},
  };
  return outlines;
}

bool Playable(char c) { return c == 'L' || c == 'D'; }

std::vector<std::string> Padded(const std::vector<std::string>& rows) {
  const std::size_t width = rows.front().size() + 2;
  std::vector<std::string> padded{std::string(width, '.')};
  for (const std::string& row : rows) padded.push_back("." + row + ".");
  padded.emplace_back(width, '.');
  return padded;
}

// A level document of the outline: every playable cell starts with a random box.
std::string LevelDocument(const std::vector<std::string>& rows) {
  const std::map<char, int> tileGid{{'L', 1}, {'D', 2}, {'P', 3}, {'.', 0}};
  nlohmann::json tiles = nlohmann::json::array();
  nlohmann::json empty = nlohmann::json::array();
  nlohmann::json items = nlohmann::json::array();
  for (const std::string& row : rows) {
    for (const char c : row) {
      tiles.push_back(tileGid.at(c));
      empty.push_back(0);
      items.push_back(Playable(c) ? 4 : 0);
    }
  }
  const nlohmann::json document = {
      {"width", rows.front().size()},
      {"height", rows.size()},
      {"tilesets",
       {{{"firstgid", 1},
         {"name", "outline"},
         {"tiles",
          {{"0", {{"image", "o/light_tile.png"}}},
           {"1", {{"image", "o/dark_tile.png"}}},
           {"2", {{"image", "o/pass_through_tile.png"}}},
           {"3", {{"image", "o/random_item.png"}}}}}}}},
      {"layers",
       {{{"name", "Tiles"}, {"data", tiles}},
        {{"name", "breakable"}, {"data", empty}},
        {{"name", "items"}, {"data", items}},
        {{"name", "Lock"}, {"data", empty}}}},
      {"properties",
       {{"moves", 30}, {"items", "1,1,1,1,0,0"}, {"items_weight", "1,1,1,1,0,0"}, {"target_1", "1,100,0"},
        {"target_2", ""}, {"target_3", ""}, {"target_4", ""}, {"score_star_1", 100}, {"score_star_2", 200},
        {"score_star_3", 300}, {"doll", 1}, {"target_lbl", ""}}}};
  return document.dump(1);
}

// The level files of this process: the tests of this file run side by side in their own
// processes and open outlines of the same names, so a shared folder would let one read a
// file another is writing.
const std::filesystem::path& LevelFolder() {
  static const testing_support::TemporaryFolder folder;
  return folder.Path();
}

std::unique_ptr<HeadlessLevel> OpenOutline(const Outline& outline, const std::vector<std::string>& rows) {
  const std::filesystem::path file = LevelFolder() / ("outline_" + std::string(outline.name) + ".json");
  std::ofstream(file) << LevelDocument(rows);
  LevelRequest request;
  request.levelFile = file;
  request.seed = 3;
  request.adjust = [](Configuration& config) { config.showHint = false; };
  auto opened = HeadlessLevel::Open(request);
  if (auto* error = std::get_if<LevelOpenError>(&opened)) {
    ADD_FAILURE() << outline.name << " did not open: " << error->message;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<HeadlessLevel>>(opened));
}

// The border pieces under a tile, by name.
std::vector<const engine::SpriteRenderer*> BorderPieces(const Tile& tile) {
  std::vector<const engine::SpriteRenderer*> pieces;
  for (const engine::SpriteRenderer* sprite : tile.gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
    if (sprite->gameObject() != tile.gameObject()) pieces.push_back(sprite);
  }
  return pieces;
}

// Every side of a playable cell that faces no playable cell gets exactly one border
// piece of that side, whose name is a template of the side's folder drawing a sprite
// file that renders.
TEST(BoardOutlineTest, EveryOpenSideGetsABorderPieceWhoseSpriteRenders) {
  engine::log::Capture quiet;
  auto device = engine::RenderDevice::CreateHeadless({64, 64});
  engine::SpriteCache sprites(*device);
  const std::map<std::string, std::string> folders{{"top", std::string(Configuration::TileBorderTop())},
                                                   {"bottom", std::string(Configuration::TileBorderBottom())},
                                                   {"left", std::string(Configuration::TileBorderLeft())},
                                                   {"right", std::string(Configuration::TileBorderRight())}};
  for (const Outline& outline : Outlines()) {
    SCOPED_TRACE(outline.name);
    const std::vector<std::string> rows = Padded(outline.rows);
    auto level = OpenOutline(outline, rows);
    ASSERT_NE(level, nullptr);
    const auto at = [&](int i, int j) {
      return i >= 0 && j >= 0 && i < static_cast<int>(rows.size()) && j < static_cast<int>(rows[0].size()) &&
             Playable(rows[i][j]);
    };
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      for (int j = 0; j < static_cast<int>(rows[0].size()); ++j) {
        const Node* node = itemGrid::instance->GetNode(i, j);
        ASSERT_NE(node, nullptr);
        std::map<std::string, int> expected;
        if (at(i, j)) {
          if (!at(i - 1, j)) ++expected["top"];
          if (!at(i + 1, j)) ++expected["bottom"];
          if (!at(i, j - 1)) ++expected["left"];
          if (!at(i, j + 1)) ++expected["right"];
        }
        std::map<std::string, int> found;
        for (const engine::SpriteRenderer* piece : BorderPieces(*node->tile)) {
          const std::string& name = piece->gameObject()->name();
          const std::string side = name.substr(0, name.find('_'));
          SCOPED_TRACE(name);
          ASSERT_TRUE(folders.contains(side));
          ++found[side];
          EXPECT_EQ(TemplateSprite(folders.at(side) + name), piece->sprite);
          ASSERT_FALSE(piece->sprite.empty());
          const int before = sprites.PlaceholderDrawCount();
          (void)sprites.TextureFor(piece->sprite, 120.0f, 12.0f);
          EXPECT_EQ(sprites.PlaceholderDrawCount(), before) << piece->sprite << " does not render";
        }
        EXPECT_EQ(found, expected) << "cell " << i << "," << j;
      }
    }
  }
}

// Drawn alone on a key colour, the borders close every outline: at each corner of a
// playable cell, each empty quarter around the corner is covered next to the corner
// (inside the band of a side it touches, or inside the rounded end of a lone corner).
// The pictures are written to the build folder to be looked at.
TEST(BoardOutlineTest, BordersCloseEveryOutlineAtEveryCorner) {
  engine::log::Capture quiet;
  constexpr engine::Rgba8 kKey{0, 255, 0, 255};
  for (const Outline& outline : Outlines()) {
    SCOPED_TRACE(outline.name);
    const std::vector<std::string> rows = Padded(outline.rows);
    auto device = engine::RenderDevice::CreateHeadless({480, 640});
    engine::SceneRenderer renderer(*device);
    engine::UiGraphics::Scope ui(&renderer.sprites(), &renderer.text());
    auto level = OpenOutline(outline, rows);
    ASSERT_NE(level, nullptr);
    level->RunFor(0.2);  // the screen fit
    const auto tileAt = [](int i, int j) { return itemGrid::instance->GetNode(i, j)->tile.get(); };
    std::vector<const engine::SpriteRenderer*> borders;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      for (int j = 0; j < static_cast<int>(rows[0].size()); ++j) {
        for (const auto* piece : BorderPieces(*tileAt(i, j))) borders.push_back(piece);
      }
    }
    for (engine::SpriteRenderer* sprite : std::vector(engine::SpriteRenderer::Active())) {
      if (std::find(borders.begin(), borders.end(), sprite) == borders.end()) sprite->SetEnabled(false);
    }
    for (engine::ScreenOverlay* overlay : std::vector(engine::ScreenOverlay::Registered())) {
      engine::ScreenOverlay::Unregister(overlay);
    }
    for (engine::Camera* camera : engine::Camera::Active()) camera->backgroundColor = {0.0f, 1.0f, 0.0f, 1.0f};
    renderer.DrawFrame();
    device->SavePng(std::filesystem::path(VANTARO_BINARY_DIR) / ("outline_" + std::string(outline.name) + ".png"));
    const engine::PixelImage image = device->ReadPixels();

    const engine::Camera& camera = *engine::Camera::main();
    const auto screen = [&](int i, int j) { return camera.WorldToScreenPoint(tileAt(i, j)->transform()->position()); };
    const float pitch = screen(0, 1).x - screen(0, 0).x;
    ASSERT_GT(pitch, 40.0f);
    // Half the band's depth: a border strip is an eighth of a cell thick.
    const float inset = pitch / 16.0f;
    for (int i = 0; i + 1 < static_cast<int>(rows.size()); ++i) {
      for (int j = 0; j + 1 < static_cast<int>(rows[0].size()); ++j) {
        // The corner shared by cells (i, j), (i, j+1), (i+1, j) and (i+1, j+1).
        const engine::Vec2 a = screen(i, j);
        const engine::Vec2 d = screen(i + 1, j + 1);
        const engine::Vec2 corner{(a.x + d.x) / 2.0f, (a.y + d.y) / 2.0f};
        bool any = false;
        for (int di = 0; di < 2; ++di) {
          for (int dj = 0; dj < 2; ++dj) any = any || Playable(rows[i + di][j + dj]);
        }
        if (!any) continue;
        for (int di = 0; di < 2; ++di) {
          for (int dj = 0; dj < 2; ++dj) {
            if (Playable(rows[i + di][j + dj])) continue;
            const int x = static_cast<int>(std::lround(corner.x + (dj == 0 ? -inset : inset)));
            const int y = static_cast<int>(std::lround(corner.y + (di == 0 ? -inset : inset)));
            EXPECT_NE(image.At(x, y), kKey) << "gap in the empty cell " << i + di << "," << j + dj
                                            << " at the corner after cell " << i << "," << j;
          }
        }
      }
    }
    level.reset();
  }
}

}  // namespace
}  // namespace game
