/*
 * Turns the JSON text of a level into a LevelData. Read clears the level and runs a Reading, which
 * takes size, tile set, layers and properties in that order, because the layers need both the cell
 * count and the tile names. Two export forms are accepted: NoteForm refuses a mixture, and the
 * newer form's properties are regathered into the older shape so that one set of steps reads both.
 * A step that fails records its error through Fail and returns false, which ends the read and
 * leaves the level partly filled. The static LevelFileReader functions translate single names,
 * numbers and paths.
 */
#include "game/board/LevelFileReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

namespace game {
namespace {

using nlohmann::json;

// A word's position is its colour number minus 1, the same numbering LevelData::RandomColor
// returns: "green" at index 1 is colour 2. Reordering the words would shift the kinds
// BuildItemNames computes.
constexpr std::array<std::string_view, 6> kColourWords = {"blue", "green", "orange", "purple", "red", "yellow"};

// Builds the table from tile names to item kinds. Apart from the five listed names, kinds are
// computed as numbers and cast, so the arithmetic must stay in step with the values of ITEM_TYPE.
std::unordered_map<std::string, ITEM_TYPE> BuildItemNames() {
  std::unordered_map<std::string, ITEM_TYPE> names = {
      {"random_item", ITEM_TYPE::ITEM_RAMDOM},
      {"colorcone", ITEM_TYPE::ITEM_COLORCONE},
      {"breakable", ITEM_TYPE::BREAKABLE},
      {"generic_CollectableToy", ITEM_TYPE::ROCKET_RANDOM},
      {"generic_lego_box", ITEM_TYPE::ROCK_CANDY_RANDOM},
  };
  const auto kind = [](int value) { return static_cast<ITEM_TYPE>(value); };
  // toymine_1 to toymine_6 become 35 to 40, and collectible_1 to collectible_20 become 54 to 73.
  for (int n = 1; n <= 6; ++n) names["toymine_" + std::to_string(n)] = kind(34 + n);
  for (int k = 1; k <= 20; ++k) names["collectible_" + std::to_string(k)] = kind(53 + k);
  for (int c = 1; c <= 6; ++c) {
    const std::string word(kColourWords[c - 1]);
    // The box, column, row and bomb of a colour take four consecutive values, starting at 3 for
    // blue. For green, c = 2: box 7, column 8, row 9, bomb 10, then cross 49, toy 30 and lego box
    // 43.
    const int box = 3 + 4 * (c - 1);
    names[word + "box"] = kind(box);
    names[word + "_column"] = kind(box + 1);
    names[word + "_row"] = kind(box + 2);
    names[word + "_bomb"] = kind(box + 3);
    names[word + "_cross"] = kind(47 + c);
    names[word + "_CollectableToy"] = kind(28 + c);
    names[word + "_lego_box"] = kind(41 + c);
  }
  return names;
}

// Echoes a piece of the file inside an error line: escaped, so the line stays one line, and short.
std::string Shown(std::string_view text) {
  // The text is cut before it is escaped, so the cut can fall inside a multi-byte character. The
  // replace handler then substitutes the broken bytes; the default handler would throw while an
  // error is being reported.
  constexpr std::size_t kShown = 40;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return json(shown).dump(-1, ' ', true, json::error_handler_t::replace);
}

// Strings are shown quoted, other values in their JSON form.
std::string ShownValue(const json& value) {
  // For values that are not strings the order is reversed: dumped first, then cut. The dump is
  // pure ASCII, so cutting it cannot split a character.
  if (value.is_string()) return Shown(value.get_ref<const std::string&>());
  constexpr std::size_t kShown = 40;
  std::string shown = value.dump(-1, ' ', true, json::error_handler_t::replace);
  if (shown.size() > kShown) shown = shown.substr(0, kShown) + "...";
  return shown;
}

// Empty parts are kept so that a part's index is its position in the list: "1,,3" gives "1", ""
// and "3", and an empty text gives one empty part, so the result is never empty. The parts are
// views into the text, which must outlive them.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// The two forms of the editor's JSON export.
enum class Form { kOlder, kNewer };

std::string_view FormName(Form form) { return form == Form::kOlder ? "older" : "newer"; }

// The property types a level's settings are written in; the editor's other types (bool, float,
// color, file, object, class) hold nothing a level reads.
bool IsLevelPropertyType(std::string_view type) { return type == "int" || type == "string"; }

// One read of one file. Each step returns false after recording the first error.
class Reading {
 public:
  // Keeps references and a view to its arguments, so they must outlive the object. Read meets this
  // by using a Reading as a local for one call.
  Reading(std::string_view fileName, LevelData& level, TileNames& names, const TileSetSource& tileSets)
      : fileName_(fileName), errorFile_(fileName), level_(level), names_(names), tileSets_(tileSets) {}

  // Parsing is done with exceptions off, so malformed text comes back as a discarded value. The
  // parsed document is a local, and properties_ may point into it, so the reading steps must not
  // be used after Run returns.
  std::optional<LevelReadError> Run(std::string_view text) {
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return LevelReadError{std::string(fileName_), "(document)", "not valid JSON"};
    if (!root.is_object()) return LevelReadError{std::string(fileName_), "(document)", "the top level must be an object"};
    // The && chain stops at the first step that fails, which keeps error_ at the first problem
    // found.
    if (ReadSize(root) && ReadTileSet(root) && ReadLayers(root) && ReadProperties(root)) return std::nullopt;
    return error_;
  }

