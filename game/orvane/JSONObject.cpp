/*
 * Reads JSON text into a tree of nodes and writes a tree back as compact text. Parse runs a
 * JsonTreeReader, whose methods share one cursor, at_, and on success leave it just past what they
 * read. A failure travels up as nullopt through the nested reads, and Parse turns it into an empty
 * object. A node's kind decides which of its fields holds the value, and lookups and writing check
 * it first.
 */
#include "game/orvane/JSONObject.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

#include "engine/text/Utf8.h"

namespace OrvaneSDK {

// Recursive descent over one value; any fault makes the whole text read as malformed.
class JsonTreeReader {
 public:
  explicit JsonTreeReader(std::string_view text) : text_(text) {}

  std::optional<JSONObject> ReadDocument() {
    SkipSpace();
    return ReadValue(0);
  }

 private:
  // Deeper nesting than any payload needs is read as malformed, so hostile input cannot
  // exhaust the stack.
  static constexpr int kMaxDepth = 256;

  // The first character decides the kind. Depth counts the containers around this value: the root
  // is at 0, a value inside 256 containers is still read, and one level more is refused. A
  // character that begins nothing else goes to ReadNumber, which refuses it unless it starts a
  // number.
  std::optional<JSONObject> ReadValue(int depth) {
    if (depth > kMaxDepth || AtEnd()) return std::nullopt;
    switch (Peek()) {
      case '{': return ReadObject(depth);
      case '[': return ReadArray(depth);
      case '"': {
        auto text = ReadString();
        if (!text) return std::nullopt;
        JSONObject node;
        node.kind_ = JSONObject::Kind::String;
        node.text_ = std::move(*text);
        return node;
      }
      case 't': return ReadLiteral("true", JSONObject::Kind::Bool, true);
      case 'f': return ReadLiteral("false", JSONObject::Kind::Bool, false);
      case 'n': return ReadLiteral("null", JSONObject::Kind::Null, false);
      default: return ReadNumber();
    }
  }

  std::optional<JSONObject> ReadObject(int depth) {
    ++at_;  // '{'
    JSONObject node = JSONObject::EmptyObject();
    SkipSpace();
    if (Consume('}')) return node;
    // A member must follow each comma, so {"a":1,} fails at the name check.
    for (;;) {
      SkipSpace();
      if (AtEnd() || Peek() != '"') return std::nullopt;
      auto name = ReadString();
      if (!name) return std::nullopt;
      SkipSpace();
      if (!Consume(':')) return std::nullopt;
      SkipSpace();
      auto value = ReadValue(depth + 1);
      if (!value) return std::nullopt;
      // Repeated names are all kept, in text order; Get picks among them.
      node.members_.emplace_back(std::move(*name), std::move(*value));
      SkipSpace();
      if (Consume('}')) return node;
      if (!Consume(',')) return std::nullopt;
    }
  }

  std::optional<JSONObject> ReadArray(int depth) {
    ++at_;  // '['
    JSONObject node;
    node.kind_ = JSONObject::Kind::Array;
    SkipSpace();
    if (Consume(']')) return node;
    for (;;) {
      SkipSpace();
      // A value must follow each comma: in [1,] ReadValue meets the bracket, and ReadNumber
      // refuses it.
      auto value = ReadValue(depth + 1);
      if (!value) return std::nullopt;
      node.items_.push_back(std::move(*value));
      SkipSpace();
      if (Consume(']')) return node;
      if (!Consume(',')) return std::nullopt;
    }
  }

  std::optional<JSONObject> ReadLiteral(std::string_view word, JSONObject::Kind kind, bool flag) {
    // substr shortens itself near the end of the text, so a cut-off word such as "tru" just
    // compares unequal.
    if (text_.substr(at_, word.size()) != word) return std::nullopt;
    at_ += word.size();
    JSONObject node;
    node.kind_ = kind;
    node.flag_ = flag;
    return node;
  }

  // The JSON number grammar, then the nearest double.
  std::optional<JSONObject> ReadNumber() {
    const std::size_t start = at_;
    Consume('-');
    // A leading 0 ends the whole part. In [01] the 0 is read as the number, then ReadArray finds a
    // 1 where a comma or bracket must stand and fails.
    if (!Consume('0') && !ReadDigits()) return std::nullopt;
    if (Consume('.') && !ReadDigits()) return std::nullopt;
    if (Consume('e') || Consume('E')) {
      if (!Consume('+')) Consume('-');
      if (!ReadDigits()) return std::nullopt;
    }
    JSONObject node;
    node.kind_ = JSONObject::Kind::Number;
    const char* first = text_.data() + start;
    const char* last = text_.data() + at_;
    // The grammar is checked first because from_chars alone would also take forms such as "nan" or
    // "01".
    const auto [end, error] = std::from_chars(first, last, node.number_);
    // A number beyond double range has no value to keep; the text reads as malformed.
    if (error != std::errc{} || end != last) return std::nullopt;
    return node;
  }

