/*
 * Reads JSON text into a tree under stricter rules than the library's own, writes trees back as
 * compact text, and gives typed access to members. On reading, the library's event parser drives
 * StrictTreeBuilder, which grows the tree and records why it refused a text. ReadJson then scans
 * the text a second time to find where the value ended and refuses anything but white space after
 * it. The member accessors share FindMember for lookup and AsInt for integers, and report failures
 * as JsonError.
 */
#include "engine/json/StrictJson.h"

#include <cmath>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {
namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The reader's own messages begin with "[json.exception.<kind>.<id>] "; ours carry a code.
std::string WithoutLibraryPrefix(const std::string& message) {
  if (!message.empty() && message.front() == '[') {
    // A message "[json.exception.parse_error.101] parse error" becomes "parse error"; one with no
    // closing "] " is kept whole.
    const size_t close = message.find("] ");
    if (close != std::string::npos) return message.substr(close + 2);
  }
  return message;
}

// A short, printable excerpt of text at offset, for error messages.
std::string Excerpt(std::string_view text, size_t offset) {
  std::string excerpt;
  // The limit is tested before a byte is added, so an escape that starts at 19 characters brings
  // the excerpt to 23.
  for (size_t i = offset; i < text.size() && excerpt.size() < 20; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      excerpt.push_back(static_cast<char>(c));
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      excerpt += "\\x";
      excerpt.push_back(kHex[c >> 4]);
      excerpt.push_back(kHex[c & 0x0F]);
    }
  }
  return excerpt;
}