 private:
  // The constant false lets a step record its error and stop in one statement. The file name comes
  // from errorFile_, which changes while an external tile set is being read.
  bool Fail(std::string key, std::string reason) {
    error_ = LevelReadError{errorFile_, std::move(key), std::move(reason)};
    return false;
  }

  // Records that the part at `key` is written in `form`; refuses a file whose parts disagree,
  // naming both.
  bool NoteForm(Form form, const std::string& key, const std::string& what) {
    // The first part that shows its form sets the mark, and later parts are held against it. If
    // tilesets[0].tiles is an object and properties is an array, the error is reported at
    // properties and names the tiles as the part it disagrees with.
    if (!form_) {
      form_ = FormMark{form, key, what};
      return true;
    }
    if (form_->form == form) return true;
    return Fail(key, what + " (the " + std::string(FormName(form)) + " form) but " + form_->key + " " + form_->what +
                         " (the " + std::string(FormName(form_->form)) + " form); a level file is written in one form");
  }

  // Integers are read from the value's text form, so 12 and "12" are the same; numbers with a
  // fraction, flags and structures are not integers.
  bool ReadInteger(const json& value, const std::string& key, int& out) {
    // Text that does not parse falls through to the shared Fail below, as do values of other
    // types.
    if (value.is_string()) {
      if (const auto parsed = LevelFileReader::ParseInteger(value.get_ref<const std::string&>())) {
        out = *parsed;
        return true;
      }
    } else if (value.is_number_integer()) {
      // The library stores non-negative numbers it parses as unsigned. They are compared as
      // unsigned because a signed read of 18446744073709551615 would give -1 and pass the range
      // test.
      const bool fits = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                            : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                  value.get<std::int64_t>() <= std::numeric_limits<int>::max();
      if (fits) {
        out = static_cast<int>(value.get<std::int64_t>());
        return true;
      }
    }
    return Fail(key, ShownValue(value) + " is not a decimal 32-bit integer");
  }

  // `unit` names the quantity in the message ("moves", "points"), or nothing.
  bool CheckRange(int value, const std::string& key, int least, int most, std::string_view unit) {
    // Both ends belong to the range.
    if (value >= least && value <= most) return true;
    std::string range = std::to_string(least) + " to " + std::to_string(most);
    if (!unit.empty()) range += " " + std::string(unit);
    return Fail(key, "must be " + range + ", not " + std::to_string(value));
  }

  // The counterpart of ReadInteger for one part of a comma list. An empty part is an error here,
  // so callers that tolerate gaps must skip them first.
  bool ReadIntegerText(std::string_view text, const std::string& key, int& out) {
    if (const auto parsed = LevelFileReader::ParseInteger(text)) {
      out = *parsed;
      return true;
    }
    return Fail(key, Shown(text) + " is not a decimal 32-bit integer");
  }

  bool ReadSize(const json& root) {
    // Width fills column and height fills row. Width is checked first, so it is the one reported
    // when both are bad, and a value reaches the level only after passing its limits.
    for (const auto& [key, field] : {std::pair{"width", &level_.column}, std::pair{"height", &level_.row}}) {
      const auto found = root.find(key);
      if (found == root.end()) return Fail(key, "missing");
      int value = 0;
      if (!ReadInteger(*found, key, value)) return false;
      if (value < 1) return Fail(key, "the board needs at least one cell, not " + std::to_string(value));
      // The address of the target field tells which dimension this pass handles, and so which
      // limit and which word apply.
      const bool columns = field == &level_.column;
      const int most = columns ? LevelFileReader::kMaxColumns : LevelFileReader::kMaxRows;
      if (value > most) {
        return Fail(key, "the board shows at most " + std::to_string(most) + (columns ? " columns" : " rows") +
                             ", not " + std::to_string(value));
      }
      *field = value;
    }
    return true;
  }

  // Just the first tile set is consulted; further entries in the array are not looked at. The
  // presence of "source" decides whether the tiles are inline or in another file.
  bool ReadTileSet(const json& root) {
    const auto tilesets = root.find("tilesets");
    if (tilesets == root.end()) return Fail("tilesets", "missing");
    if (!tilesets->is_array() || tilesets->empty()) return Fail("tilesets", "must be an array with at least one tile set");
    const json& first = (*tilesets)[0];
    if (!first.is_object()) return Fail("tilesets[0]", "must be an object");
    if (first.contains("source")) return ReadExternalTileSet(first);
    return ReadTiles(first, "tilesets[0]");
  }

  // The tiles of a tile set object, inline (`key` "tilesets[0]") or from a .tsj file ("").
  bool ReadTiles(const json& tileset, const std::string& key) {
    // With an empty key, errors name paths inside the .tsj file itself, such as "tiles[3].id",
    // since errorFile_ already names that file.
    const std::string tilesKey = key.empty() ? "tiles" : key + ".tiles";
    const auto tiles = tileset.find("tiles");
    if (tiles == tileset.end()) return Fail(tilesKey, "missing");
    if (tiles->is_object()) {
      // The form is noted before the tiles are read, so a mixed file is reported as mixed and not
      // by some detail of a tile. For an external tile set the newer form is already noted, so
      // tiles held as an object are refused here.
      return NoteForm(Form::kOlder, tilesKey, "is an object keyed by tile id") && ReadOlderTiles(*tiles, tilesKey);
    }
    if (tiles->is_array()) {
      return NoteForm(Form::kNewer, tilesKey, "is an array of tiles") && ReadNewerTiles(*tiles, tilesKey);
    }
    return Fail(tilesKey, "must be an object keyed by tile id or an array of tiles with \"id\" and \"image\"");
  }

