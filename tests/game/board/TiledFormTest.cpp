// Both forms of the editor's JSON export read into the same level. The fixtures under
// levels/tiled/ are the shipped levels (older/) rewritten by tools/tiled_form.py in the form
// today's Tiled saves, with the tile set inside (embedded/) and in a .tsj file (external/).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Cage.h"
#include "game/board/LevelFileReader.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/Tile.h"
#include "game/board/Waffle.h"
#include "game/board/itemGrid.h"
#include "game/pieces/Item.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace game {
namespace {

using nlohmann::json;

std::string TiledFixture(const std::string& name) { return std::string(VANTARO_TEST_FIXTURES) + "/levels/tiled/" + name; }

struct ReadLevel {
  LevelData level;
  TileNames names;
};

// Reads through a StageLoader on the stack, with no scene object behind it. The message after the
// expectation is evaluated only when loading fails, which is when there is an error to
// dereference. After a failure the function still returns what the loader holds.
ReadLevel ReadFile(const std::string& path) {
  StageLoader loader;
  EXPECT_TRUE(loader.LoadLevelFile(path)) << loader.LastLoadError()->Message();
  // The cast copies just the LevelData part of the loader; the tile names live outside that part
  // and are copied on their own. Both copies outlive the loader.
  return {static_cast<const LevelData&>(loader), loader.names};
}

TEST(TiledFormTest, ShippedLevelsReadTheSameInBothForms) {
  for (int stage = 1; stage <= 5; ++stage) {
    SCOPED_TRACE("level " + std::to_string(stage));
    const std::string file = std::to_string(stage) + ".json";
    const ReadLevel older = ReadFile(TiledFixture("older/" + file));
    // Equality alone would also hold for two reads that both lost their tile layer, so the older
    // read must first hold one tile per cell.
    ASSERT_EQ(older.level.tileLayerData.size(), static_cast<std::size_t>(older.level.row * older.level.column));
    for (const char* form : {"embedded/", "external/"}) {
      SCOPED_TRACE(form);
      const ReadLevel newer = ReadFile(TiledFixture(form + file));
      EXPECT_TRUE(newer.level == older.level);
      EXPECT_EQ(newer.names, older.names);
    }
  }
}

// Every cell of a built board: its tile, waffle, piece (kind and colour) and cage.
std::string BuiltBoard(const std::string& path) {
  // The engine lives for this call only, so two boards do not share a scene. The steps depend on
  // their order: templates and the seed come before anything is built, the loader holds the level
  // before the grid is added, and one frame runs before the cells are read. The fixed seed keeps
  // random pieces alike in both forms.
  engine::Engine engine;
  RegisterBoardTemplates();
  engine::Random::Seed(11);
  auto* loader = engine::GameObject::Create("StageLoader")->AddComponent<StageLoader>();
  EXPECT_TRUE(loader->LoadLevelFile(path));
  auto* board = engine::GameObject::Create("Board")->AddComponent<itemGrid>();
  engine.StepFrame();
  std::ostringstream cells;
  for (int i = 0; i < loader->row; ++i) {
    for (int j = 0; j < loader->column; ++j) {
      const Node* node = board->GetNode(i, j);
      cells << '(' << i << ',' << j << ')';
      if (node == nullptr) {
        cells << " no node\n";
        continue;
      }
      // Kinds are written as their enum numbers and an absent part as -1, so a cell without a
      // piece reads "item -1/-1" and still differs from a cell that has no node.
      cells << " tile " << (node->tile ? static_cast<int>(node->tile->type) : -1);
      cells << " waffle " << (node->waffle ? static_cast<int>(node->waffle->type) : -1);
      cells << " item " << (node->item ? static_cast<int>(node->item->type) : -1) << '/'
            << (node->item ? node->item->color : -1);
      cells << " cage " << (node->cage ? static_cast<int>(node->cage->type) : -1) << '\n';
    }
  }
  return cells.str();
}

TEST(TiledFormTest, ShippedLevelsBuildTheSameBoardInBothForms) {
  for (int stage = 1; stage <= 5; ++stage) {
    SCOPED_TRACE("level " + std::to_string(stage));
    const std::string file = std::to_string(stage) + ".json";
    const std::string older = BuiltBoard(TiledFixture("older/" + file));
    // Two boards without pieces would compare equal too, so the older one must show a piece of
    // kind 3 and colour 1, in the kind/colour form that BuiltBoard writes.
    EXPECT_NE(older.find("item 3/1"), std::string::npos) << "the board holds blue boxes:\n" << older;
    EXPECT_EQ(BuiltBoard(TiledFixture("external/" + file)), older);
  }
}

// A small level of the newer form; `tileset` is its first tile set entry.
json NewerLevel(const json& tileset) {
  const auto property = [](const char* name, const char* type, json value) {
    return json{{"name", name}, {"type", type}, {"value", std::move(value)}};
  };
  // A level of two cells in one row. With a tile set that starts at global id 1, the data value 2
  // means tile id 2 - 1 = 1, and 0 means no tile. The order of the properties matters to the tests
  // below: they replace moves at index 0 and items at index 1, and the twelve entries here give an
  // appended one index 12.
  return json{{"width", 2},
              {"height", 1},
              {"tilesets", json::array({tileset})},
              {"layers", json::array({{{"name", "Tiles"}, {"data", {1, 1}}}, {{"name", "items"}, {"data", {2, 0}}}})},
              {"properties", json::array({property("moves", "int", 12), property("items", "string", "1,1,0,0,0,0"),
                                          property("items_weight", "string", "2,3,0,0,0,0"),
                                          property("target_1", "string", "2,5,1"), property("target_2", "string", ""),
                                          property("target_3", "string", ""), property("target_4", "string", ""),
                                          property("score_star_1", "int", 10), property("score_star_2", "int", 20),
                                          property("score_star_3", "string", "30"), property("doll", "int", 0),
                                          property("target_lbl", "string", "Blue")})}};
}

// Names come from the image path without its folder and extension, so art/bluebox.png gives
// bluebox. The ids count within the set: with a first global id of 1, these two tiles are 1 and 2
// in the layer data.
const json kTiles = json::array({{{"id", 0}, {"image", "art/light_tile.png"}}, {{"id", 1}, {"image", "art/bluebox.png"}}});

json ExternalEntry(const char* source) { return {{"firstgid", 1}, {"source", source}}; }

TEST(TiledFormTest, ExternalTileSetIsReadBesideTheLevelFile) {
  testing_support::TemporaryFolder folder;
  std::filesystem::create_directories(folder / "sets");
  std::ofstream(folder / "sets/toys.tsj") << json{{"name", "toys"}, {"tiles", kTiles}}.dump();
  // The roundabout source must come down to sets/toys.tsj under the level's folder. Each stream is
  // a temporary that closes at the end of its statement, so both files are complete before the
  // loader opens them.
  std::ofstream(folder / "level.json") << NewerLevel(ExternalEntry("./sets/../sets/toys.tsj")).dump();

  StageLoader loader;
  ASSERT_TRUE(loader.LoadLevelFile(folder / "level.json")) << loader.LastLoadError()->Message();
  EXPECT_EQ(loader.tileLayerData, (std::vector{TILE_TYPE::LIGHT_TILE, TILE_TYPE::LIGHT_TILE}));
  EXPECT_EQ(loader.itemLayerData, (std::vector{ITEM_TYPE::BlueBox, ITEM_TYPE::NONE}));
  EXPECT_EQ(loader.moves, 12);
  EXPECT_EQ(loader.score_Star_3, 30);
  // Two of the six weights remain; the four that are gone have 0 in both items and items_weight.
  EXPECT_EQ(loader.itemWeight, (std::vector{2, 3}));
  // The keys are ids inside the tile set, as text, and not global ids: the blue box is 1 here but
  // 2 in the layer.
  EXPECT_EQ(loader.names.at("1"), "bluebox");
}

TEST(TiledFormTest, TileSetPathsStayInTheLevelsFolder) {
  struct Case {
    const char* source;
    const char* path;  // as the source is asked for it; empty when refused
    const char* reason;
  };
  // Parent steps are accepted while the path stays inside: sets/../toys.tsj comes to toys.tsj, but
  // sets/../../toys.tsj goes up once more than it went down. Backslashes count as separators and a
  // drive letter makes a path absolute, so the verdict does not hang on the platform's own path
  // rules.
  const Case cases[] = {
      {"toys.tsj", "toys.tsj", ""},
      {"sets//./toys.json", "sets/toys.json", ""},
      {"sets/../toys.tsj", "toys.tsj", ""},
      {"../toys.tsj", "", "climbs out of the level's folder"},
      {"sets/../../toys.tsj", "", "climbs out of the level's folder"},
      {"sets\\..\\..\\toys.tsj", "", "climbs out of the level's folder"},
      {"/etc/toys.tsj", "", "is an absolute path"},
      {"\\\\server\\toys.tsj", "", "is an absolute path"},
      {"C:/levels/toys.tsj", "", "is an absolute path"},
      {"", "", "is empty"},
      {"sets/..", "", "names no file"},
      {"toys.tsx", "", "is an XML tile set"},
      {"toys.png", "", "is not a JSON tile set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const auto checked = LevelFileReader::CheckTileSetPath(c.source);
    EXPECT_EQ(checked.path, c.path);
    // An accepted path needs an exact check here, because searching for an empty reason succeeds
    // in any text and would let a real problem through.
    if (*c.reason == '\0') {
      EXPECT_EQ(checked.problem, "");
    } else {
      EXPECT_NE(checked.problem.find(c.reason), std::string::npos) << checked.problem;
    }
  }
}

// The first error of reading `level`, with `tileSets` serving the named files.
LevelReadError ReadError(const json& level, const std::map<std::string, std::string>& tileSets = {}) {
  LevelData data;
  TileNames names;
  // Tile sets come from the map and not from disk, so a case can serve broken or older text under
  // a plain name. The reason given for an absent file is passed on: the missing tile set case
  // expects it at the end of the reader's message.
  const TileSetSource source = [&tileSets](const std::string& path) {
    const auto found = tileSets.find(path);
    if (found == tileSets.end()) return TileSetText{std::nullopt, "the file does not exist"};
    return TileSetText{found->second, ""};
  };
  const auto error = LevelFileReader::Read(level.dump(), "level.json", data, names, source);
  EXPECT_TRUE(error) << "read without an error";
  // A read that succeeds has already failed the expectation above; the blank error lets the other
  // cases run on instead of dereferencing an empty optional.
  return error.value_or(LevelReadError{});
}

TEST(TiledFormTest, RefusalsNameTheFileTheKeyAndTheReason) {
  json mixedTiles = NewerLevel({{"firstgid", 1}, {"tiles", {{"0", {{"image", "a/light_tile.png"}}}, {"1", {{"image", "a/bluebox.png"}}}}}});
  json withPropertyTypes = NewerLevel({{"firstgid", 1}, {"tiles", kTiles}});
  withPropertyTypes["propertytypes"] = json::object();
  json olderTilesInTsj = NewerLevel(ExternalEntry("toys.tsj"));
  json boolMoves = NewerLevel({{"firstgid", 1}, {"tiles", kTiles}});
  boolMoves["properties"][0] = {{"name", "moves"}, {"type", "bool"}, {"value", true}};
  json intTypedText = NewerLevel({{"firstgid", 1}, {"tiles", kTiles}});
  intTypedText["properties"][0] = {{"name", "moves"}, {"type", "int"}, {"value", "12"}};
  json stringTypedNumber = NewerLevel({{"firstgid", 1}, {"tiles", kTiles}});
  stringTypedNumber["properties"][1] = {{"name", "items"}, {"type", "string"}, {"value", 1}};
  json twice = NewerLevel({{"firstgid", 1}, {"tiles", kTiles}});
  twice["properties"].push_back({{"name", "moves"}, {"type", "int"}, {"value", 9}});
  json base64 = NewerLevel({{"firstgid", 1}, {"tiles", kTiles}});
  base64["layers"][0] = {{"name", "Tiles"}, {"encoding", "base64"}, {"data", "AQAAAAEAAAA="}};
  json secondId = NewerLevel({{"firstgid", 1}, {"tiles", {kTiles[0], kTiles[0]}}});
  // The set served for this case is also in the older form, yet the expected error is the first
  // id, so that check has to come before the one on the tiles.
  json offsetIds = NewerLevel({{"firstgid", 5}, {"source", "toys.tsj"}});

  const std::map<std::string, std::string> olderTsj = {{"toys.tsj", json{{"tiles", json::object()}}.dump()}};
  const std::map<std::string, std::string> brokenTsj = {{"toys.tsj", "{\"tiles\": [,]}"}};
  struct Case {
    const char* name;
    json level;
    std::map<std::string, std::string> tileSets;
    const char* file;
    const char* key;
    const char* reason;
  };
  // An error inside an external set names both files, and its key is relative to the set. A set
  // that cannot be reached is reported at the level's own source entry, as there is no text to
  // point into.
  const Case cases[] = {
      {"source climbs out", NewerLevel(ExternalEntry("../toys.tsj")), {}, "level.json", "tilesets[0].source",
       "\"../toys.tsj\" climbs out of the level's folder"},
      {"absolute source", NewerLevel(ExternalEntry("/tmp/toys.tsj")), {}, "level.json", "tilesets[0].source",
       "\"/tmp/toys.tsj\" is an absolute path"},
      {"missing tile set", NewerLevel(ExternalEntry("toys.tsj")), {}, "level.json", "tilesets[0].source",
       "tile set \"toys.tsj\" could not be read: the file does not exist"},
      {"tile set not JSON", NewerLevel(ExternalEntry("toys.tsj")), brokenTsj, "level.json (tile set toys.tsj)",
       "(document)", "not valid JSON"},
      {"first id not 1", offsetIds, olderTsj, "level.json", "tilesets[0].firstgid",
       "the tile set must start at global id 1, not 5"},
      {"older tiles, newer properties", mixedTiles, {}, "level.json", "properties",
       "is an array of name/type/value objects (the newer form) but tilesets[0].tiles is an object keyed by tile id "
       "(the older form); a level file is written in one form"},
      {"newer properties with propertytypes", withPropertyTypes, {}, "level.json", "propertytypes",
       "is present (the older form) but tilesets[0].tiles is an array of tiles (the newer form)"},
      {"older tiles in a .tsj", olderTilesInTsj, olderTsj, "level.json (tile set toys.tsj)",
       "tiles", "is an object keyed by tile id (the older form) but tilesets[0].source names an external tile set"},
      {"bool setting", boolMoves, {}, "level.json", "properties[0] (\"moves\").type",
       "\"bool\" is not a type of level setting; use \"int\" or \"string\""},
      {"int setting holding text", intTypedText, {}, "level.json", "properties[0] (\"moves\").value",
       "\"12\" is not an integer, as its type \"int\" asks"},
      {"string setting holding a number", stringTypedNumber, {}, "level.json", "properties[1] (\"items\").value",
       "1 is not a string, as its type \"string\" asks"},
      {"setting twice", twice, {}, "level.json", "properties[12] (\"moves\")", "a second property named \"moves\""},
      {"base64 layer", base64, {}, "level.json", "layers[0].encoding", "\"base64\" layer data is not read"},
      {"tile id twice", secondId, {}, "level.json", "tilesets[0].tiles[1].id", "a second tile with id 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LevelReadError error = ReadError(c.level, c.tileSets);
    EXPECT_EQ(error.file, c.file);
    EXPECT_EQ(error.key, c.key);
    // rfind from position 0 matches at the start only, so a reason may go on after the expected
    // words, such as "not valid JSON". File and key must match in full.
    EXPECT_EQ(error.reason.rfind(c.reason, 0), 0u) << error.Message();
  }
}

TEST(TiledFormTest, UnknownSettingsMayBeOfAnyType) {
  json level = NewerLevel({{"firstgid", 1}, {"tiles", kTiles}});
  // A bool is refused for moves in the test above. It passes here because the name is not a known
  // setting, and the known ones must still be read around it.
  level["properties"].push_back({{"name", "designer_note"}, {"type", "bool"}, {"value", true}});
  LevelData data;
  TileNames names;
  const auto error = LevelFileReader::Read(level.dump(), "level.json", data, names);
  EXPECT_FALSE(error) << error->Message();
  EXPECT_EQ(data.moves, 12);
}

TEST(TiledFormTest, ExternalTileSetNeedsAFolderAndStaysInIt) {
  StageLoader fromText;
  // Level text has no folder to look in, so the external set is refused even though its path is
  // well formed. The second argument is the label that appears in the message.
  EXPECT_FALSE(fromText.LoadLevelText(NewerLevel(ExternalEntry("toys.tsj")).dump(), "Levels/7"));
  ASSERT_TRUE(fromText.LastLoadError());
  EXPECT_EQ(fromText.LastLoadError()->Message(),
            "Invalid level file Levels/7: tilesets[0].source: \"toys.tsj\": an external tile set is read only beside "
            "a level file on disk");

  // A link in the level's folder that points out of it is not followed.
  testing_support::TemporaryFolder outside;
  testing_support::TemporaryFolder folder;
  // The set outside is in the newer form and its name in the level is a plain one, so neither the
  // content nor the text of the path explains the refusal. It has to come from where the link
  // leads on disk.
  std::ofstream(outside / "toys.tsj") << json{{"tiles", kTiles}}.dump();
  ASSERT_EQ(::symlink((outside / "toys.tsj").c_str(), (folder / "toys.tsj").c_str()), 0);
  std::ofstream(folder / "level.json") << NewerLevel(ExternalEntry("toys.tsj")).dump();
  StageLoader fromFile;
  EXPECT_FALSE(fromFile.LoadLevelFile(folder / "level.json"));
  ASSERT_TRUE(fromFile.LastLoadError());
  EXPECT_EQ(fromFile.LastLoadError()->reason, "tile set \"toys.tsj\" could not be read: it leads out of the level's folder");
}

}  // namespace
}  // namespace game