// Builds the tree while refusing what the library reader lets through: repeated member
// names, integers that do not fit in 64 bits and excessive nesting.
class StrictTreeBuilder {
 public:
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  // The handlers down to parse_error are called by the library reader. Returning true lets it go
  // on, and returning false stops it.
  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool value) { return Put(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return Put(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Put(Json(value)); }
  bool number_float(Json::number_float_t value, const string_t& literal) {
    // The reader falls back to a floating-point value when an integer literal overflows 64 bits,
    // and only the literal still shows that. 18446744073709551616 has no '.', 'e' or 'E' and is
    // refused here, whereas 1e3 is stored.
    if (literal.find_first_of(".eE") == string_t::npos) {
      return Fail("NUMBER_RANGE", "integer " + literal + " at " + Where() + " does not fit in 64 bits");
    }
    return Put(Json(value));
  }
  bool string(string_t& value) { return Put(Json(std::move(value))); }
  bool binary(binary_t&) { return Fail("MALFORMED_JSON", "binary values are not JSON text"); }

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool key(string_t& name) {
    Frame& frame = frames_.back();
    // The set takes a copy, so the name can still be quoted in the message or moved into
    // pendingKey. Testing here, before the member's value is read, is what lets Place append
    // without a search.
    if (!frame.names.insert(name).second) {
      const std::string location = frames_.size() == 1 ? "the top-level object" : "the object at " + PathOfTop();
      return Fail("DUPLICATE_MEMBER", "member \"" + name + "\" appears more than once in " + location);
    }
    frame.pendingKey = std::move(name);
    return true;
  }
  bool end_object() {
    // Only the bookkeeping goes. The finished object already sits in its parent, because Open
    // placed it there before pushing the frame.
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() {
    frames_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) {
    // The reader reports a number beyond double range, such as 1e999, as out_of_range; its other
    // errors mean the text is malformed.
    const bool outOfRange = dynamic_cast<const nlohmann::json::out_of_range*>(&error) != nullptr;
    return Fail(outOfRange ? "NUMBER_RANGE" : "MALFORMED_JSON", WithoutLibraryPrefix(error.what()));
  }

  // The code doubles as the failure flag, so Fail must be given one that is not empty.
  [[nodiscard]] bool Failed() const { return !code_.empty(); }
  [[noreturn]] void Throw() const { throw JsonError(code_, detail_); }
  // Moves the tree out, so call it once, after Failed() has returned false.
  [[nodiscard]] Json TakeRoot() { return std::move(root_); }

 private:
  // One container that is still open. `container` points into the tree under root_ and owns
  // nothing.
  struct Frame {
    Json* container;
    std::unordered_set<std::string> names;  // objects only
    std::string pendingKey;                 // objects only: the member being read
  };

  // Adds a value where the reader stands and returns where it now lives. The object was
  // checked for a repeated name in key(), so the member is appended without a search;
  // the returned pointer stays valid while the value is open because no sibling is added
  // before it closes.
  Json* Place(Json value) {
    // With nothing open, the value is the whole document.
    if (frames_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Frame& frame = frames_.back();
    if (frame.container->is_array()) {
      auto& elements = frame.container->get_ref<Json::array_t&>();
      elements.push_back(std::move(value));
      return &elements.back();
    }
    // The ordered map is a vector of pairs underneath. Casting to that base reaches the plain
    // emplace_back, where the map's own insertion would compare the key with the members already
    // there.
    auto& members = static_cast<Json::object_t::Container&>(frame.container->get_ref<Json::object_t&>());
    members.emplace_back(std::move(frame.pendingKey), std::move(value));
    return &members.back().second;
  }

  // For values with no children: the address from Place is not needed, as nothing will be added
  // inside them.
  bool Put(Json value) {
    Place(std::move(value));
    return true;
  }

  bool Open(Json container) {
    // frames_ holds the containers already open, so the 512th still opens and the 513th is
    // refused. The test comes before Place, so a refused container does not enter the tree.
    if (static_cast<int>(frames_.size()) >= kMaxJsonDepth) {
      return Fail("NESTING_TOO_DEEP", "arrays and objects are nested more than " + std::to_string(kMaxJsonDepth) +
                                          " levels deep at " + PathOfTop());
    }
    Json* placed = Place(std::move(container));
    frames_.push_back(Frame{placed, {}, {}});
    return true;
  }

  // JSON Pointer of the innermost open container.
  std::string PathOfTop() const {
    // Each frame but the last adds the step to its newest child, which is the next open container.
    // With {"a/b":[0,{ read so far, the outer object gives "/a~1b" and the array, now holding two
    // elements, gives "/1".
    std::string path;
    for (size_t i = 0; i + 1 < frames_.size(); ++i) {
      const Frame& frame = frames_[i];
      path.push_back('/');
      if (frame.container->is_array()) {
        path += std::to_string(frame.container->size() - 1);
      } else {
        for (char c : frame.container->get_ref<const Json::object_t&>().back().first) {
          if (c == '~') path += "~0";
          else if (c == '/') path += "~1";
          else path.push_back(c);
        }
      }
    }
    return path.empty() ? "/" : path;
  }

  // Place of a value that has been read but not yet added. In an array its index is therefore the
  // present size, not size - 1 as in PathOfTop: the third element of a top-level array is at "/2".
  std::string Where() const {
    if (frames_.empty()) return "the top level";
    const Frame& top = frames_.back();
    std::string path = PathOfTop();
    // Otherwise the "/" that stands for the top level would double the separator below.
    if (path == "/") path.clear();
    if (top.container->is_array()) return path + "/" + std::to_string(top.container->size());
    return path + "/" + top.pendingKey;
  }

  // Returns false so that a handler can pass the refusal straight on and stop the reader, which
  // keeps this reason from being replaced by a later one.
  bool Fail(std::string code, std::string detail) {
    code_ = std::move(code);
    detail_ = std::move(detail);
    return false;
  }

  Json root_;
  // Open containers, outermost first; empty before the root value opens and after it closes.
  std::vector<Frame> frames_;
  std::string code_;
  std::string detail_;
};

// Offset just past a comment that starts at `pos`, matching the library reader: a line
// comment ends at a line break or a NUL, a block comment after "*/".
size_t SkipComment(std::string_view text, size_t pos) {
  // A '/' that is the last character opens no comment; the scan simply ends.
  if (pos + 1 >= text.size()) return text.size();
  if (text[pos + 1] == '/') {
    pos += 2;
    while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r' && text[pos] != '\0') ++pos;
    return pos < text.size() ? pos + 1 : pos;
  }
  const size_t close = text.find("*/", pos + 2);
  return close == std::string_view::npos ? text.size() : close + 2;
}

size_t SkipSpaceAndComments(std::string_view text, size_t pos) {
  while (pos < text.size()) {
    if (IsJsonSpace(text[pos])) {
      ++pos;
    } else if (text[pos] == '/') {
      pos = SkipComment(text, pos);
    } else {
      break;
    }
  }
  return pos;
}

// `pos` is at the opening quote and the result is just past the closing one.
size_t SkipString(std::string_view text, size_t pos) {
  for (++pos; pos < text.size(); ++pos) {
    // Stepping over the escaped character keeps \" from ending the string. A backslash at the very
    // end may push pos past the text, which is why the fallback returns the size and not pos.
    if (text[pos] == '\\') ++pos;
    else if (text[pos] == '"') return pos + 1;
  }
  return text.size();
}

size_t SkipDigits(std::string_view text, size_t pos) {
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  return pos;
}

// The number grammar taken greedily, as the library's scanner does: "01" is the number 0
// followed by "1", and "1.5.3" is 1.5 followed by ".3".
size_t SkipNumber(std::string_view text, size_t pos) {
  // In "-12.5e+3," the sign moves pos to 1, the digits to 3, the fraction to 5 and the exponent to
  // 8, where the comma stops it.
  if (pos < text.size() && text[pos] == '-') ++pos;
  if (pos < text.size() && text[pos] == '0') ++pos;
  else pos = SkipDigits(text, pos);
  if (pos + 1 < text.size() && text[pos] == '.' && text[pos + 1] >= '0' && text[pos + 1] <= '9') {
    pos = SkipDigits(text, pos + 1);
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    // Looks ahead on a separate index, so an 'e' with no digit after it stays outside the number.
    size_t exponent = pos + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && text[exponent] >= '0' && text[exponent] <= '9') pos = SkipDigits(text, exponent);
  }
  return pos;
}

// Where the first value ends. Only called on a text whose first value the library reader
// has accepted, so the value is well formed; the scan still never leaves the text.
size_t EndOfFirstValue(std::string_view text) {
  size_t pos = 0;
  // The library reader skips a UTF-8 byte order mark, so this scan must skip it too for the two to
  // agree on where the value starts.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  pos = SkipSpaceAndComments(text, pos);
  if (pos >= text.size()) return pos;
  switch (text[pos]) {
    case '"': return SkipString(text, pos);
    case 't':
    case 'n': return std::min(pos + 4, text.size());
    case 'f': return std::min(pos + 5, text.size());
    case '{':
    case '[': {
      // One counter serves both bracket kinds, since the reader has already checked that they pair
      // up. Strings and comments are jumped whole, so brackets inside them do not count: in
      // {"a":["]"]} x the depth goes 1, 2, 1, 0 and the result is offset 11.
      int depth = 0;
      while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
          pos = SkipString(text, pos);
          continue;
        }
        if (c == '/') {
          pos = SkipComment(text, pos);
          continue;
        }
        ++pos;
        if (c == '{' || c == '[') ++depth;
        else if ((c == '}' || c == ']') && --depth == 0) return pos;
      }
      return pos;
    }
    default: return SkipNumber(text, pos);
  }
}

