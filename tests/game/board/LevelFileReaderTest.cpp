/*
 * Checks how level file text becomes LevelData: field mapping, tile names, number parsing, limits
 * and errors, and then how LevelData clears itself and draws random pieces. Read fills a LevelData
 * and a TileNames map supplied by the caller and returns an error, if there is one, that names the
 * file and the key where reading stopped. Fields are filled in as reading goes on, so a failed
 * read leaves a mix of new, cleared and old values. Most error cases start from the valid
 * mapping.json and change a small part of it, so the reported key can be tied to that change.
 */
#include "game/board/LevelFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Random.h"

namespace game {
namespace {

using nlohmann::json;

// Reads in binary mode so the bytes arrive unchanged. A fixture that cannot be opened gives empty
// text, which Read reports under the key "(document)".
std::string FixtureText(const std::string& name) {
  std::ifstream file(std::string(VANTARO_TEST_FIXTURES) + "/levels/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(LevelFileReaderTest, MapsEveryFieldOfTheFile) {
  LevelData level;
  TileNames names;
  const auto error = LevelFileReader::Read(FixtureText("mapping.json"), "mapping.json", level, names);
  ASSERT_FALSE(error) << error->Message();

  EXPECT_EQ(level.column, 3);
  EXPECT_EQ(level.row, 2);
  EXPECT_EQ(level.moves, 17);
  // Each layer holds column * row entries, here 3 * 2 = 6, and an entry without a tile becomes
  // NONE, just as the none tile does.
  EXPECT_EQ(level.tileLayerData, (std::vector{TILE_TYPE::LIGHT_TILE, TILE_TYPE::DARD_TILE, TILE_TYPE::PASS_THROUGH,
                                              TILE_TYPE::NONE, TILE_TYPE::NONE, TILE_TYPE::NONE}));
  EXPECT_EQ(level.breakableLayerData, (std::vector{WAFFLE_TYPE::NONE, WAFFLE_TYPE::WAFFLE_2, WAFFLE_TYPE::NONE,
                                                   WAFFLE_TYPE::NONE, WAFFLE_TYPE::NONE, WAFFLE_TYPE::NONE}));
  EXPECT_EQ(level.itemLayerData, (std::vector{ITEM_TYPE::BlueBox, ITEM_TYPE::YELLOWBOX_Cross, ITEM_TYPE::NONE,
                                              ITEM_TYPE::MINE_6_LAYER, ITEM_TYPE::COLLECTIBLE_20,
                                              ITEM_TYPE::ITEM_RAMDOM}));
  EXPECT_EQ(level.lockLayerData, (std::vector{LOCK_TYPE::NONE, LOCK_TYPE::NONE, LOCK_TYPE::NONE, LOCK_TYPE::NONE,
                                              LOCK_TYPE::LOCK_1, LOCK_TYPE::NONE}));

  // The three lists are matched by index: entry 0 is the blue box, colour 1, with weight 5, and
  // entry 1 is the orange box, colour 3, with weight 1. Colour 2 is not used by this level and
  // leaves no gap.
  EXPECT_EQ(level.usingItems, (std::vector{ITEM_TYPE::BlueBox, ITEM_TYPE::ORANGEBOX}));
  EXPECT_EQ(level.usingColors, (std::vector{1, 3}));
  EXPECT_EQ(level.itemWeight, (std::vector{5, 1}));
  // A file that asks for no rockets is valid and leaves empty lists and a maximum of 0.
  EXPECT_TRUE(level.rocketToys.empty());
  EXPECT_TRUE(level.rocketToysMarkers.empty());
  EXPECT_EQ(level.maxRockettoys, 0);

  // "2,30,4" is 30 purple boxes; "14,30" an unknown type with its amount; "" nothing; with
  // four parts the colour is not read.
  EXPECT_EQ(level.target1Type, TARGET_TYPE::ITEM);
  EXPECT_EQ(level.target1Amount, 30);
  EXPECT_EQ(level.target1Color, 4);
  EXPECT_EQ(level.target2Type, TARGET_TYPE::NONE);
  EXPECT_EQ(level.target2Amount, 30);
  EXPECT_EQ(level.target3Type, TARGET_TYPE::NONE);
  EXPECT_EQ(level.target3Amount, 0);
  EXPECT_EQ(level.target4Type, TARGET_TYPE::COLLECTIBLE);
  EXPECT_EQ(level.target4Amount, 2);
  EXPECT_EQ(level.target4Color, 0);

  EXPECT_EQ(level.score_Star_1, 100);
  EXPECT_EQ(level.score_Star_2, 200);
  EXPECT_EQ(level.score_Star_3, 300);
  EXPECT_EQ(level.doll, 3);
  EXPECT_EQ(level.targetlbl, "Collect purple boxes");
  EXPECT_EQ(level.collectibleCollectColumnMarkers, (std::vector{1, 2}));
  EXPECT_EQ(level.collectibleCollectNodeMarkers, (std::vector{4}));
  EXPECT_EQ(level.collectibleGenerateMarkers, (std::vector{0, 2}));
  EXPECT_EQ(level.collectibleMaxOnBoard, 0);
  EXPECT_EQ(level.marshmallowMoreThanTarget, 2);

  // Only the first tile set is read, and a tile without an image adds no name.
  EXPECT_EQ(names.size(), 12u);
  EXPECT_EQ(names.at("11"), "mystery");
  EXPECT_FALSE(names.contains("12"));
}

TEST(LevelFileReaderTest, ReadsRocketsAndIgnoresColoursBeyondTheSixth) {
  LevelData level;
  TileNames names;
  const auto error = LevelFileReader::Read(FixtureText("rockets.json"), "rockets.json", level, names);
  ASSERT_FALSE(error) << error->Message();
  EXPECT_EQ(level.usingItems, (std::vector{ITEM_TYPE::YELLOWBOX}));
  EXPECT_EQ(level.usingColors, (std::vector{6}));
  // There are two weights here but only one item and colour, so itemWeight can be longer than
  // usingItems; do not take its length as the number of colours.
  EXPECT_EQ(level.itemWeight, (std::vector{4, 8}));
  // Rockets pair up with their own weights by index: ROCKET_1 has 2 and ROCKET_3 has 6.
  EXPECT_EQ(level.rocketToys, (std::vector{ITEM_TYPE::ROCKET_1, ITEM_TYPE::ROCKET_3}));
  EXPECT_EQ(level.rockettoysWeight, (std::vector{2, 6}));
  EXPECT_EQ(level.maxRockettoys, 3);
  EXPECT_EQ(level.rocketToysMarkers, (std::vector{0, 1}));
  EXPECT_EQ(level.target1Type, TARGET_TYPE::ROCKET);
  EXPECT_EQ(level.target1Amount, 5);
}

TEST(LevelFileReaderTest, TileNamesAccumulateAndKeepTheirFirstName) {
  LevelData level;
  // The same map is handed to both reads, which is what makes the names accumulate.
  TileNames names;
  ASSERT_FALSE(LevelFileReader::Read(FixtureText("mapping.json"), "mapping.json", level, names));
  ASSERT_FALSE(LevelFileReader::Read(FixtureText("rockets.json"), "rockets.json", level, names));
  // rockets.json names tile 0 dark_tile, but mapping.json named it light_tile first.
  EXPECT_EQ(names.at("0"), "light_tile");
  EXPECT_EQ(names.at("20"), "light_tile");
  // Tile kinds are found through the shared map, so the name kept from the first file also decides
  // how the second file's cells are read: both come out light.
  EXPECT_EQ(level.tileLayerData, (std::vector{TILE_TYPE::LIGHT_TILE, TILE_TYPE::LIGHT_TILE}));
  EXPECT_EQ(names.at("6"), "bluebox");

  // With an empty map the same file gives its own names, and its first cell is dark. The result of
  // a read therefore depends on what the caller's map already holds.
  TileNames fresh;
  ASSERT_FALSE(LevelFileReader::Read(FixtureText("rockets.json"), "rockets.json", level, fresh));
  EXPECT_EQ(level.tileLayerData, (std::vector{TILE_TYPE::DARD_TILE, TILE_TYPE::LIGHT_TILE}));
}

TEST(LevelFileReaderTest, TileNameIsTheFileNameBeforeItsFirstDot) {
  // The directory is removed before the first dot is looked for. In "../a.b/c/light_tile.png.bak"
  // the dots in the path do not count, and "light_tile.png.bak" is cut to "light_tile". A path
  // that ends in a slash has an empty name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"images/bluebox.png", "bluebox"},
      {"bluebox.png", "bluebox"},
      {"../a.b/c/light_tile.png.bak", "light_tile"},
      {"images/noextension", "noextension"},
      {"images/", ""},
      {"", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(LevelFileReader::TileNameFromImage(path), name) << path;
}

TEST(LevelFileReaderTest, KindsByTileName) {
  EXPECT_EQ(LevelFileReader::TileTypeFromName("none_tile"), TILE_TYPE::NONE);
  // Names are matched with their case, so a capital letter makes this an unknown name, which gives
  // NONE rather than an error.
  EXPECT_EQ(LevelFileReader::TileTypeFromName("Light_tile"), TILE_TYPE::NONE);
  EXPECT_EQ(LevelFileReader::WaffleTypeFromName("waffle_3"), WAFFLE_TYPE::WAFFLE_3);
  EXPECT_EQ(LevelFileReader::WaffleTypeFromName("waffle_4"), WAFFLE_TYPE::NONE);
  EXPECT_EQ(LevelFileReader::LockTypeFromName("lock"), LOCK_TYPE::NONE);

  // The numbered kinds follow the colour numbers used in the level file: green is 2, so
  // green_lego_box is ROCK_CANDY_2; red is 5 and yellow is 6. The generic names stand for the
  // random kinds. Numbers past the last kind, such as toymine_7 and collectible_21, give NONE.
  const std::vector<std::pair<std::string, ITEM_TYPE>> items = {
      {"colorcone", ITEM_TYPE::ITEM_COLORCONE},          {"breakable", ITEM_TYPE::BREAKABLE},
      {"generic_CollectableToy", ITEM_TYPE::ROCKET_RANDOM}, {"generic_lego_box", ITEM_TYPE::ROCK_CANDY_RANDOM},
      {"toymine_1", ITEM_TYPE::MINE_1_LAYER},            {"collectible_1", ITEM_TYPE::COLLECTIBLE_1},
      {"greenbox", ITEM_TYPE::GreenBox},                 {"orange_column", ITEM_TYPE::ORANGEBOX_COLUMN},
      {"purple_row", ITEM_TYPE::PURPLEBOX_ROW},          {"red_bomb", ITEM_TYPE::REDBOX_BOMB},
      {"blue_cross", ITEM_TYPE::BlueBox_Cross},          {"yellow_CollectableToy", ITEM_TYPE::ROCKET_6},
      {"green_lego_box", ITEM_TYPE::ROCK_CANDY_2},       {"red_lego_box", ITEM_TYPE::ROCK_CANDY_5},
      {"toymine_7", ITEM_TYPE::NONE},                    {"collectible_21", ITEM_TYPE::NONE},
      {"BlueBox", ITEM_TYPE::NONE},
  };
  for (const auto& [name, kind] : items) EXPECT_EQ(LevelFileReader::ItemTypeFromName(name), kind) << name;

  EXPECT_EQ(LevelFileReader::DataToTargetType(0), TARGET_TYPE::NONE);
  EXPECT_EQ(LevelFileReader::DataToTargetType(1), TARGET_TYPE::SCORE);
  // 13 is the last number with a target type; 14 and negative numbers fall back to NONE.
  EXPECT_EQ(LevelFileReader::DataToTargetType(13), TARGET_TYPE::ROCK_CANDY);
  EXPECT_EQ(LevelFileReader::DataToTargetType(14), TARGET_TYPE::NONE);
  EXPECT_EQ(LevelFileReader::DataToTargetType(-2), TARGET_TYPE::NONE);
}

TEST(LevelFileReaderTest, IntegersAreDecimal32BitText) {
  // Spaces around the number and a leading plus are accepted, but the rest of the text must be
  // digits, so "1 2", "1.0" and "0x10" have no value. 2147483647 still fits in 32 bits and
  // 2147483648 does not; it gives nullopt instead of wrapping round.
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"0", 0},           {"42", 42},          {" 7 ", 7},          {"+5", 5},
      {"-12", -12},       {"2147483647", 2147483647}, {"-2147483648", -2147483648}, {"2147483648", std::nullopt},
      {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt}, {"1.0", std::nullopt},
      {"0x10", std::nullopt}, {"1 2", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(LevelFileReader::ParseInteger(text), value) << '"' << text << '"';
}

// One way to spoil a valid level: change edits the parsed document in place, key is the exact path
// the error must carry, and what labels the case when a check fails.
struct InvalidCase {
  const char* what;
  std::function<void(json&)> change;
  const char* key;
};

TEST(LevelFileReaderTest, InvalidFilesStopAtTheFailingKey) {
  // Paths in the errors count from zero, for arrays and for the parts of comma-separated text
  // alike: "2,3x,4" fails at its second part, so the key is properties.target_2[1]. Tile ids are
  // object keys and appear in quotes. In "0,9,-1" the 9 belongs to colour 2, which this level does
  // not use, so no usable weight is above zero and the error names the items, not a weight.
  const std::vector<InvalidCase> cases = {
      {"missing width", [](json& j) { j.erase("width"); }, "width"},
      {"width as a fraction", [](json& j) { j["width"] = 3.5; }, "width"},
      {"height zero", [](json& j) { j["height"] = "0"; }, "height"},
      {"no tile set", [](json& j) { j["tilesets"] = json::array(); }, "tilesets"},
      {"image not a string", [](json& j) { j["tilesets"][0]["tiles"]["3"]["image"] = 4; }, "tilesets[0].tiles.\"3\".image"},
      {"layer entry not an integer", [](json& j) { j["layers"][1]["data"][2] = "x"; }, "layers[1].data[2]"},
      {"layer entry is a flag", [](json& j) { j["layers"][3]["data"][0] = true; }, "layers[3].data[0]"},
      {"undefined tile id", [](json& j) { j["layers"][4]["data"][1] = 500; }, "layers[4].data[1]"},
      {"short layer", [](json& j) { j["layers"][2]["data"].erase(0); }, "layers[2].data"},
      {"second Tiles layer", [](json& j) { j["layers"].push_back(j["layers"][1]); }, "layers[5]"},
      {"no properties", [](json& j) { j.erase("properties"); }, "properties"},
      {"missing items", [](json& j) { j["properties"].erase("items"); }, "properties.items"},
      {"items as a number", [](json& j) { j["properties"]["items"] = 1; }, "properties.items"},
      {"no weight for a colour", [](json& j) { j["properties"]["items_weight"] = "5"; }, "properties.items_weight[2]"},
      {"weight not an integer", [](json& j) { j["properties"]["items_weight"] = "5,0,x"; }, "properties.items_weight[2]"},
      {"no colour can be drawn", [](json& j) { j["properties"]["items_weight"] = "0,9,-1"; }, "properties.items"},
      {"rocket weight not an integer", [](json& j) {
         // mapping.json has no rockets of its own, so one is switched on here to give the bad
         // weight a rocket to belong to.
         j["properties"]["rocket"] = "1";
         j["properties"]["rocket_weight"] = "a";
       }, "properties.rocket_weight[0]"},
      {"rocket_max not an integer", [](json& j) { j["properties"]["rocket_max"] = "many"; }, "properties.rocket_max"},
      {"rocket marker not an integer", [](json& j) { j["properties"]["rocket_maker"] = "1,b"; }, "properties.rocket_maker[1]"},
      {"missing moves", [](json& j) { j["properties"].erase("moves"); }, "properties.moves"},
      {"moves as a fraction", [](json& j) { j["properties"]["moves"] = 17.5; }, "properties.moves"},
      {"target amount not an integer", [](json& j) { j["properties"]["target_2"] = "2,3x,4"; }, "properties.target_2[1]"},
      {"missing target_4", [](json& j) { j["properties"].erase("target_4"); }, "properties.target_4"},
      {"missing score_star_3", [](json& j) { j["properties"].erase("score_star_3"); }, "properties.score_star_3"},
      {"missing doll", [](json& j) { j["properties"].erase("doll"); }, "properties.doll"},
      {"missing target_lbl", [](json& j) { j["properties"].erase("target_lbl"); }, "properties.target_lbl"},
      {"collectible node not an integer", [](json& j) { j["properties"]["collectible_node"] = "4,five"; }, "properties.collectible_node[1]"},
      {"color_toy as text", [](json& j) { j["properties"]["color_toy"] = "two"; }, "properties.color_toy"},
  };
  for (const auto& c : cases) {
    // Parsed again for each case, because change alters the document and the edits would otherwise
    // pile up.
    json document = json::parse(FixtureText("mapping.json"));
    c.change(document);
    LevelData level;
    TileNames names;
    const auto error = LevelFileReader::Read(document.dump(), "bad.json", level, names);
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->key, c.key) << c.what << ": " << error->Message();
    EXPECT_EQ(error->file, "bad.json");
    // Messages must stay on one line, whatever text the file contained.
    EXPECT_EQ(error->Message().find('\n'), std::string::npos) << c.what;
  }
}

// Values a board or its counters cannot hold: each would exhaust memory (a board of 10^8
// cells, one generated entry per missing collectible) or overflow the counters it enters.
TEST(LevelFileReaderTest, ValuesBeyondWhatTheBoardHoldsAreRefusedNamingTheKey) {
  // Builds a change that puts one value under properties. The returned lambda holds its own copy
  // of the value, so it can be called long after set has returned.
  const auto set = [](const char* key, json value) {
    return [key, value](json& j) { j["properties"][key] = value; };
  };
  // Several of these sit one step past a limit: 11 columns or rows where 10 fit, 1000 moves where
  // 999 are allowed, 10000001 points where 10000000 are, and 101 collectibles for a board of at
  // most 10 * 10 = 100 cells.
  const std::vector<InvalidCase> cases = {
      {"a huge board without layers", [](json& j) {
         // Without layers there is no data length to disagree with the size, so the limit itself
         // has to refuse it. Both sides are too large, and the error names the width because it is
         // checked first.
         j.erase("layers");
         j["width"] = 10000;
         j["height"] = 10000;
       }, "width"},
      {"one column too many", [](json& j) { j["width"] = 11; }, "width"},
      {"one row too many", [](json& j) { j["height"] = "11"; }, "height"},
      {"no moves", set("moves", 0), "properties.moves"},
      {"negative moves", set("moves", "-3"), "properties.moves"},
      {"absurd moves", set("moves", 1000), "properties.moves"},
      {"score target at the int minimum", set("target_2", "1,-2147483648"), "properties.target_2[1]"},
      {"score target of nothing", set("target_2", "1,0"), "properties.target_2[1]"},
      {"score target too high", set("target_2", "1,10000001"), "properties.target_2[1]"},
      {"breakable target near 2^31", set("target_2", "3,2147483000"), "properties.target_2[1]"},
      {"billions of collectibles", set("target_1", "5,2000000000,1"), "properties.target_1[1]"},
      {"negative box target", set("target_3", "2,-1,1"), "properties.target_3[1]"},
      {"negative star threshold", set("score_star_1", -1), "properties.score_star_1"},
      {"star threshold too high", set("score_star_3", 10000001), "properties.score_star_3"},
      {"rockets beyond any board", set("rocket_max", "2147483647"), "properties.rocket_max"},
      {"collectibles beyond any board", set("collectible_max", 101), "properties.collectible_max"},
      {"breakables beyond any board", set("color_toy", "2147483647"), "properties.color_toy"},
  };
  for (const auto& c : cases) {
    json document = json::parse(FixtureText("mapping.json"));
    c.change(document);
    LevelData level;
    // A starting value that no case writes, so the check below can tell an untouched field from
    // one that took the refused number.
    level.moves = 40;
    TileNames names;
    const auto error = LevelFileReader::Read(document.dump(), "big.json", level, names);
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->key, c.key) << c.what << ": " << error->Message();
    if (std::string(c.key) == "properties.moves") {
      EXPECT_EQ(level.moves, 40) << "a refused value is not stored";
    }
  }
}

TEST(LevelFileReaderTest, ValuesAtTheirBoundsAreAccepted) {
  json document = json::parse(FixtureText("mapping.json"));
  // The fixture's layers have six entries each and would not match a board of 100 cells. A file
  // without layers is accepted.
  document.erase("layers");
  document["width"] = LevelFileReader::kMaxColumns;
  document["height"] = LevelFileReader::kMaxRows;
  json& properties = document["properties"];
  properties["moves"] = 999;
  properties["target_1"] = "2,9999,4";
  properties["target_2"] = "1,10000000";
  // An amount of zero is allowed for this target type, whereas a score target of "1,0" is refused.
  properties["target_3"] = "4,0";
  properties["score_star_3"] = 10000000;
  properties["color_toy"] = 100;
  LevelData level;
  TileNames names;
  const auto error = LevelFileReader::Read(document.dump(), "bounds.json", level, names);
  ASSERT_FALSE(error) << error->Message();
  EXPECT_EQ(level.column * level.row, 100);
  EXPECT_EQ(level.moves, 999);
  EXPECT_EQ(level.target1Amount, 9999);
  EXPECT_EQ(level.target2Type, TARGET_TYPE::SCORE);
  EXPECT_EQ(level.target2Amount, 10000000);
  EXPECT_EQ(level.marshmallowMoreThanTarget, 100);
}

TEST(LevelFileReaderTest, AFailedReadKeepsWhatWasReadBefore) {
  // Removing moves stops the read after the size, layers and colours but before the targets. The
  // values set below make the three outcomes visible: usingItems is replaced, moves is kept and
  // target1Amount is reset.
  json document = json::parse(FixtureText("mapping.json"));
  document["properties"].erase("moves");
  LevelData level;
  level.moves = 40;
  level.usingItems = {ITEM_TYPE::REDBOX};
  level.target1Amount = 9;
  TileNames names;
  ASSERT_TRUE(LevelFileReader::Read(document.dump(), "bad.json", level, names));
  EXPECT_EQ(level.column, 3);
  EXPECT_EQ(level.tileLayerData.size(), 6u);
  // The old red box is gone: the lists are emptied before they are filled, so nothing from an
  // earlier level is mixed in.
  EXPECT_EQ(level.usingItems, (std::vector{ITEM_TYPE::BlueBox, ITEM_TYPE::ORANGEBOX}));
  EXPECT_EQ(level.moves, 40);  // not cleared, not yet read
  EXPECT_EQ(level.target1Amount, 0);  // cleared, not yet read
}

TEST(LevelFileReaderTest, TextThatIsNotALevelObjectIsRefused) {
  // The root must be a JSON object with nothing after it. Arrays, plain strings, cut-off text and
  // trailing words all fail before any field is looked up, so the key is "(document)" and not a
  // path.
  for (const std::string text : {"", "[1,2]", "{\"width\": 3", "{} trailing", "\"text\""}) {
    LevelData level;
    TileNames names;
    const auto error = LevelFileReader::Read(text, "broken.json", level, names);
    ASSERT_TRUE(error) << text;
    EXPECT_EQ(error->key, "(document)") << text;
  }
}

TEST(LevelDataTest, ClearKeepsSizeMovesStarsDollAndCaption) {
  LevelData level;
  TileNames names;
  ASSERT_FALSE(LevelFileReader::Read(FixtureText("mapping.json"), "mapping.json", level, names));
  // Clear empties the layers, colour lists, markers and targets. The values checked last stay as
  // they were, so code that reuses a LevelData must not take them as reset.
  level.Clear();
  EXPECT_TRUE(level.tileLayerData.empty() && level.breakableLayerData.empty() && level.itemLayerData.empty() &&
              level.lockLayerData.empty());
  EXPECT_TRUE(level.usingItems.empty() && level.usingColors.empty() && level.itemWeight.empty());
  EXPECT_TRUE(level.collectibleCollectColumnMarkers.empty() && level.collectibleCollectNodeMarkers.empty() &&
              level.collectibleGenerateMarkers.empty());
  EXPECT_EQ(level.target1Type, TARGET_TYPE::NONE);
  EXPECT_EQ(level.target1Amount, 0);
  EXPECT_EQ(level.target1Color, 0);
  EXPECT_EQ(level.marshmallowMoreThanTarget, 0);
  EXPECT_EQ(level.column, 3);
  EXPECT_EQ(level.row, 2);
  EXPECT_EQ(level.moves, 17);
  EXPECT_EQ(level.score_Star_3, 300);
  EXPECT_EQ(level.doll, 3);
  EXPECT_EQ(level.targetlbl, "Collect purple boxes");
}

TEST(LevelDataTest, RandomItemsFollowsTheWeights) {
  LevelData level;
  level.usingItems = {ITEM_TYPE::BlueBox, ITEM_TYPE::GreenBox, ITEM_TYPE::ORANGEBOX};
  level.usingColors = {1, 2, 3};
  // The weights add up to 6, so blue has a chance of 5/6 and orange 1/6, while green, with weight
  // 0, must never be drawn even though it is in the list.
  level.itemWeight = {5, 0, 1};
  engine::Random::Seed(1234);
  constexpr int kDraws = 60000;
  int blue = 0;
  int orange = 0;
  for (int n = 0; n < kDraws; ++n) {
    const ITEM_TYPE kind = level.RandomItems();
    ASSERT_TRUE(kind == ITEM_TYPE::BlueBox || kind == ITEM_TYPE::ORANGEBOX) << ToName(kind);
    (kind == ITEM_TYPE::BlueBox ? blue : orange)++;
  }
  // Five in six, within about four standard deviations.
  EXPECT_NEAR(blue, kDraws * 5 / 6, 400);

  engine::Random::Seed(77);
  std::vector<int> first;
  for (int n = 0; n < 50; ++n) first.push_back(level.RandomColor());
  // Seeding again with the same number must replay the same colours, draw by draw.
  engine::Random::Seed(77);
  for (int n = 0; n < 50; ++n) EXPECT_EQ(level.RandomColor(), first[n]);
  // At one in six, colour 3 should turn up about eight times in 50 draws; colour 2 has weight 0
  // and must be absent.
  EXPECT_NE(std::count(first.begin(), first.end(), 3), 0);
  EXPECT_EQ(std::count(first.begin(), first.end(), 2), 0);
}

TEST(LevelDataTest, DrawsFromAnEmptyBagGiveNothing) {
  LevelData level;
  EXPECT_EQ(level.RandomItems(), ITEM_TYPE::NONE);
  EXPECT_EQ(level.RandomColor(), 0);
  EXPECT_EQ(level.RandomRockets(), ITEM_TYPE::NONE);
  level.rocketToys = {ITEM_TYPE::ROCKET_2, ITEM_TYPE::ROCKET_4};
  // Neither weight is above zero, so the bag counts as empty although it lists two rockets, and
  // the negative weight causes no draw.
  level.rockettoysWeight = {-3, 0};
  EXPECT_EQ(level.RandomRockets(), ITEM_TYPE::NONE);
  level.rockettoysWeight = {0, 2};
  // Only the second rocket has a positive weight, so it must come out on every draw, whatever the
  // random number is.
  for (int n = 0; n < 20; ++n) EXPECT_EQ(level.RandomRockets(), ITEM_TYPE::ROCKET_4);
}

}  // namespace
}  // namespace game