  bool ReadOlderTiles(const json& tiles, const std::string& tilesKey) {
    // The object's keys serve as ids just as written. NameOfEntry looks up plain decimal text, so
    // a tile keyed "07" would not be found for entry 8, which asks for "7".
    for (const auto& [id, tile] : tiles.items()) {
      if (!ReadTileImage(tile, tilesKey + "." + Shown(id), id)) return false;
    }
    return true;
  }

  bool ReadNewerTiles(const json& tiles, const std::string& tilesKey) {
    // Duplicates are caught here because names_.emplace would silently keep the first tile. The
    // ids are compared as integers, so 7 and "7" count as the same.
    std::set<int> ids;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
      const json& tile = tiles[k];
      const std::string key = tilesKey + "[" + std::to_string(k) + "]";
      if (!tile.is_object()) return Fail(key, "must be an object");
      const auto idValue = tile.find("id");
      if (idValue == tile.end()) return Fail(key + ".id", "missing");
      int id = 0;
      if (!ReadInteger(*idValue, key + ".id", id)) return false;
      if (id < 0) return Fail(key + ".id", "a tile id is 0 or more, not " + std::to_string(id));
      if (!ids.insert(id).second) return Fail(key + ".id", "a second tile with id " + std::to_string(id));
      // to_string gives the id the same plain decimal spelling that NameOfEntry builds for its
      // lookup.
      if (!ReadTileImage(tile, key, std::to_string(id))) return false;
    }
    return true;
  }

  // Tiles that carry only properties or animations name nothing.
  bool ReadTileImage(const json& tile, const std::string& key, const std::string& id) {
    // The newer form has checked this already; for the older form it is the first look at the
    // tile.
    if (!tile.is_object()) return Fail(key, "must be an object");
    const auto image = tile.find("image");
    if (image == tile.end()) return true;
    if (!image->is_string()) return Fail(key + ".image", "must be a string");
    // emplace does not overwrite, so a name already stored under this id stays. A tile without an
    // image gets no entry, and a layer cell that uses it is then reported as not in the tile set.
    names_.emplace(id, LevelFileReader::TileNameFromImage(image->get_ref<const std::string&>()));
    return true;
  }

  // A tile set entry that names a .tsj file beside the level instead of holding the tiles.
  bool ReadExternalTileSet(const json& entry) {
    // The entry itself is checked first: its form, that it holds no tiles, its first id and its
    // path. The tile set is fetched only after that, so the source callback sees nothing but a
    // path that CheckTileSetPath accepted and normalised.
    const std::string key = "tilesets[0].source";
    if (!NoteForm(Form::kNewer, key, "names an external tile set")) return false;
    if (entry.contains("tiles")) return Fail("tilesets[0].tiles", "an entry naming an external tile set holds no tiles");
    if (!CheckFirstGlobalId(entry)) return false;
    const json& source = entry["source"];
    if (!source.is_string()) return Fail(key, ShownValue(source) + " must be a string");
    const std::string& sourceText = source.get_ref<const std::string&>();
    const auto checked = LevelFileReader::CheckTileSetPath(sourceText);
    if (!checked.problem.empty()) return Fail(key, Shown(sourceText) + " " + checked.problem);
    if (!tileSets_) {
      return Fail(key, Shown(sourceText) + ": an external tile set is read only beside a level file on disk");
    }
    const TileSetText file = tileSets_(checked.path);
    if (!file.text) return Fail(key, "tile set " + Shown(checked.path) + " could not be read: " + file.problem);

    // From here errors name the tile set as well as the level. The plain level name is put back
    // once the tiles are read, so that later layer and property errors do not point at the tile
    // set.
    errorFile_ = std::string(fileName_) + " (tile set " + checked.path + ")";
    // This document may end with the method, because ReadTileImage stores the names as strings of
    // their own.
    const json tileset = json::parse(*file.text, nullptr, false);
    if (tileset.is_discarded()) return Fail("(document)", "not valid JSON");
    if (!tileset.is_object()) return Fail("(document)", "the top level must be an object");
    const bool read = ReadTiles(tileset, "");
    if (read) errorFile_ = std::string(fileName_);
    return read;
  }

  // Entry g denotes tile id g - 1, so the tile set must start at global id 1.
  bool CheckFirstGlobalId(const json& entry) {
    const auto firstgid = entry.find("firstgid");
    if (firstgid == entry.end()) return Fail("tilesets[0].firstgid", "missing");
    int value = 0;
    if (!ReadInteger(*firstgid, "tilesets[0].firstgid", value)) return false;
    if (value != 1) return Fail("tilesets[0].firstgid", "the tile set must start at global id 1, not " + std::to_string(value));
    return true;
  }

  template <typename Kind>
  bool ReadLayerData(const json& data, const std::string& key, std::vector<Kind>& out, Kind (*fromName)(std::string_view)) {
    // One element is appended per entry, empty cells included, so a position in the list stays the
    // board order: with 9 columns, data[10] is row 1, column 1. fromName is one of the name
    // translators below, and they turn a name they do not know into NONE, so an unknown name is no
    // error while an unknown id is.
    for (std::size_t n = 0; n < data.size(); ++n) {
      const std::string entryKey = key + "[" + std::to_string(n) + "]";
      int entry = 0;
      if (!ReadInteger(data[n], entryKey, entry)) return false;
      if (entry == 0) {
        out.push_back(Kind::NONE);
        continue;
      }
      // Entry 5 looks up tile id 4. Entry 0 was handled above, so no name here means that the id
      // has no stored image name.
      const auto name = LevelFileReader::NameOfEntry(entry, names_);
      // The subtraction is done in 64 bits because the entry can be the smallest int.
      if (!name) return Fail(entryKey, "tile id " + std::to_string(std::int64_t{entry} - 1) + " is not in the tile set");
      out.push_back(fromName(*name));
    }
    return true;
  }

