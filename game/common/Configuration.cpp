/*
 * Holds the game's tunable values and the two ways to set them: a whole JSON data file through
 * LoadTunables, or one name and text value through SetTunable. Both look names up in one table of
 * fields, turn the input into a typed value, check its range and the combined life recovery time,
 * and only then call Store. Helpers report trouble as a message, with an empty string for success,
 * and the public setters turn that into an optional that is empty on success. The rest answers
 * lookups: shop slots, tunable names and template paths.
 */
#include "game/common/Configuration.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <type_traits>
#include <variant>

#include "engine/json/StrictJson.h"
#include "engine/resources/Resources.h"

namespace game {
namespace {

// Where a field lives: the tunables of the life rules are members of the owned LifeState,
// reached through Configuration's references, so the table holds an accessor rather than a
// pointer to member.
using FieldTarget = std::variant<float*, int*, bool*>;
// Chooses how a value is read and which type name an error message shows. It must agree with the
// pointer type the field's accessor returns, or Store would throw on the mismatch.
enum class FieldKind { Float, Int, Bool };

// Takes the kind from the member's declared type at compile time, so a table row cannot disagree
// with the member it names.
template <typename T>
constexpr FieldKind KindOf() {
  if constexpr (std::is_same_v<T, float>) return FieldKind::Float;
  else if constexpr (std::is_same_v<T, int>) return FieldKind::Int;
  else {
    // Depends on T, so it is checked only when this branch is instantiated: a float or int member
    // never reaches it, and a member of another type stops the build.
    static_assert(std::is_same_v<T, bool>, "a tunable is a float, an int or a bool");
    return FieldKind::Bool;
  }
}

// Limits what the data file may hold. SetTunable does not look at it and accepts fields of every
// source.
enum class Source {
  DataFile,          // must be in the data file
  DataFileOptional,  // may be left out of the data file; has a built-in default
  CommandLineOnly,   // play state that only SetTunable may preset
};

// One row of the table. The name serves as the JSON member, the SetTunable name and the word in
// error messages.
struct Field {
  std::string_view name;
  FieldKind kind;
  FieldTarget (*target)(Configuration&);
  Source source;
  // Accepted values (flags have no range). Negative times, prices or counts are refused, and
  // so are values so large that the sums and products they enter could leave the int range.
  double minimum;
  // Both ends are accepted. They are doubles so that one pair of limits serves floats and ints; a
  // double holds every 32-bit int exactly.
  double maximum;
};

// Upper bounds by kind of tunable: generous for balancing, far below the int range even when
// multiplied by a move's passes or added up over a long game.
constexpr int kMaxPointsPerPiece = 10'000;
constexpr int kMaxCoinAmount = 1'000'000;  // one bonus, cost or coin pack
constexpr int kMaxBoosterCount = 100;      // boosters in one package
constexpr int kMaxLevelNumber = 10'000;
constexpr int kMaxPrice = 10'000;          // store price, in the store's currency

// The member's C++ name becomes its public name, so renaming a member also renames it in the data
// file and on the command line. The reference is stripped from the type because the life members
// are references, and int& would match no kind. The lambda captures nothing, which lets it convert
// to the plain function pointer in Field.
#define VANTARO_FIELD(member, source, minimum, maximum)                                          \
  Field {                                                                                       \
    #member, KindOf<std::remove_cvref_t<decltype(std::declval<Configuration&>().member)>>(),   \
        [](Configuration& c) -> FieldTarget { return &c.member; }, Source::source, minimum,    \
        maximum                                                                                 \
  }

// Built once and never changed, so pointers to rows and views of their names stay valid for the
// whole run. The row order decides which missing or bad member is reported first and the order of
// TunableNames. The upper limits of the three life recovery fields are one week in their own
// units: 168 hours, 10080 minutes and 604800 seconds.
const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      VANTARO_FIELD(swapTime, DataFile, 0, 10),
      VANTARO_FIELD(destroyTime, DataFile, 0, 10),
      VANTARO_FIELD(dropTime, DataFile, 0, 10),
      VANTARO_FIELD(changingTime, DataFile, 0, 10),
      VANTARO_FIELD(hintDelay, DataFile, 0, 600),
      VANTARO_FIELD(scoreItem, DataFile, 0, kMaxPointsPerPiece),
      VANTARO_FIELD(finishedScoreItem, DataFile, 0, kMaxPointsPerPiece),
      VANTARO_FIELD(bonus1Star, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(bonus2Star, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(bonus3Star, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(package1Amount, DataFile, 1, kMaxBoosterCount),
      VANTARO_FIELD(package2Amount, DataFile, 1, kMaxBoosterCount),
      VANTARO_FIELD(beginFiveMovesLevel, DataFile, 1, kMaxLevelNumber),
      VANTARO_FIELD(beginRainbowLevel, DataFile, 1, kMaxLevelNumber),
      VANTARO_FIELD(beginBombBreakerLevel, DataFile, 1, kMaxLevelNumber),
      VANTARO_FIELD(beginFiveMovesCost1, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(beginFiveMovesCost2, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(beginRainbowCost1, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(beginRainbowCost2, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(beginBombBreakerCost1, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(beginBombBreakerCost2, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(keepPlayingCost, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(skipLevelCost, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(singleBreakerCost1, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(singleBreakerCost2, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(rowBreakerCost1, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(rowBreakerCost2, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(columnBreakerCost1, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(columnBreakerCost2, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(rainbowBreakerCost1, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(rainbowBreakerCost2, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(ovenBreakerCost1, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(ovenBreakerCost2, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(plusMoves, DataFileOptional, 0, 100),
      VANTARO_FIELD(showHint, DataFile, 0, 1),
      VANTARO_FIELD(product1Price, DataFile, 0, kMaxPrice),
      VANTARO_FIELD(product2Price, DataFile, 0, kMaxPrice),
      VANTARO_FIELD(product3Price, DataFile, 0, kMaxPrice),
      VANTARO_FIELD(product4Price, DataFile, 0, kMaxPrice),
      VANTARO_FIELD(product5Price, DataFile, 0, kMaxPrice),
      VANTARO_FIELD(product6Price, DataFile, 0, kMaxPrice),
      VANTARO_FIELD(product7Price, DataFile, 0, kMaxPrice),
      VANTARO_FIELD(product8Price, DataFile, 0, kMaxPrice),
      VANTARO_FIELD(product1Coin, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(product2Coin, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(product3Coin, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(product4Coin, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(product5Coin, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(product6Coin, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(product7Coin, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(product8Coin, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(maxLevel, DataFileOptional, 1, kMaxLevelNumber),
      VANTARO_FIELD(encouragingPopup, DataFile, 0, 1000),
      VANTARO_FIELD(maxLife, DataFile, 1, 100),
      VANTARO_FIELD(lifeRecoveryHour, DataFile, 0, 168),
      VANTARO_FIELD(lifeRecoveryMinute, DataFile, 0, 7 * 24 * 60),
      VANTARO_FIELD(lifeRecoverySecond, DataFile, 0, 7 * 24 * 3600),
      VANTARO_FIELD(recoveryCostPerLife, DataFile, 0, kMaxCoinAmount),
      VANTARO_FIELD(sound, CommandLineOnly, 0, 1),
      VANTARO_FIELD(music, CommandLineOnly, 0, 1),
      VANTARO_FIELD(autoPopup, CommandLineOnly, 0, kMaxLevelNumber),
      VANTARO_FIELD(beginFiveMoves, CommandLineOnly, 0, 1),
      VANTARO_FIELD(beginRainbow, CommandLineOnly, 0, 1),
      VANTARO_FIELD(beginBombBreaker, CommandLineOnly, 0, 1),
      VANTARO_FIELD(touchIsSwallowed, CommandLineOnly, 0, 1),
  };
  return fields;
}

#undef VANTARO_FIELD

// An exact, case-sensitive search; null when no row has the name.
const Field* FindField(std::string_view name) {
  for (const Field& field : Fields()) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

using FieldValue = std::variant<float, int, bool>;

// Names what the file held, for the "must be ..., not ..." messages. The integer test also covers
// unsigned numbers, and a value written as 5.0 counts as a number with a fraction, so an int field
// refuses it.
std::string_view KindName(const engine::Json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "a flag";
  if (value.is_number_integer()) return "an integer";
  if (value.is_number_float()) return "a number with a fraction";
  if (value.is_string()) return "a string";
  return "an array or object";
}

std::string_view ExpectedName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Float: return "a number";
    case FieldKind::Int: return "an integer";
    case FieldKind::Bool: return "true or false";
  }
  // Reached only by a value outside the enum, since each named kind returns above.
  return "unknown";
}

// The caller must have checked that the value is an integer. Unsigned values are compared as
// unsigned first: 18446744073709551615 read as a signed 64-bit number would turn into -1 and seem
// to fit.
bool FitsInt(const engine::Json& value) {
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  }
  const auto number = value.get<std::int64_t>();
  return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

// Converts a member read from the data file; an empty result string means success.
std::string ConvertMember(const Field& field, const engine::Json& raw, FieldValue& out) {
  const auto wrongType = [&] {
    return "\"" + std::string(field.name) + "\" must be " + std::string(ExpectedName(field.kind)) + ", not " +
           std::string(KindName(raw));
  };
  // Only a JSON true or false will do; 0 and 1 are refused as the wrong type.
  if (field.kind == FieldKind::Bool) {
    if (!raw.is_boolean()) return wrongType();
    out = raw.get<bool>();
    return {};
  }
  if (field.kind == FieldKind::Int) {
    if (!raw.is_number_integer()) return wrongType();
    // Checked before the cast below, which would otherwise cut a value such as 4294967297 down to
    // 1 and let it pass the range check.
    if (!FitsInt(raw)) return "\"" + std::string(field.name) + "\" is outside the 32-bit integer range";
    out = static_cast<int>(raw.get<std::int64_t>());
    return {};
  }
  // Takes integers too, so a float field may be written as 1 or 1.0.
  if (!raw.is_number()) return wrongType();
  const auto value = static_cast<float>(raw.get<double>());
  // A number that is finite as a double can be too big for a float: 1e39 becomes infinite here and
  // is refused.
  if (!std::isfinite(value)) return "\"" + std::string(field.name) + "\" is not a finite number";
  out = value;
  return {};
}

// Returns an empty string when the value lies within the field's limits, ends included. A maxLife
// of 0 gives "maxLife" must be at least 1, not 0; a swapTime of 10.5 gives "swapTime" must be at
// most 10, not 10.5. Flags pass without a check.
std::string CheckRange(const Field& field, const FieldValue& value) {
  double number = 0.0;
  if (const auto* f = std::get_if<float>(&value)) number = *f;
  else if (const auto* i = std::get_if<int>(&value)) number = *i;
  else return {};
  if (number >= field.minimum && number <= field.maximum) return {};
  // Whole numbers print without an exponent (1000000, not 1e+06).
  const auto shown = [](std::ostringstream& out, double x) {
    // The size test comes before the cast, so the number is sure to fit in 64 bits.
    if (x == std::floor(x) && std::fabs(x) < 1e15) out << static_cast<std::int64_t>(x);
    else out << x;
  };
  const bool low = number < field.minimum;
  std::ostringstream message;
  message << '"' << field.name << "\" must be at " << (low ? "least " : "most ");
  shown(message, low ? field.minimum : field.maximum);
  message << ", not ";
  shown(message, number);
  return message.str();
}

// Makes outside text fit for a message: at most 40 bytes, in quotation marks, with control and
// non-ASCII characters escaped. The cut can fall inside a UTF-8 character; the replace handler
// then puts a substitution mark there, where the default handler would throw.
std::string Quote(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return nlohmann::json(shown).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Parses the text form used by SetTunable; an empty result string means success.
std::string ParseText(const Field& field, std::string_view text, FieldValue& out) {
  const auto invalid = [&] {
    return Quote(text) + " is not " + std::string(ExpectedName(field.kind)) + " for \"" + std::string(field.name) +
           "\"";
  };
  // Only the exact words count: "1", "True" and "yes" are refused.
  if (field.kind == FieldKind::Bool) {
    if (text == "true") out = true;
    else if (text == "false") out = false;
    else return invalid();
    return {};
  }
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (field.kind == FieldKind::Int) {
    int value = 0;
    const auto [stop, errc] = std::from_chars(begin, end, value);
    // The whole text must be used up, so "12abc" and "3.5" fail, as do " 12" and "+12", since
    // from_chars skips neither spaces nor a plus sign. A number beyond the int range sets errc and
    // gets the same message.
    if (text.empty() || errc != std::errc() || stop != end) return invalid();
    out = value;
    return {};
  }
  float value = 0.0f;
  const auto [stop, errc] = std::from_chars(begin, end, value, std::chars_format::general);
  // from_chars accepts "inf" and "nan" as floats, so the finite test is needed. It also keeps NaN
  // away from CheckRange, where each comparison with it would be false.
  if (text.empty() || errc != std::errc() || stop != end || !std::isfinite(value)) return invalid();
  out = value;
  return {};
}

// Writes a value that has already been checked. The visit recovers the member's type from its
// pointer, and std::get throws if the value holds another type; ConvertMember and ParseText
// prevent that by choosing the type from the field's kind.
void Store(Configuration& configuration, const Field& field, const FieldValue& value) {
  std::visit(
      [&](auto* target) {
        using Member = std::remove_pointer_t<decltype(target)>;
        *target = std::get<Member>(value);
      },
      field.target(configuration));
}

// Each part may be 0 within its own range, so only the sum shows a recovery time of nothing. 0 h
// 30 min 0 s makes 1800 and passes; three zeros are refused. The sum is made in 64 bits so that it
// cannot overflow for any int arguments.
std::string LifeRecoveryError(int hours, int minutes, int seconds) {
  const std::int64_t total = std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60 + seconds;
  if (total > 0) return {};
  return "the life recovery time (lifeRecoveryHour, lifeRecoveryMinute, lifeRecoverySecond) must be above 0";
}

}  // namespace

// The life members are references into lifeState_, so a change made through either side is seen by
// the other and nothing is copied back. C++ initialises members in the order of their declaration,
// not of this list, so lifeState_ has to be declared before the references to it.
Configuration::Configuration(engine::Preferences& preferences)
    : lifeState_(preferences),
      maxLife(lifeState_.maxLife),
      lifeRecoveryHour(lifeState_.lifeRecoveryHour),
      lifeRecoveryMinute(lifeState_.lifeRecoveryMinute),
      lifeRecoverySecond(lifeState_.lifeRecoverySecond),
      recoveryCostPerLife(lifeState_.recoveryCostPerLife),
      life(lifeState_.life),
      timer(lifeState_.timer),
      exitDateTime(lifeState_.exitDateTime),
      LifeInitialized(lifeState_.LifeInitialized),
      preferences_(preferences) {}

Configuration::~Configuration() = default;

// Slots count from 1: slot 3 reads coins[2]. A slot outside 1 to 8 gives 0, which a real slot may
// also hold, so 0 alone does not prove that the slot is unknown.
int Configuration::ProductCoinOfSlot(int slot) const {
  const int coins[8] = {product1Coin, product2Coin, product3Coin, product4Coin,
                        product5Coin, product6Coin, product7Coin, product8Coin};
  return slot >= 1 && slot <= 8 ? coins[slot - 1] : 0;
}

// Same numbering as ProductCoinOfSlot, so one slot number gives both the price and the coins of a
// product.
float Configuration::ProductPriceOfSlot(int slot) const {
  const float prices[8] = {product1Price, product2Price, product3Price, product4Price,
                           product5Price, product6Price, product7Price, product8Price};
  return slot >= 1 && slot <= 8 ? prices[slot - 1] : 0.0f;
}

void Configuration::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  // With no stored preference the default of 1 turns sound on, and any stored value other than 1
  // turns it off. These two lines replace a sound or music value set through SetTunable before
  // Awake.
  sound = preferences_.GetInt(SoundPreference, 1) == 1;
  music = preferences_.GetInt(MusicPreference, 1) == 1;
  lifeState_.StartUp();
}

// Works in stages: parse, refuse unknown members, convert and check each field, check the life
// recovery time, then store. The first problem found ends the call with one message, and nothing
// is written before the last stage, so a refused file leaves the current values as they were.
std::optional<std::string> Configuration::LoadTunables(std::string_view jsonText, std::string_view sourceName) {
  const std::string prefix = "Tunables file " + std::string(sourceName) + ": ";
  engine::Json document;
  try {
    document = engine::ReadObject(jsonText);
  } catch (const engine::JsonError& error) {
    // These two codes get their own wording because the text can still be valid JSON; other errors
    // are reported as a syntax problem.
    if (error.code() == "OBJECT_REQUIRED") return prefix + "the top level must be a JSON object";
    if (error.code() == "DUPLICATE_MEMBER") return prefix + error.detail();
    return prefix + "not valid JSON (" + error.detail() + ")";
  }

  // Maps each field name to its value in the document. The pointers lead into document, which
  // stays unchanged until the function returns.
  std::map<std::string_view, const engine::Json*> byName;
  for (const auto& [name, raw] : document.items()) {
    const Field* field = FindField(name);
    // A command-line-only field is treated as unknown here, so a data file that holds "sound" is
    // refused.
    if (field == nullptr || field->source == Source::CommandLineOnly) {
      return prefix + "unknown member " + Quote(name);
    }
    byName[field->name] = &raw;
  }
  // Values wait here until every check has passed. The loop runs over the table and not over the
  // document, which is how a missing member is noticed.
  std::vector<std::pair<const Field*, FieldValue>> staged;
  for (const Field& field : Fields()) {
    if (field.source == Source::CommandLineOnly) continue;
    const auto found = byName.find(field.name);
    if (found == byName.end()) {
      // A left-out optional member is not staged, so the field keeps the value it has now. After
      // an earlier load or SetTunable that need not be the built-in default.
      if (field.source == Source::DataFileOptional) continue;
      return prefix + "missing member \"" + std::string(field.name) + "\"";
    }
    FieldValue value;
    if (std::string error = ConvertMember(field, *found->second, value); !error.empty()) return prefix + error;
    if (std::string error = CheckRange(field, value); !error.empty()) return prefix + error;
    staged.emplace_back(&field, value);
  }

  // Reads a value from the staged list, as the members still hold the old ones. The 0 at the end
  // is not reached for the three names used below: they are required members, so they are staged
  // by now.
  const auto stagedInt = [&](std::string_view name) {
    for (const auto& [field, value] : staged) {
      if (field->name == name) return std::get<int>(value);
    }
    return 0;
  };
  if (std::string error =
          LifeRecoveryError(stagedInt("lifeRecoveryHour"), stagedInt("lifeRecoveryMinute"), stagedInt("lifeRecoverySecond"));
      !error.empty()) {
    return prefix + error;
  }

  // The only writes of the load. From here no check can fail, so the fields change together.
  for (const auto& [field, value] : staged) Store(*this, *field, value);
  return std::nullopt;
}

// The resource name is used as the source name too, so a failed read and a bad value give messages
// with the same prefix.
std::optional<std::string> Configuration::LoadTunablesResource() {
  const engine::TextResource resource = engine::Resources::LoadText(TunablesResource);
  if (!resource) return "Tunables file " + std::string(TunablesResource) + ": " + resource.error;
  return LoadTunables(*resource.text, TunablesResource);
}

// Sets one field at once, whatever its source, after the same range check as the data file. On an
// error the field keeps its value.
std::optional<std::string> Configuration::SetTunable(std::string_view name, std::string_view valueText) {
  const Field* field = FindField(name);
  if (field == nullptr) return "unknown tunable " + Quote(name);
  FieldValue value;
  if (std::string error = ParseText(*field, valueText, value); !error.empty()) return error;
  if (std::string error = CheckRange(*field, value); !error.empty()) return error;
  if (const auto* number = std::get_if<int>(&value)) {
    // Tries the new value together with the current values of the other two parts, so the order of
    // calls matters. To go from 0 h 30 min to 1 h 0 min, set the hour first: setting the minutes
    // to 0 first would make the total 0 and be refused.
    const int hours = field->name == "lifeRecoveryHour" ? *number : lifeRecoveryHour;
    const int minutes = field->name == "lifeRecoveryMinute" ? *number : lifeRecoveryMinute;
    const int seconds = field->name == "lifeRecoverySecond" ? *number : lifeRecoverySecond;
    // Only a change to one of the life recovery fields can be refused for their total; other int
    // fields skip the test.
    if (field->name.starts_with("lifeRecovery")) {
      if (std::string error = LifeRecoveryError(hours, minutes, seconds); !error.empty()) return error;
    }
  }
  Store(*this, *field, value);
  return std::nullopt;
}

// Lists the names a data file may hold, optional ones included, in table order. The
// command-line-only names are left out although SetTunable accepts them.
std::vector<std::string_view> Configuration::TunableNames() {
  std::vector<std::string_view> names;
  for (const Field& field : Fields()) {
    if (field.source != Source::CommandLineOnly) names.push_back(field.name);
  }
  return names;
}

// Only joins the prefix and the name; it does not check that such a template exists.
std::string Configuration::Doll(std::string_view name) { return "Doll/" + std::string(name); }

// Pairs each template's operation name with its path: the piece templates first, in their own
// table's order, then the rest. The list is put together on the first call and the same vector is
// returned after that, so callers may keep the reference.
const std::vector<CatalogueEntry>& Configuration::TemplateCatalogue() {
  static const std::vector<CatalogueEntry> entries = [] {
    std::vector<CatalogueEntry> all;
    for (const PieceTemplate& piece : kPieceTemplates) all.push_back({piece.operation, piece.path});
    // Kept by hand: each text repeats the name of the function beside it, and a new template
    // function appears in the catalogue only once it has a row here.
    const CatalogueEntry others[] = {
        {"BlueBoxExplosion", BlueBoxExplosion()},
        {"BreakerExplosion1", BreakerExplosion1()},
        {"ColRowBreaker1", ColRowBreaker1()},
        {"GreenBoxExplosion", GreenBoxExplosion()},
        {"BreakerExplosion2", BreakerExplosion2()},
        {"ColRowBreaker2", ColRowBreaker2()},
        {"OrangeCookieExplosion", OrangeCookieExplosion()},
        {"BreakerExplosion3", BreakerExplosion3()},
        {"ColRowBreaker3", ColRowBreaker3()},
        {"PurpleCookieExplosion", PurpleCookieExplosion()},
        {"BreakerExplosion4", BreakerExplosion4()},
        {"ColRowBreaker4", ColRowBreaker4()},
        {"RedCookieExplosion", RedCookieExplosion()},
        {"BreakerExplosion5", BreakerExplosion5()},
        {"ColRowBreaker5", ColRowBreaker5()},
        {"YellowCookieExplosion", YellowCookieExplosion()},
        {"BreakerExplosion6", BreakerExplosion6()},
        {"ColRowBreaker6", ColRowBreaker6()},
        {"ColumnBreakerAnimation1", ColumnBreakerAnimation1()},
        {"ColumnBreakerAnimation2", ColumnBreakerAnimation2()},
        {"ColumnBreakerAnimation3", ColumnBreakerAnimation3()},
        {"ColumnBreakerAnimation4", ColumnBreakerAnimation4()},
        {"ColumnBreakerAnimation5", ColumnBreakerAnimation5()},
        {"ColumnBreakerAnimation6", ColumnBreakerAnimation6()},
        {"BigColumnBreakerAnimation1", BigColumnBreakerAnimation1()},
        {"BigColumnBreakerAnimation2", BigColumnBreakerAnimation2()},
        {"BigColumnBreakerAnimation3", BigColumnBreakerAnimation3()},
        {"BigColumnBreakerAnimation4", BigColumnBreakerAnimation4()},
        {"BigColumnBreakerAnimation5", BigColumnBreakerAnimation5()},
        {"BigColumnBreakerAnimation6", BigColumnBreakerAnimation6()},
        {"Waffle1", Waffle1()},
        {"Waffle2", Waffle2()},
        {"Waffle3", Waffle3()},
        {"NodeTemplate", NodeTemplate()},
        {"LightTileTemplate", LightTileTemplate()},
        {"DarkTileTemplate", DarkTileTemplate()},
        {"NoneTileTemplate", NoneTileTemplate()},
        {"TileBorderTop", TileBorderTop()},
        {"TileBorderBottom", TileBorderBottom()},
        {"TileBorderLeft", TileBorderLeft()},
        {"TileBorderRight", TileBorderRight()},
        {"Mask", Mask()},
        {"RocketGeneric", RocketGeneric()},
        {"LegoBoxGeneric", LegoBoxGeneric()},
        {"CollectibleBox", CollectibleBox()},
        {"ColumnRowBreaker", ColumnRowBreaker()},
        {"GenericBombBreaker", GenericBombBreaker()},
        {"GenericXBreaker", GenericXBreaker()},
        {"Lock1", Lock1()},
        {"RainbowExplosion", RainbowExplosion()},
        {"RingExplosion", RingExplosion()},
        {"BreakableExplosion", BreakableExplosion()},
        {"MineExplosion", MineExplosion()},
        {"BoosterActive", BoosterActive()},
        {"StarExplode", StarExplode()},
        {"StarGold", StarGold()},
        {"ProgressGoldStar", ProgressGoldStar()},
        {"LoadingImage", LoadingImage()},
        {"Level1Step1", Level1Step1()},
        {"Level1Step2", Level1Step2()},
        {"Level1Step3", Level1Step3()},
        {"Level2Step1", Level2Step1()},
        {"Level2Step2", Level2Step2()},
        {"Level2Step3", Level2Step3()},
        {"Level3Step1", Level3Step1()},
        {"Level3Step2", Level3Step2()},
        {"Level3Step3", Level3Step3()},
        {"Level3Step4", Level3Step4()},
        {"Level3Step5", Level3Step5()},
        {"Level4Step1", Level4Step1()},
        {"Level4Step2", Level4Step2()},
        {"Level4Step3", Level4Step3()},
        {"Level5Step1", Level5Step1()},
        {"Level5Step2", Level5Step2()},
        {"Level6Step1", Level6Step1()},
        {"Level7Step1", Level7Step1()},
        {"Level7Step2", Level7Step2()},
        {"Level9Step1", Level9Step1()},
        {"Level10BeginStep1", Level10BeginStep1()},
        {"Level12Step1", Level12Step1()},
        {"Level12Step2", Level12Step2()},
        {"Level13Step1", Level13Step1()},
        {"Level13Step2", Level13Step2()},
        {"Level15Step1", Level15Step1()},
        {"Level15Step2", Level15Step2()},
        {"Level16Step1", Level16Step1()},
        {"Level18Step1", Level18Step1()},
        {"Level18Step2", Level18Step2()},
        {"Level20BeginStep1", Level20BeginStep1()},
        {"Level23BeginStep1", Level23BeginStep1()},
        {"Level25Step1", Level25Step1()},
        {"Level25Step2", Level25Step2()},
        {"Level31Step1", Level31Step1()},
        {"Level61Step1", Level61Step1()},
        {"Level76Step1", Level76Step1()},
      };
    all.insert(all.end(), std::begin(others), std::end(others));
    return all;
  }();
  return entries;
}

}  // namespace game