// The article is part of the name because callers put it straight into a sentence.
std::string KindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a floating-point number";
    default: return "not JSON";
  }
}

const Json& RequireObjectValue(const Json& object, std::string_view key) {
  // Checked first because get_ref on another kind would throw the library's own exception instead
  // of a JsonError. The key serves only the message.
  if (!object.is_object()) {
    throw JsonError("OBJECT_REQUIRED", "looking up member \"" + std::string(key) + "\" in " + KindName(object) +
                                           " instead of an object");
  }
  return object;
}

// Searches in member order, so the cost grows with the size of the object. The pointer leads into
// `object`; nullptr means absent, while a member holding null gives a pointer to that null.
const Json* FindMember(const Json& object, std::string_view key) {
  const auto& members = RequireObjectValue(object, key).get_ref<const Json::object_t&>();
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

[[noreturn]] void ThrowWrongKind(std::string_view key, const Json& value, std::string_view expected) {
  throw JsonError("MEMBER_TYPE",
                  "member \"" + std::string(key) + "\" is " + KindName(value) + ", expected " + std::string(expected));
}

std::int64_t AsInt(std::string_view key, const Json& value) {
  // Must come before the integer test, which is true for unsigned values as well. Without the
  // range check 9223372036854775808 would turn into a negative number.
  if (value.is_number_unsigned()) {
    const auto unsignedValue = value.get<Json::number_unsigned_t>();
    if (unsignedValue > static_cast<Json::number_unsigned_t>(INT64_MAX)) {
      throw JsonError("MEMBER_TYPE", "member \"" + std::string(key) + "\" holds " + std::to_string(unsignedValue) +
                                         ", outside the signed 64-bit range");
    }
    return static_cast<std::int64_t>(unsignedValue);
  }
  // Floating-point values are refused even when whole, so 1.0 is not taken as 1.
  if (!value.is_number_integer()) ThrowWrongKind(key, value, "an integer");
  return value.get<std::int64_t>();
}

// JSON has no text for NaN or infinities; the library would write null in their place.
void RequireFiniteNumbers(const Json& value) {
  if (value.is_number_float() && !std::isfinite(value.get<double>())) {
    throw JsonError("NUMBER_NOT_FINITE", "cannot write the number " + std::to_string(value.get<double>()) + " as JSON");
  }
  // Recurses once per nesting level and stops at the first bad number. Going over an object this
  // way yields its values without the names.
  if (value.is_structured()) {
    for (const Json& child : value) RequireFiniteNumbers(child);
  }
}

}  // namespace

// The base class is initialised before the members, so `code` is still intact when the message is
// built and is moved from only afterwards.
JsonError::JsonError(std::string code, const std::string& detail)
    : std::runtime_error(code + ": " + detail), code_(std::move(code)), detail_(detail) {}