  // The editor writes a layer's data as an array only in its CSV layer format; its other
  // formats pack the data into a string.
  bool CheckPlainData(const json& layer, const std::string& key) {
    const auto encoding = layer.find("encoding");
    if (encoding == layer.end() || *encoding == "csv") return true;
    return Fail(key + ".encoding", ShownValue(*encoding) + " layer data is not read; save the map with the tile layer format CSV");
  }

  bool ReadLayers(const json& root) {
    const auto layers = root.find("layers");
    // A level without layers leaves every layer list empty.
    if (layers == root.end()) return true;
    if (!layers->is_array()) return Fail("layers", "must be an array");
    const std::int64_t cells = std::int64_t{level_.row} * level_.column;
    // Marks which of the four layers have been read. Without it a second layer of the same name
    // would append to the same list and leave it longer than the board.
    std::array<bool, 4> seen{};
    for (std::size_t k = 0; k < layers->size(); ++k) {
      const json& layer = (*layers)[k];
      const std::string key = "layers[" + std::to_string(k) + "]";
      if (!layer.is_object()) return Fail(key, "must be an object");
      const auto name = layer.find("name");
      // Layers without a text name, or with a name not listed below, are skipped and not refused.
      // Names must match exactly, including the capitals of "Tiles" and "Lock".
      if (name == layer.end() || !name->is_string()) continue;
      const std::string& layerName = name->get_ref<const std::string&>();
      int slot = -1;
      if (layerName == "Tiles") slot = 0;
      else if (layerName == "breakable") slot = 1;
      else if (layerName == "items") slot = 2;
      else if (layerName == "Lock") slot = 3;
      if (slot < 0) continue;
      if (seen[slot]) return Fail(key, "a second layer named " + Shown(layerName));
      seen[slot] = true;
      if (!CheckPlainData(layer, key)) return false;
      const auto data = layer.find("data");
      if (data == layer.end()) return Fail(key + ".data", "missing in layer " + Shown(layerName));
      if (!data->is_array()) return Fail(key + ".data", "must be an array of tile ids");
      // Checked before any entry is read, so a list that was read completely has row * column
      // entries and can be indexed by board order. A layer that is absent leaves its list empty.
      if (static_cast<std::int64_t>(data->size()) != cells) {
        return Fail(key + ".data", "layer " + Shown(layerName) + " has " + std::to_string(data->size()) +
                                       " entries, the board has " + std::to_string(cells) + " cells");
      }
      const std::string dataKey = key + ".data";
      bool ok = false;
      // The slot numbers must agree with the name tests above; default stands for slot 3.
      switch (slot) {
        case 0: ok = ReadLayerData(*data, dataKey, level_.tileLayerData, &LevelFileReader::TileTypeFromName); break;
        case 1: ok = ReadLayerData(*data, dataKey, level_.breakableLayerData, &LevelFileReader::WaffleTypeFromName); break;
        case 2: ok = ReadLayerData(*data, dataKey, level_.itemLayerData, &LevelFileReader::ItemTypeFromName); break;
        default: ok = ReadLayerData(*data, dataKey, level_.lockLayerData, &LevelFileReader::LockTypeFromName); break;
      }
      if (!ok) return false;
    }
    return true;
  }

  // "propertytypes" accompanies only the older form's properties object.
  bool CheckNoPropertyTypes(const json& root) {
    // Called after the newer form has been noted, so here the presence of the key always ends in
    // NoteForm's refusal, with a message naming both parts.
    if (!root.contains("propertytypes")) return true;
    return NoteForm(Form::kOlder, "propertytypes", "is present");
  }

  // Gathers the newer form's properties into one name/value object, so that both forms are
  // read by the same steps and report the same keys ("properties.moves").
  bool CollectNewerProperties(const json& properties) {
    // The object is a member and not a local because properties_ goes on pointing at it after this
    // method returns.
    newerProperties_ = json::object();
    for (std::size_t k = 0; k < properties.size(); ++k) {
      const json& property = properties[k];
      const std::string key = "properties[" + std::to_string(k) + "]";
      if (!property.is_object()) return Fail(key, "must be an object with \"name\", \"type\" and \"value\"");
      const auto name = property.find("name");
      if (name == property.end() || !name->is_string()) return Fail(key + ".name", "must be a string");
      const std::string& nameText = name->get_ref<const std::string&>();
      const std::string namedKey = "properties[" + std::to_string(k) + "] (" + Shown(nameText) + ")";
      // Refused here because the assignment at the end of the loop would otherwise replace the
      // first value without notice.
      if (newerProperties_.contains(nameText)) return Fail(namedKey, "a second property named " + Shown(nameText));
      const auto value = property.find("value");
      if (value == property.end()) return Fail(namedKey + ".value", "missing");
      // Settings the level does not read may be of any type, as in the older form.
      if (IsLevelSetting(nameText) && !CheckPropertyType(property, *value, namedKey)) return false;
      newerProperties_[nameText] = *value;
    }
    return true;
  }

