/*
 * Reads a tutorial overlay from JSON text and refuses the whole text on the first problem found.
 * ReadFields rejects unknown members, then reads each field with its default, and last checks the
 * fields against each other. The helpers throw a Refusal with the message, and ReadHelpOverlay
 * turns that or a JSON error into the string side of its result. Two further functions derive a
 * resource path and a readable instance name from a template path.
 */
#include "game/tutorial/HelpOverlay.h"

#include <cctype>
#include <initializer_list>
#include <optional>

#include "engine/json/StrictJson.h"

namespace game {
namespace {

// An exclusive bound: rows and columns run from 0 to 63.
constexpr int kMaxCell = 64;  // larger than any board a level file can describe

// Not derived from std::exception; ReadHelpOverlay catches it by its own type, so the readers must
// be called from there.
struct Refusal {
  std::string message;
};

// Only an absent member gives the fallback. A value of another type or an unlisted name is refused
// with the choices spelled out, such as "'bubble' must be one of top, middle, bottom".
template <typename Enum>
Enum Choice(const engine::Json& object, const char* key, std::initializer_list<std::pair<const char*, Enum>> choices,
            Enum fallback) {
  const auto found = object.find(key);
  if (found == object.end()) return fallback;
  if (found->is_string()) {
    for (const auto& [name, value] : choices) {
      if (*found == name) return value;
    }
  }
  std::string names;
  for (const auto& choice : choices) names += std::string(names.empty() ? "" : ", ") + choice.first;
  throw Refusal{std::string("'") + key + "' must be one of " + names};
}

bool Flag(const engine::Json& object, const char* key, bool fallback) {
  const auto found = object.find(key);
  if (found == object.end()) return fallback;
  // Numbers and strings such as 1 or "true" are refused, not converted, and so is null.
  if (!found->is_boolean()) throw Refusal{std::string("'") + key + "' must be true or false"};
  return found->get<bool>();
}

int CellIndex(const engine::Json& value) {
  // The type is tested first, so a string or fraction never reaches get. The range is tested as
  // long long before narrowing, since 4294967296 cast to a 32-bit int could come out as the valid
  // index 0.
  if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() >= kMaxCell) {
    throw Refusal{"'opening.cells' entries must be [row, column] with whole numbers from 0 to " +
                  std::to_string(kMaxCell - 1)};
  }
  return static_cast<int>(value.get<long long>());
}

HelpOverlay::Cells ReadCells(const engine::Json& list) {
  // An empty list is refused: it would count as an opening for the 'arrow' check while naming no
  // cell.
  if (!list.is_array() || list.empty()) throw Refusal{"'opening.cells' must be a list of [row, column] pairs"};
  HelpOverlay::Cells cells;
  for (const engine::Json& pair : list) {
    if (!pair.is_array() || pair.size() != 2) throw Refusal{"'opening.cells' entries must be [row, column]"};
    cells.cells.emplace_back(CellIndex(pair[0]), CellIndex(pair[1]));
  }
  return cells;
}

HelpOverlay::Opening ReadOpening(const engine::Json& object) {
  const auto found = object.find("opening");
  // A missing member and an explicit null both mean no opening. Past the next check the object has
  // exactly one member, so begin() is that member.
  if (found == object.end() || found->is_null()) return std::monostate{};
  if (!found->is_object() || found->size() != 1) {
    throw Refusal{"'opening' must be an object with exactly one of 'cells', 'group', 'element'"};
  }
  const std::string key = found->begin().key();
  const engine::Json& value = found->begin().value();
  if (key == "cells") return ReadCells(value);
  if (key == "group") {
    // A group has no data of its own, so true is the one accepted value; false is refused and not
    // read as "no opening".
    if (value != true) throw Refusal{"'opening.group' must be true"};
    return HelpOverlay::Group{};
  }
  if (key == "element") {
    if (!value.is_string() || value.get<std::string>().empty()) {
      throw Refusal{"'opening.element' must be a non-empty object path"};
    }
    return HelpOverlay::Element{value.get<std::string>()};
  }
  throw Refusal{"'opening' has an unknown member '" + key + "'"};
}

// Without this check a misspelt "maks" would be ignored and the mask would quietly keep its
// default. A new field has to be added to this list as well as to ReadFields.
void RefuseUnknownMembers(const engine::Json& object) {
  static const std::initializer_list<std::string_view> known = {"text", "mask",   "opening", "arrow", "pointing",
                                                               "bubble", "next", "skip",    "until"};
  for (const auto& [key, value] : object.items()) {
    bool isKnown = false;
    for (std::string_view name : known) isKnown = isKnown || key == name;
    if (!isKnown) throw Refusal{"unknown member '" + key + "'"};
  }
}

HelpOverlay ReadFields(const engine::Json& object) {
  RefuseUnknownMembers(object);
  HelpOverlay overlay;
  const auto text = object.find("text");
  if (text == object.end() || !text->is_string() || text->get<std::string>().empty()) {
    throw Refusal{"'text' must be a non-empty string"};
  }
  overlay.text = text->get<std::string>();
  overlay.mask = Flag(object, "mask", true);
  overlay.opening = ReadOpening(object);
  overlay.arrow = Flag(object, "arrow", false);
  using P = HelpOverlay::Pointing;
  overlay.pointing = Choice(object, "pointing", {{"down", P::Down}, {"up", P::Up}, {"left", P::Left}, {"right", P::Right}},
                            P::Down);
  using B = HelpOverlay::BubblePlace;
  overlay.bubble = Choice(object, "bubble", {{"top", B::Top}, {"middle", B::Middle}, {"bottom", B::Bottom}}, B::Middle);
  overlay.next = Flag(object, "next", false);
  overlay.skip = Flag(object, "skip", false);
  using U = HelpOverlay::Until;
  overlay.until = Choice(object, "until", {{"next", U::Next}, {"tap", U::Tap}, {"move", U::Move}, {"hide", U::Hide}},
                         U::Hide);
  // These checks come after all fields are read because they work on the defaults too. "until":
  // "tap" alone passes, as the mask defaults to true; "until": "next" alone is refused, as 'next'
  // defaults to false.
  if (overlay.arrow && std::holds_alternative<std::monostate>(overlay.opening)) {
    throw Refusal{"'arrow' needs an 'opening' to point at"};
  }
  if (overlay.until == U::Next && !overlay.next) throw Refusal{"'until' is \"next\" but 'next' is not set"};
  if (overlay.until == U::Tap && !overlay.mask) throw Refusal{"'until' is \"tap\" but there is no mask to tap"};
  return overlay;
}

}  // namespace

