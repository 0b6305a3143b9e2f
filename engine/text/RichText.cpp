/*
 * Splits marked-up text into runs that each have one style. ParseRichText scans from left to
 * right, gathers plain characters in a buffer and keeps a list of the open tags. Each accepted tag
 * first flushes the buffer under the style so far, then changes the list, and StyleOf works out
 * the new style from the base and that list. Whatever is not a well-formed tag, or closes nothing,
 * stays in the text as written.
 */
#include "engine/text/RichText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "engine/text/AsciiText.h"

namespace engine {
namespace {

struct NamedColor {
  std::string_view name;
  Rgba8 color;
};

// The colour names rich text has always understood, with their usual values.
constexpr std::array kNamedColors{
    NamedColor{"aqua", {0, 255, 255, 255}},      NamedColor{"black", {0, 0, 0, 255}},
    NamedColor{"blue", {0, 0, 255, 255}},        NamedColor{"brown", {165, 42, 42, 255}},
    NamedColor{"cyan", {0, 255, 255, 255}},      NamedColor{"darkblue", {0, 0, 160, 255}},
    NamedColor{"fuchsia", {255, 0, 255, 255}},   NamedColor{"green", {0, 128, 0, 255}},
    NamedColor{"grey", {128, 128, 128, 255}},    NamedColor{"gray", {128, 128, 128, 255}},
    NamedColor{"lightblue", {173, 216, 230, 255}}, NamedColor{"lime", {0, 255, 0, 255}},
    NamedColor{"magenta", {255, 0, 255, 255}},   NamedColor{"maroon", {128, 0, 0, 255}},
    NamedColor{"navy", {0, 0, 128, 255}},        NamedColor{"olive", {128, 128, 0, 255}},
    NamedColor{"orange", {255, 165, 0, 255}},    NamedColor{"purple", {128, 0, 128, 255}},
    NamedColor{"red", {255, 0, 0, 255}},         NamedColor{"silver", {192, 192, 192, 255}},
    NamedColor{"teal", {0, 128, 128, 255}},      NamedColor{"white", {255, 255, 255, 255}},
    NamedColor{"yellow", {255, 255, 0, 255}},
};

enum class TagKind { Bold, Italic, Colour, Size };

// `kind` decides which fields count: `color` for Colour, and for Size exactly one of `size` and
// `percent`, the other staying 0.
struct OpenTag {
  TagKind kind;
  Rgba8 color;
  int size = 0;
  int percent = 0;
};

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::string_view Unquote(std::string_view value) {
  // The length test keeps a lone quote from serving as both ends. Quotes that do not match stay in
  // the value, which then fails to parse as a colour or size.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Parses the inside of <...>; nullopt when it is not a known well-formed opening tag.
std::optional<OpenTag> ParseOpening(std::string_view inside) {
  if (EqualsIgnoringAsciiCase(inside, "b")) return OpenTag{TagKind::Bold, {}};
  if (EqualsIgnoringAsciiCase(inside, "i")) return OpenTag{TagKind::Italic, {}};
  const std::size_t equals = inside.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view name = inside.substr(0, equals);
  const std::string_view value = Unquote(inside.substr(equals + 1));
  if (EqualsIgnoringAsciiCase(name, "color")) {
    if (auto color = ParseColorValue(value)) return OpenTag{TagKind::Colour, *color};
    return std::nullopt;
  }
  if (EqualsIgnoringAsciiCase(name, "size")) {
    const bool percent = !value.empty() && value.back() == '%';
    const std::string_view digits = percent ? value.substr(0, value.size() - 1) : value;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must use up all the digits, so "12px" is refused because parsing stops at the
    // "p". Values from 1 to 1000 are accepted, for points and percentages alike.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || number <= 0 ||
        number > 1000) {
      return std::nullopt;
    }
    OpenTag tag{TagKind::Size, {}};
    (percent ? tag.percent : tag.size) = number;
    return tag;
  }
  return std::nullopt;
}

std::optional<TagKind> ParseClosing(std::string_view inside) {
  if (inside.empty() || inside.front() != '/') return std::nullopt;
  const std::string_view name = inside.substr(1);
  if (EqualsIgnoringAsciiCase(name, "b")) return TagKind::Bold;
  if (EqualsIgnoringAsciiCase(name, "i")) return TagKind::Italic;
  if (EqualsIgnoringAsciiCase(name, "color")) return TagKind::Colour;
  if (EqualsIgnoringAsciiCase(name, "size")) return TagKind::Size;
  return std::nullopt;
}

RunStyle StyleOf(const RunStyle& base, const std::vector<OpenTag>& open) {
  RunStyle style = base;
  // Tags apply from the outermost to the innermost, so an inner colour or absolute size wins,
  // while percentages build on each other: base 20 with 150% gives 30, and 50% inside that gives
  // 15.
  for (const OpenTag& tag : open) {
    switch (tag.kind) {
      case TagKind::Bold: style.bold = true; break;
      case TagKind::Italic: style.italic = true; break;
      case TagKind::Colour: style.color = tag.color; break;
      // The division drops fractions, so size 10 at 5% would come to 0; the lower bound makes it
      // 1.
      case TagKind::Size: style.size = tag.size > 0 ? tag.size : std::max(1, style.size * tag.percent / 100); break;
    }
  }
  return style;
}

}  // namespace

std::optional<Rgba8> ParseColorValue(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    const std::string_view hex = value.substr(1);
    std::array<int, 8> digits{};
    // Digits beyond the eighth are not examined; the switch on the length refuses such values
    // anyway.
    for (std::size_t i = 0; i < hex.size() && i < digits.size(); ++i) {
      const auto digit = HexDigit(hex[i]);
      if (!digit) return std::nullopt;
      digits[i] = *digit;
    }
    // Two digits make one channel: "80" gives 8 * 16 + 0 = 128.
    const auto pair = [&](int i) { return static_cast<std::uint8_t>(digits[i] * 16 + digits[i + 1]); };
    // Multiplying by 17 doubles a digit as the short form requires: "f" gives 255, and "8" gives
    // 136, the same as "88".
    const auto single = [&](int i) { return static_cast<std::uint8_t>(digits[i] * 17); };
    switch (hex.size()) {
      case 3: return Rgba8{single(0), single(1), single(2), 255};
      case 4: return Rgba8{single(0), single(1), single(2), single(3)};
      case 6: return Rgba8{pair(0), pair(2), pair(4), 255};
      case 8: return Rgba8{pair(0), pair(2), pair(4), pair(6)};
      default: return std::nullopt;
    }
  }
  for (const NamedColor& named : kNamedColors) {
    if (EqualsIgnoringAsciiCase(named.name, value)) return named.color;
  }
  return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, const RunStyle& base) {
  std::vector<TextRun> runs;
  std::vector<OpenTag> open;
  RunStyle current = base;
  std::string pending;

  // Must run before `current` changes, since the buffered text belongs to the style in force when
  // it was read. Text whose style equals that of the last run joins it, so "a<b></b>b" yields the
  // single run "ab".
  const auto flush = [&] {
    if (pending.empty()) return;
    if (!runs.empty() && runs.back().style == current) {
      runs.back().text += pending;
    } else {
      runs.push_back({std::move(pending), current});
    }
    // A moved-from string has unspecified content, so it is emptied explicitly before reuse.
    pending.clear();
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      const std::size_t nextOpen = text.find('<', i + 1);
      // Another "<" before the next ">" makes this one plain text: in "a < b <i>c</i>" the first
      // "<" is kept and the scan still finds the italic tag.
      if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
        const std::string_view inside = text.substr(i + 1, close - i - 1);
        if (auto tag = ParseOpening(inside)) {
          flush();
          open.push_back(*tag);
          current = StyleOf(base, open);
          i = close + 1;
          continue;
        }
        if (auto kind = ParseClosing(inside)) {
          // The match need not be the last tag opened: in "<b><i>x</b>y" the bold tag closes and
          // "y" stays italic.
          const auto innermost = std::find_if(open.rbegin(), open.rend(), [&](const OpenTag& t) { return t.kind == *kind; });
          if (innermost != open.rend()) {
            flush();
            // The base of a reverse iterator points one past its element, so it is advanced first
            // to erase the matched tag itself.
            open.erase(std::next(innermost).base());
            // Working the style out anew, rather than undoing one tag, brings back an outer colour
            // or size when an inner one closes.
            current = StyleOf(base, open);
            i = close + 1;
            continue;
          }
        }
      }
    }
    pending.push_back(text[i]);
    ++i;
  }
  // Stores the text after the last tag; tags left open simply apply up to the end.
  flush();
  return runs;
}

}  // namespace engine