  static bool IsLevelSetting(std::string_view name) {
    // Should hold the names that ReadProperties and its helpers ask for. A setting left out would
    // still be read, but its declared type would go unchecked in the newer form.
    static constexpr std::array<std::string_view, 21> kSettings = {
        "moves",         "items",         "items_weight",  "rocket",       "rocket_weight",     "rocket_max",
        "rocket_maker",  "target_1",      "target_2",      "target_3",     "target_4",          "score_star_1",
        "score_star_2",  "score_star_3",  "doll",          "target_lbl",   "collectible_signs", "collectible_node",
        "collectible_maker", "collectible_max", "color_toy"};
    return std::find(kSettings.begin(), kSettings.end(), name) != kSettings.end();
  }

  // A level setting is an "int" or a "string" property whose value is of that type.
  bool CheckPropertyType(const json& property, const json& value, const std::string& key) {
    const auto type = property.find("type");
    if (type == property.end()) return Fail(key + ".type", "missing");
    if (!type->is_string() || !IsLevelPropertyType(type->get_ref<const std::string&>())) {
      return Fail(key + ".type", ShownValue(*type) + " is not a type of level setting; use \"int\" or \"string\"");
    }
    // The type is known to be "int" or "string" by now. An "int" whose value is the text "12" is
    // refused here, although ReadInteger would take it; a "string" with the value "12" passes and
    // is parsed later.
    const bool ofInt = *type == "int";
    if (ofInt ? value.is_number_integer() : value.is_string()) return true;
    return Fail(key + ".value", ShownValue(value) + " is not " + (ofInt ? "an integer" : "a string") +
                                    ", as its type " + ShownValue(*type) + " asks");
  }

  // The property `name`, or nullptr when it is absent (an error when it is required).
  const json* Property(const char* name, bool required) {
    // The pointer leads into the JSON tree and stays good while that tree does. When a required
    // property is missing the error has already been recorded, so a caller that gets nullptr just
    // returns false.
    const auto found = properties_->find(name);
    if (found != properties_->end()) return &*found;
    if (required) Fail(PropertyKey(name), "required property is missing");
    return nullptr;
  }

  static std::string PropertyKey(std::string_view name) { return "properties." + std::string(name); }

  // A comma list must be a JSON string; returns false after recording an error otherwise.
  bool ListText(const json& value, const char* name, std::string_view& out) {
    if (!value.is_string()) return Fail(PropertyKey(name), ShownValue(value) + " must be a comma-separated string");
    // No copy is made: the view refers to the string inside the JSON value.
    out = value.get_ref<const std::string&>();
    return true;
  }

  bool ReadIntegerProperty(const char* name, int& out) {
    const json* value = Property(name, true);
    return value != nullptr && ReadInteger(*value, PropertyKey(name), out);
  }

  // A required integer within [least, most]; a value outside is refused and not stored.
  bool ReadBoundedProperty(const char* name, int& out, int least, int most, std::string_view unit) {
    // The local value keeps a refused number out of the level.
    int value = 0;
    if (!ReadIntegerProperty(name, value) || !CheckRange(value, PropertyKey(name), least, most, unit)) return false;
    out = value;
    return true;
  }

  // An optional single integer that is read only when present and non-empty.
  bool ReadOptionalInteger(const char* name, int& out) {
    const json* value = Property(name, false);
    if (value == nullptr) return true;
    // Absent and empty both succeed and leave out untouched, so the caller's starting value acts
    // as the default.
    if (value->is_string() && value->get_ref<const std::string&>().empty()) return true;
    return ReadInteger(*value, PropertyKey(name), out);
  }

  // An optional count of pieces on the board.
  bool ReadOptionalCount(const char* name, int& out, std::string_view unit) {
    // Starting from the current value makes an absent property pass the range check with what
    // Clear left there, which is 0 for both counts read this way.
    int value = out;
    constexpr int kMost = LevelFileReader::kMaxPiecesOnBoard;
    if (!ReadOptionalInteger(name, value) || !CheckRange(value, PropertyKey(name), 0, kMost, unit)) return false;
    out = value;
    return true;
  }

  // An optional comma list whose non-empty elements are appended.
  bool ReadOptionalList(const char* name, std::vector<int>& out) {
    const json* value = Property(name, false);
    if (value == nullptr) return true;
    std::string_view text;
    if (!ListText(*value, name, text)) return false;
    const auto parts = SplitAtCommas(text);
    for (std::size_t p = 0; p < parts.size(); ++p) {
      // "2,,5" appends 2 and 5. Errors still use the position in the text, so a bad third part is
      // reported as [2]. A part made of blanks is not empty and is refused as a number.
      if (parts[p].empty()) continue;
      int element = 0;
      if (!ReadIntegerText(parts[p], PropertyKey(name) + "[" + std::to_string(p) + "]", element)) return false;
      out.push_back(element);
    }
    return true;
  }