  bool ReadDigits() {
    const std::size_t start = at_;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++at_;
    return at_ > start;
  }

  std::optional<std::string> ReadString() {
    ++at_;  // '"'
    std::string out;
    // Bytes outside escapes are copied as they are, so UTF-8 text passes through; text that ends
    // before the closing quote is refused.
    while (!AtEnd()) {
      const char c = text_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (AtEnd()) return std::nullopt;
      const char escape = text_[at_++];
      switch (escape) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u':
          if (!ReadUnicodeEscape(out)) return std::nullopt;
          break;
        default: return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // \uXXXX, joining a surrogate pair; a lone surrogate becomes U+FFFD.
  bool ReadUnicodeEscape(std::string& out) {
    auto unit = ReadHex4();
    if (!unit) return false;
    std::uint32_t code = *unit;
    if (code >= 0xD800 && code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
      const std::size_t mark = at_;
      at_ += 2;
      auto low = ReadHex4();
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        code = engine::JoinSurrogates(code, *low);
      } else {
        at_ = mark;
      }
    }
    if (engine::IsSurrogate(code)) code = 0xFFFD;
    engine::AppendUtf8(out, code);
    return true;
  }

  std::optional<std::uint32_t> ReadHex4() {
    if (text_.size() - at_ < 4) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
    // from_chars stops at the first character that is not a hex digit, so the end check refuses
    // "12G4".
    if (error != std::errc{} || end != text_.data() + at_ + 4) return std::nullopt;
    at_ += 4;
    return value;
  }

  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++at_;
  }
  bool Consume(char expected) {
    if (AtEnd() || Peek() != expected) return false;
    ++at_;
    return true;
  }
  [[nodiscard]] bool AtEnd() const { return at_ >= text_.size(); }
  [[nodiscard]] char Peek() const { return text_[at_]; }

  std::string_view text_;
  std::size_t at_ = 0;
};

namespace {

std::string ShortestNumberText(double number) {
  char buffer[32];
  // The shortest form of a double takes at most 24 characters, so the buffer is large enough.
  // Whole values come out without a point: 5.0 gives "5".
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return error == std::errc{} ? std::string(buffer, end) : std::string("0");
}

void WriteQuoted(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

// The nodes hold their own strings, so the result does not depend on the text staying alive.
JSONObject JSONObject::Parse(std::string_view text) {
  auto parsed = JsonTreeReader(text).ReadDocument();
  return parsed ? std::move(*parsed) : EmptyObject();
}

JSONObject JSONObject::EmptyObject() {
  JSONObject node;
  node.kind_ = Kind::Object;
  return node;
}

const JSONObject* JSONObject::Get(std::string_view name) const {
  if (kind_ != Kind::Object) return nullptr;
  // Searching from the back finds the last of repeated names: for {"a":1,"a":2} this gives 2,
  // while Count is 2 and At(0) still gives 1. The pointer leads into this tree and must not
  // outlive it.
  for (auto member = members_.rbegin(); member != members_.rend(); ++member) {
    if (member->first == name) return &member->second;
  }
  return nullptr;
}

const JSONObject* JSONObject::At(std::size_t index) const {
  if (kind_ == Kind::Array) return index < items_.size() ? &items_[index] : nullptr;
  if (kind_ == Kind::Object) return index < members_.size() ? &members_[index].second : nullptr;
  return nullptr;
}

std::size_t JSONObject::Count() const noexcept {
  if (kind_ == Kind::Array) return items_.size();
  if (kind_ == Kind::Object) return members_.size();
  return 0;
}

// Only the node itself is written bare: the string a gives a, but an array holding it gives ["a"],
// since nested strings go through WriteTo.
std::string JSONObject::Text() const {
  switch (kind_) {
    case Kind::Null: return "";
    case Kind::Bool: return flag_ ? "true" : "false";
    case Kind::Number: return ShortestNumberText(number_);
    case Kind::String: return text_;
    case Kind::Object:
    case Kind::Array: return ToJson();
  }
  return "";
}

std::string JSONObject::ToJson() const {
  std::string out;
  WriteTo(out);
  return out;
}

// Nested nodes append to the same string, so the tree is written in one walk without temporary
// pieces.
void JSONObject::WriteTo(std::string& out) const {
  switch (kind_) {
    case Kind::Null: out += "null"; return;
    case Kind::Bool: out += flag_ ? "true" : "false"; return;
    case Kind::Number: out += ShortestNumberText(number_); return;
    case Kind::String: WriteQuoted(out, text_); return;
    case Kind::Object: {
      out += '{';
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i > 0) out += ',';
        WriteQuoted(out, members_[i].first);
        out += ':';
        members_[i].second.WriteTo(out);
      }
      out += '}';
      return;
    }
    case Kind::Array: {
      out += '[';
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0) out += ',';
        items_[i].WriteTo(out);
      }
      out += ']';
      return;
    }
  }
}

}  // namespace OrvaneSDK