Json ReadJson(std::string_view text) {
  StrictTreeBuilder builder;
  // Non-strict mode makes the reader stop after the first value, which leaves trailing text to the
  // loop below and its own error code.
  const bool accepted = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json,
                                        /*strict=*/false, /*ignore_comments=*/true);
  // The builder's reason is looked at first because it is more exact than the reader's plain
  // false.
  if (builder.Failed()) builder.Throw();
  if (!accepted) throw JsonError("MALFORMED_JSON", "the text could not be read as JSON");
  // The reader does not hand back its stopping point, so the end is found again from the text.
  // This relies on the value having just been accepted.
  const size_t end = EndOfFirstValue(text);
  for (size_t pos = end; pos < text.size(); ++pos) {
    // Comments are not skipped here, so one after the value is refused. For "1 2" the end is 1,
    // the space passes and "2" is reported at offset 2; "01" fails at offset 1.
    if (!IsJsonSpace(text[pos])) {
      throw JsonError("TRAILING_JSON", "unexpected \"" + Excerpt(text, pos) + "\" at offset " + std::to_string(pos) +
                                           " after the JSON value");
    }
  }
  return builder.TakeRoot();
}

Json ReadObject(std::string_view text) {
  Json value = ReadJson(text);
  if (!value.is_object()) {
    throw JsonError("OBJECT_REQUIRED", "the JSON value is " + KindName(value) + ", not an object");
  }
  return value;
}

std::string WriteCompact(const Json& value) {
  // Has to run before dump, which would write null for such a number without any error.
  RequireFiniteNumbers(value);
  try {
    // An indent of -1 selects the single-line form. The strict handler throws on invalid UTF-8
    // instead of replacing or dropping bytes, and the catch turns that into a JsonError.
    return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::strict);
  } catch (const Json::type_error& error) {
    throw JsonError("INVALID_UTF8", WithoutLibraryPrefix(error.what()));
  }
}

// The reference points into `object`, so it must not outlive it; passing a temporary leaves it
// dangling. A member holding null counts as present, and the typed callers then refuse it by kind.
const Json& RequireMember(const Json& object, std::string_view key) {
  const Json* member = FindMember(object, key);
  if (member == nullptr) throw JsonError("MEMBER_MISSING", "member \"" + std::string(key) + "\" is missing");
  return *member;
}

std::int64_t RequireInt(const Json& object, std::string_view key) { return AsInt(key, RequireMember(object, key)); }

double RequireNumber(const Json& object, std::string_view key) {
  const Json& value = RequireMember(object, key);
  if (!value.is_number()) ThrowWrongKind(key, value, "a number");
  // Integers beyond 2^53 may be rounded, since a double cannot hold all of them exactly.
  return value.get<double>();
}

bool RequireBool(const Json& object, std::string_view key) {
  const Json& value = RequireMember(object, key);
  if (!value.is_boolean()) ThrowWrongKind(key, value, "a boolean");
  return value.get<bool>();
}

const std::string& RequireString(const Json& object, std::string_view key) {
  const Json& value = RequireMember(object, key);
  if (!value.is_string()) ThrowWrongKind(key, value, "a string");
  // Refers to the string inside the tree without copying, with the same lifetime limit as
  // RequireMember.
  return value.get_ref<const std::string&>();
}

const Json& RequireObject(const Json& object, std::string_view key) {
  const Json& value = RequireMember(object, key);
  if (!value.is_object()) ThrowWrongKind(key, value, "an object");
  return value;
}

const Json& RequireArray(const Json& object, std::string_view key) {
  const Json& value = RequireMember(object, key);
  if (!value.is_array()) ThrowWrongKind(key, value, "an array");
  return value;
}

std::optional<std::int64_t> OptionalInt(const Json& object, std::string_view key) {
  const Json* member = FindMember(object, key);
  // The null test must come before AsInt, which would refuse null as the wrong kind.
  if (member == nullptr || member->is_null()) return std::nullopt;
  return AsInt(key, *member);
}

std::optional<std::string> OptionalString(const Json& object, std::string_view key) {
  const Json* member = FindMember(object, key);
  if (member == nullptr || member->is_null()) return std::nullopt;
  if (!member->is_string()) ThrowWrongKind(key, *member, "a string");
  // Returns a copy, which stays valid after the tree is gone, unlike the reference from
  // RequireString.
  return member->get<std::string>();
}

std::optional<bool> OptionalBool(const Json& object, std::string_view key) {
  const Json* member = FindMember(object, key);
  if (member == nullptr || member->is_null()) return std::nullopt;
  // Only true and false pass; 0, 1 and "true" are refused, not converted.
  if (!member->is_boolean()) ThrowWrongKind(key, *member, "a boolean");
  return member->get<bool>();
}

}  // namespace engine