std::variant<HelpOverlay, std::string> ReadHelpOverlay(std::string_view text) {
  try {
    return ReadFields(engine::ReadObject(text));
  } catch (const engine::JsonError& error) {
    return std::string(error.what());
  } catch (const Refusal& refusal) {
    return refusal.message;
  }
}

std::string HelpOverlayResource(std::string_view templatePath) {
  const std::size_t slash = templatePath.rfind('/');
  // A path without a slash is used whole, so "Level3Step2" and "Prefabs/Play/Help/Level3Step2"
  // give the same resource.
  return "Tutorial/" + std::string(slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1));
}

std::string HelpOverlayInstanceName(std::string_view templatePath) {
  const std::size_t slash = templatePath.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1);
  std::string name;
  for (std::size_t k = 0; k < last.size(); ++k) {
    // The cctype functions are undefined for negative values, which a plain char can hold, hence
    // the unsigned copies.
    const unsigned char c = static_cast<unsigned char>(last[k]);
    // 0 stands for "no character before", which keeps a space from being put in front of the first
    // letter.
    const unsigned char before = k > 0 ? static_cast<unsigned char>(last[k - 1]) : 0;
    const bool wordStarts = std::isupper(c) != 0 && before != 0;
    const bool numberStarts = std::isdigit(c) != 0 && before != 0 && std::isdigit(before) == 0;
    const bool wordAfterNumber = std::isalpha(c) != 0 && std::isdigit(before) != 0;
    // "Level10BeginStep1" becomes "Level 10 Begin Step 1": the 0 follows a digit and adds no
    // space, while B follows one and does. Each capital starts a word, so "UI" becomes "U I". The
    // test of the last character avoids a double space where the name already has one.
    if ((wordStarts || numberStarts || wordAfterNumber) && !name.empty() && name.back() != ' ') name += ' ';
    name += static_cast<char>(c);
  }
  return name;
}

}  // namespace game
