/*
 * Cleans legal text in stages: character references are decoded, light HTML is reduced to
 * newlines, blanks are tidied, and angle brackets are escaped for the label. HtmlDecode serves
 * both the body path, NormalizeLegalText, and the one-line path, SanitizeDisplayText. The two
 * differ in order: a body is decoded before its tags are removed, a title after. The functions
 * share only constant tables and patterns, so one call does not affect another.
 */
#include "game/login/LoginLegalText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <regex>
#include <utility>

#include "engine/text/Utf8.h"

namespace game {
namespace {

// The UTF-8 bytes that the nbsp entry below produces. kWhiteSpace lacks them, so trimming relies
// on their being replaced first.
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";

struct NamedEntity {
  std::string_view name;
  std::uint32_t codePoint;
};

constexpr std::array<NamedEntity, 24> kNamedEntities{{
    {"amp", '&'},       {"lt", '<'},         {"gt", '>'},         {"quot", '"'},       {"apos", '\''},
    {"nbsp", 0xA0},     {"copy", 0xA9},      {"reg", 0xAE},       {"trade", 0x2122},   {"mdash", 0x2014},
    {"ndash", 0x2013},  {"hellip", 0x2026},  {"lsquo", 0x2018},   {"rsquo", 0x2019},   {"ldquo", 0x201C},
    {"rdquo", 0x201D},  {"bull", 0x2022},    {"middot", 0xB7},    {"euro", 0x20AC},    {"sect", 0xA7},
    {"laquo", 0xAB},    {"raquo", 0xBB},     {"deg", 0xB0},       {"times", 0xD7},
}};

// The code point of a reference's body ("amp", "#169", "#xA9"), or nothing.
std::optional<std::uint32_t> ReferenceCodePoint(std::string_view body) {
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    // At most eight digits keep the value inside 32 bits, so it cannot wrap round before the range
    // check: FFFFFFFF just fits.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return std::nullopt;
      // For "#xA9" the value goes from 10 to 10 * 16 + 9 = 169.
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    if (value == 0 || value > 0x10FFFF || engine::IsSurrogate(value)) return std::nullopt;
    return value;
  }
  for (const NamedEntity& entity : kNamedEntities) {
    if (entity.name == body) return entity.codePoint;
  }
  return std::nullopt;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Continues after the inserted text, so a replacement is not searched again. `from` must not
    // be empty, or the loop would not end.
    at += to.size();
  }
  return text;
}

std::string Replace(const std::string& text, const std::regex& pattern, const char* with) {
  return std::regex_replace(text, pattern, with);
}

}  // namespace

std::string HtmlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '&') {
      const std::size_t end = text.find(';', i + 1);
      // Limits a reference's body to 11 characters, so an "&" in running text is not paired with a
      // semicolon far behind it.
      if (end != std::string_view::npos && end - i <= 12) {
        if (const auto cp = ReferenceCodePoint(text.substr(i + 1, end - i - 1))) {
          engine::AppendUtf8(out, *cp);
          // Jumps past the semicolon, so decoded output is not decoded a second time: "&amp;lt;"
          // gives "&lt;".
          i = end + 1;
          continue;
        }
      }
    }
    // An "&" that starts no reference is copied by itself, so a reference right after it is still
    // found.
    out += text[i++];
  }
  return out;
}

std::string DecodeLegalEntities(std::string_view text) { return ReplaceAll(HtmlDecode(text), kNoBreakSpace, " "); }

std::string TrimLegalText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return "";
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return std::string(text.substr(first, last - first + 1));
}

std::string NormalizeLegalText(std::string_view text) {
  static const auto icase = std::regex::ECMAScript | std::regex::icase;
  static const std::regex lineBreak(R"(<\s*br\s*/?\s*>)", icase);
  static const std::regex listItem(R"(<\s*li\s*>)", icase);
  static const std::regex blockEnd(R"(<\s*/\s*(p|div|section|article|ul|ol|li|h1|h2|h3|h4|h5|h6)\s*>)", icase);
  static const std::regex anyTag(R"(<[^>]+>)");
  static const std::regex blanksBeforeNewline(R"([ \t]+\n)");
  static const std::regex blanksAfterNewline(R"(\n[ \t]+)");
  static const std::regex blankLines(R"(\n{3,})");

  std::string out = TrimLegalText(DecodeLegalEntities(text));
  if (out.empty()) return "";
  // The tags that mean a break must go before anyTag, which would drop them and run the lines
  // together. Two closed list items A and B become "- A", a blank line and "- B".
  out = Replace(out, lineBreak, "\n");
  out = Replace(out, listItem, "\n- ");
  out = Replace(out, blockEnd, "\n");
  out = Replace(out, anyTag, "");
  // Pairs go first: the other order would turn each "\r\n" into two newlines and so into a blank
  // line.
  out = ReplaceAll(std::move(out), "\r\n", "\n");
  out = ReplaceAll(std::move(out), "\r", "\n");
  // Blanks go before the collapse, since a blank between newlines would break up the run of three
  // that blankLines looks for.
  out = Replace(out, blanksBeforeNewline, "\n");
  out = Replace(out, blanksAfterNewline, "\n");
  out = Replace(out, blankLines, "\n\n");
  return TrimLegalText(out);
}

std::string SanitizeDisplayText(std::string_view text) {
  static const std::regex whiteSpaceRun(R"(\s{2,})");
  std::string untagged;
  untagged.reserve(text.size());
  bool insideTag = false;
  // Tags are removed before decoding, so a "<" that was written as a reference stays in the title
  // as text.
  for (const char c : text) {
    if (c == '<') insideTag = true;
    else if (c == '>') insideTag = false;
    else if (!insideTag) untagged += c;
  }
  std::string out = HtmlDecode(untagged);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  // A carriage return and newline became two spaces above; this joins them into one.
  return TrimLegalText(Replace(out, whiteSpaceRun, " "));
}

std::string EscapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace game