  // The shared walk of "items" and "rocket": flag position p enables kind firstKind + p * step
  // (only for the six colours); its weight is appended in every case.
  bool ReadFlagsAndWeights(const char* flagsName, std::string_view flagsText, const char* weightsName,
                           std::string_view weightsText, int firstKind, int step, std::vector<ITEM_TYPE>& kinds,
                           std::vector<int>* colours, std::vector<int>& weights) {
    // With flags "1,0,1" and weights "5,9,2", positions 0 and 2 are on: the kinds are firstKind
    // and firstKind + 2 * step, the colours 1 and 3, the weights 5 and 2. The 9 is not even
    // parsed.
    const auto flags = SplitAtCommas(flagsText);
    const auto weightParts = SplitAtCommas(weightsText);
    for (std::size_t p = 0; p < flags.size(); ++p) {
      // Anything that does not parse to 1 counts as off, including an empty part, a word or 2.
      // ParseInteger then returns no value or another number, and neither equals 1.
      if (LevelFileReader::ParseInteger(flags[p]) != 1) continue;
      const std::string weightKey = PropertyKey(weightsName) + "[" + std::to_string(p) + "]";
      if (p >= weightParts.size()) {
        return Fail(weightKey, "no weight for the flag at position " + std::to_string(p) + " of " + Shown(flagsName));
      }
      int weight = 0;
      if (!ReadIntegerText(weightParts[p], weightKey, weight)) return false;
      // Positions rise, so weights without a kind can only come after those of the six colours,
      // and kinds and weights stay aligned by index.
      if (p <= 5) {
        kinds.push_back(static_cast<ITEM_TYPE>(firstKind + static_cast<int>(p) * step));
        if (colours != nullptr) colours->push_back(static_cast<int>(p) + 1);
      }
      weights.push_back(weight);
    }
    return true;
  }

  static std::int64_t DrawableWeight(const std::vector<ITEM_TYPE>& kinds, const std::vector<int>& weights) {
    // Sums just the weights DrawByWeight in LevelData.cpp would use: pairs present in both lists,
    // with a weight above 0. The two must agree, or the checks built on this total would not match
    // the draw. The sum is 64-bit so that it can exceed the int range and be refused.
    std::int64_t total = 0;
    for (std::size_t k = 0; k < kinds.size() && k < weights.size(); ++k) {
      if (weights[k] > 0) total += weights[k];
    }
    return total;
  }

  bool ReadColours() {
    const json* items = Property("items", true);
    if (items == nullptr) return false;
    const json* weights = Property("items_weight", true);
    if (weights == nullptr) return false;
    std::string_view itemsText;
    std::string_view weightsText;
    if (!ListText(*items, "items", itemsText) || !ListText(*weights, "items_weight", weightsText)) return false;
    // The step is 4 because each colour owns four consecutive kinds, of which the box is the
    // first.
    if (!ReadFlagsAndWeights("items", itemsText, "items_weight", weightsText, static_cast<int>(ITEM_TYPE::BlueBox), 4,
                             level_.usingItems, &level_.usingColors, level_.itemWeight)) {
      return false;
    }
    // Refills draw from these colours all game long; a level that can draw none is unplayable.
    const std::int64_t total = DrawableWeight(level_.usingItems, level_.itemWeight);
    if (total <= 0) return Fail(PropertyKey("items"), "no colour is enabled with a weight above 0");
    // The draw passes the total to engine::Random::Range as an int, so it has to fit one.
    if (total > std::numeric_limits<int>::max()) return Fail(PropertyKey("items_weight"), "the weights add up to more than 2147483647");
    return true;
  }

  // Rockets are optional: a missing or empty flag or weight list leaves both lists empty, and
  // RandomRockets then returns NONE. For the same reason a total weight of 0 is accepted here,
  // unlike for colours.
  bool ReadRockets() {
    const json* rockets = Property("rocket", false);
    if (rockets == nullptr) return true;
    const json* weights = Property("rocket_weight", false);
    std::string_view rocketsText;
    std::string_view weightsText;
    if (!ListText(*rockets, "rocket", rocketsText)) return false;
    // Without a weight property weightsText stays empty, and the next line ends the method with
    // success.
    if (weights != nullptr && !ListText(*weights, "rocket_weight", weightsText)) return false;
    if (rocketsText.empty() || weightsText.empty()) return true;
    // The rocket kinds are consecutive, hence step 1, and no colour list is filled for them.
    if (!ReadFlagsAndWeights("rocket", rocketsText, "rocket_weight", weightsText, static_cast<int>(ITEM_TYPE::ROCKET_1),
                             1, level_.rocketToys, nullptr, level_.rockettoysWeight)) {
      return false;
    }
    if (DrawableWeight(level_.rocketToys, level_.rockettoysWeight) > std::numeric_limits<int>::max()) {
      return Fail(PropertyKey("rocket_weight"), "the weights add up to more than 2147483647");
    }
    return true;
  }

  bool ReadTargets() {
    static constexpr std::array<const char*, 4> kKeys = {"target_1", "target_2", "target_3", "target_4"};
    // Three parallel tables of pointers let one loop fill the numbered fields: index t selects the
    // type, amount and colour of target t + 1.
    const std::array<TARGET_TYPE*, 4> types = {&level_.target1Type, &level_.target2Type, &level_.target3Type,
                                               &level_.target4Type};
    const std::array<int*, 4> amounts = {&level_.target1Amount, &level_.target2Amount, &level_.target3Amount,
                                         &level_.target4Amount};
    const std::array<int*, 4> colours = {&level_.target1Color, &level_.target2Color, &level_.target3Color,
                                         &level_.target4Color};
    for (std::size_t t = 0; t < kKeys.size(); ++t) {
      const json* value = Property(kKeys[t], true);
      if (value == nullptr) return false;
      std::string_view text;
      if (!ListText(*value, kKeys[t], text)) return false;
      const auto parts = SplitAtCommas(text);
      // The property must exist, but an empty text or a single part leaves the target as Clear set
      // it: NONE, amount 0, colour 0.
      if (parts.size() < 2) continue;
      const std::string key = PropertyKey(kKeys[t]);
      int type = 0;
      int amount = 0;
      int colour = 0;
      if (!ReadIntegerText(parts[0], key + "[0]", type) || !ReadIntegerText(parts[1], key + "[1]", amount)) return false;
      // The colour is read when there are exactly three parts. "2,20,3" gives type 2, amount 20
      // and colour 3; "2,20" leaves the colour at 0.
      if (parts.size() == 3 && !ReadIntegerText(parts[2], key + "[2]", colour)) return false;
      const TARGET_TYPE kind = LevelFileReader::DataToTargetType(type);
      const bool ofScore = kind == TARGET_TYPE::SCORE;
      // A score target needs at least 1 point, while other targets may ask for 0, and the upper
      // limit differs as well. The kind therefore has to be worked out before the amount is
      // checked.
      if (!CheckRange(amount, key + "[1]", ofScore ? 1 : 0,
                      ofScore ? LevelFileReader::kMaxScore : LevelFileReader::kMaxTargetAmount,
                      ofScore ? "points" : "")) {
        return false;
      }
      *types[t] = kind;
      *amounts[t] = amount;
      if (parts.size() == 3) *colours[t] = colour;
    }
    return true;
  }

  // Settles which object properties_ points at before any setting is read, since Property goes
  // through that pointer. The order of the reads below decides which of several errors is
  // reported.
  bool ReadProperties(const json& root) {
    const auto properties = root.find("properties");
    if (properties == root.end()) return Fail("properties", "missing");
    if (properties->is_array()) {
      if (!NoteForm(Form::kNewer, "properties", "is an array of name/type/value objects") ||
          !CheckNoPropertyTypes(root) || !CollectNewerProperties(*properties)) {
        return false;
      }
      properties_ = &newerProperties_;
    } else if (properties->is_object()) {
      if (!NoteForm(Form::kOlder, "properties", "is an object of name/value pairs")) return false;
      properties_ = &*properties;
    } else {
      return Fail("properties", "must be an object of name/value pairs or an array of name/type/value objects");
    }

    if (!ReadColours() || !ReadRockets()) return false;
    if (!ReadOptionalCount("rocket_max", level_.maxRockettoys, "rockets")) return false;
    if (!ReadOptionalList("rocket_maker", level_.rocketToysMarkers)) return false;
    if (!ReadBoundedProperty("moves", level_.moves, 1, LevelFileReader::kMaxMoves, "moves")) return false;
    if (!ReadTargets()) return false;
    constexpr int kMaxScore = LevelFileReader::kMaxScore;
    if (!ReadBoundedProperty("score_star_1", level_.score_Star_1, 0, kMaxScore, "points") ||
        !ReadBoundedProperty("score_star_2", level_.score_Star_2, 0, kMaxScore, "points") ||
        !ReadBoundedProperty("score_star_3", level_.score_Star_3, 0, kMaxScore, "points") ||
        !ReadIntegerProperty("doll", level_.doll)) {
      return false;
    }
    const json* caption = Property("target_lbl", true);
    if (caption == nullptr) return false;
    // The caption must be present and a string, but it may be empty.
    if (!caption->is_string()) return Fail(PropertyKey("target_lbl"), ShownValue(*caption) + " must be a string");
    level_.targetlbl = caption->get<std::string>();

    // These are optional; when absent, the lists stay empty and the counts stay 0.
    return ReadOptionalList("collectible_signs", level_.collectibleCollectColumnMarkers) &&
           ReadOptionalList("collectible_node", level_.collectibleCollectNodeMarkers) &&
           ReadOptionalList("collectible_maker", level_.collectibleGenerateMarkers) &&
           ReadOptionalCount("collectible_max", level_.collectibleMaxOnBoard, "collectibles") &&
           ReadOptionalCount("color_toy", level_.marshmallowMoreThanTarget, "breakables");
  }

  // Remembers which part first showed the file's form and how, so that NoteForm can quote it when
  // a later part disagrees.
  struct FormMark {
    Form form;
    std::string key;
    std::string what;
  };

  std::string_view fileName_;
  std::string errorFile_;  // the level file, or the tile set being read for it
  LevelData& level_;
  TileNames& names_;
  const TileSetSource& tileSets_;
  // Points into the parsed document for the older form and at newerProperties_ for the newer one;
  // null until ReadProperties has chosen.
  const json* properties_ = nullptr;
  json newerProperties_;
  std::optional<FormMark> form_;
  // Has a meaning only after a step has returned false; a successful Run does not look at it.
  LevelReadError error_;
};

}  // namespace

// Gives one line such as "Invalid level file a.json: properties.moves: required property is
// missing".
std::string LevelReadError::Message() const {
  return "Invalid level file " + file + ": " + key + ": " + reason;
}

std::optional<LevelReadError> LevelFileReader::Read(std::string_view text, std::string_view fileName, LevelData& level,
                                                    TileNames& names, const TileSetSource& tileSets) {
  // The reading steps append to the level's lists, so leftovers of an earlier level would end up
  // mixed into this one. names is not cleared here.
  level.Clear();
  Reading reading(fileName, level, names, tileSets);
  return reading.Run(text);
}

// Works on the text alone, without touching the disk. Exactly one of the two results is filled:
// the normalised path or the problem. "sets/../common/./toys.tsj" becomes "common/toys.tsj".
LevelFileReader::TileSetPath LevelFileReader::CheckTileSetPath(std::string_view source) {
  if (source.empty()) return {"", "is empty"};
  // A colon in second place marks a drive, so "C:toys.tsj" is refused even without a slash.
  const bool drive = source.size() >= 2 && source[1] == ':';
  if (source.front() == '/' || source.front() == '\\' || drive) {
    return {"", "is an absolute path; name the tile set relative to the level file"};
  }
  // Segments are kept as the folders below the level's; ".." may only go back up what was
  // gone down.
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  // <= lets a text that ends in a separator yield one last, empty segment, which is skipped. After
  // the final segment start is size + 1, and the loop ends.
  while (start <= source.size()) {
    const std::size_t end = std::min(source.find_first_of("/\\", start), source.size());
    const std::string_view segment = source.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // Tested at the moment of each step up, so "a/../../b/toys.tsj" is refused at its second
      // "..", whatever follows.
      if (segments.empty()) return {"", "climbs out of the level's folder"};
      segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  if (segments.empty()) return {"", "names no file"};
  const std::string_view file = segments.back();
  const auto endsWith = [file](std::string_view suffix) {
    // The strict comparison refuses a file that is named by the suffix alone, such as ".tsj". Case
    // matters, so ".TSJ" is not accepted.
    return file.size() > suffix.size() && file.substr(file.size() - suffix.size()) == suffix;
  };
  if (endsWith(".tsx")) return {"", "is an XML tile set; save the tile set as JSON (.tsj)"};
  if (!endsWith(".tsj") && !endsWith(".json")) return {"", "is not a JSON tile set (.tsj)"};
  std::string path;
  // Rejoining with '/' gives one spelling of the path, whichever separators the level file used.
  for (const std::string_view segment : segments) {
    if (!path.empty()) path += '/';
    path += segment;
  }
  return {path, ""};
}

std::string LevelFileReader::TileNameFromImage(std::string_view imagePath) {
  const std::size_t slash = imagePath.rfind('/');
  std::string_view last = slash == std::string_view::npos ? imagePath : imagePath.substr(slash + 1);
  // Cuts at the first dot after the last slash: "../art/waffle_2.png" gives "waffle_2", and
  // "a.b.png" gives "a". Without a dot the whole last part is kept.
  return std::string(last.substr(0, last.find('.')));
}

// Returns no value for an empty cell as well as for an unknown id; ReadLayerData filters out 0
// beforehand so that it can tell them apart. The view refers to the string stored in names and
// lasts no longer than that entry.
std::optional<std::string_view> LevelFileReader::NameOfEntry(int entry, const TileNames& names) {
  if (entry == 0) return std::nullopt;
  const auto found = names.find(std::to_string(std::int64_t{entry} - 1));
  if (found == names.end()) return std::nullopt;
  return std::string_view(found->second);
}

// Matches whole names exactly; any other name becomes NONE, as in the three translators after it.
TILE_TYPE LevelFileReader::TileTypeFromName(std::string_view name) {
  if (name == "pass_through_tile") return TILE_TYPE::PASS_THROUGH;
  if (name == "light_tile") return TILE_TYPE::LIGHT_TILE;
  if (name == "dark_tile") return TILE_TYPE::DARD_TILE;
  return TILE_TYPE::NONE;
}

WAFFLE_TYPE LevelFileReader::WaffleTypeFromName(std::string_view name) {
  if (name == "waffle_1") return WAFFLE_TYPE::WAFFLE_1;
  if (name == "waffle_2") return WAFFLE_TYPE::WAFFLE_2;
  if (name == "waffle_3") return WAFFLE_TYPE::WAFFLE_3;
  return WAFFLE_TYPE::NONE;
}

ITEM_TYPE LevelFileReader::ItemTypeFromName(std::string_view name) {
  // Built on the first call and kept, so reading a layer cell by cell costs one lookup per cell.
  static const std::unordered_map<std::string, ITEM_TYPE> kinds = BuildItemNames();
  const auto found = kinds.find(std::string(name));
  return found == kinds.end() ? ITEM_TYPE::NONE : found->second;
}

LOCK_TYPE LevelFileReader::LockTypeFromName(std::string_view name) {
  return name == "Lock" ? LOCK_TYPE::LOCK_1 : LOCK_TYPE::NONE;
}

TARGET_TYPE LevelFileReader::DataToTargetType(int n) {
  // The range check comes before the cast, so numbers outside 1 to 13 become NONE and not an enum
  // value without a name.
  return n >= 1 && n <= 13 ? static_cast<TARGET_TYPE>(n) : TARGET_TYPE::NONE;
}

// Accepts blanks around the number and one sign directly before the digits: " +12 " is 12, while
// "", "-", "- 5" and "12.0" give no value.
std::optional<int> LevelFileReader::ParseInteger(std::string_view text) {
  // A fixed set of blanks keeps the result independent of the locale.
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
    negative = text[begin] == '-';
    ++begin;
  }
  if (begin == end) return std::nullopt;
  std::int64_t magnitude = 0;
  for (std::size_t k = begin; k < end; ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    magnitude = magnitude * 10 + (text[k] - '0');
    // Testing after each digit stops a long run of digits before the 64-bit value can overflow.
    // The limit is one above the largest int because -2147483648 needs that magnitude.
    if (magnitude > std::int64_t{std::numeric_limits<int>::max()} + 1) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // Settles the one magnitude the loop lets through for both signs: "2147483648" is refused here,
  // "-2147483648" is accepted.
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace game
