/*
 * Turns a legal document's blocks, or its raw text when the blocks give nothing, into a flat list
 * of styled pieces. RenderLegalDocument asks RenderLegalBlock for each block and appends what
 * comes back; raw text is cut into paragraphs instead. Text is decoded first, escaped next and
 * only then wrapped in tags, so the live tags in a piece are the ones added here. No state is kept
 * between calls.
 */
#include "game/login/LoginLegalRendering.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "game/login/LoginGatewayColors.h"
#include "game/login/LoginLegalDocuments.h"
#include "game/login/LoginLegalText.h"

namespace game {
namespace {

using Piece = LegalTextPiece;

constexpr int kBodyFontSize = 20;
constexpr float kParagraphSpacing = 12.0f;
constexpr float kHeadingSpacing = 16.0f;
constexpr float kListSpacing = 10.0f;
constexpr float kDividerHeight = 20.0f;

Piece TextPiece(std::string text, int fontSize, Piece::Style style, engine::Color color, float spacing) {
  return {Piece::Kind::Text, std::move(text), fontSize, style, color, spacing};
}

Piece Paragraph(std::string text) {
  return TextPiece(std::move(text), kBodyFontSize, Piece::Style::Normal, LoginGatewayColors::InkColor,
                   kParagraphSpacing);
}

// Lets type names match whatever their case or outer blanks, so " Heading " counts as "heading";
// an unset type matches no branch of RenderLegalBlock.
std::string LowerTrimmed(const std::optional<std::string>& value) {
  std::string out = TrimLegalText(TextOf(value));
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A block's or list item's text: its runs when it has any, else its own text.
std::string BlockText(const std::optional<std::vector<LoginLegalInlineRunData>>& runs,
                      const std::optional<std::string>& text) {
  if (runs && !runs->empty()) return RenderLegalRuns(*runs);
  return EscapeRichText(NormalizeLegalText(TextOf(text)));
}

bool IsBlank(std::string_view text) { return TrimLegalText(text).empty(); }

// Levels other than 1 and 2 get 20, the body size, so such a heading stands out by its bold style
// and wider spacing alone.
int HeadingSize(int level) {
  if (level == 1) return 28;
  if (level == 2) return 24;
  return 20;
}

std::vector<Piece> RenderList(const LoginLegalBlockData& block) {
  const auto marker = [&](std::size_t index) {
    // Indexes count from 0 but shown numbers from 1, so index 0 gives "1. " in an ordered list;
    // other lists get a bullet and a space.
    return block.ordered ? std::to_string(index + 1) + ". " : std::string("\xE2\x80\xA2 ");
  };
  std::vector<Piece> pieces;
  const auto add = [&](std::string text) {
    pieces.push_back(TextPiece(std::move(text), kBodyFontSize, Piece::Style::Normal, LoginGatewayColors::InkColor,
                               kListSpacing));
  };
  if (block.items && !block.items->empty()) {
    for (std::size_t i = 0; i < block.items->size(); ++i) {
      const LoginLegalListItemData& item = (*block.items)[i];
      add(marker(i) + BlockText(item.runs, item.text));
    }
    return pieces;
  }
  // Without items the block's own text becomes a single entry, numbered 1 if the list is ordered.
  const std::string text = BlockText(block.runs, block.text);
  if (!IsBlank(text)) add(marker(0) + text);
  return pieces;
}

}  // namespace

std::string HexRgb(engine::Color color) {
  const auto channel = [](float value) {
    // Clamping first keeps a channel within two hex digits, and adding 0.5 rounds: 0.5 gives 128,
    // which is 80 in hex. Three channels and the terminator fill the seven chars below.
    return static_cast<unsigned>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  char digits[7];
  std::snprintf(digits, sizeof digits, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
  return digits;
}

std::string RenderLegalRuns(const std::vector<LoginLegalInlineRunData>& runs) {
  std::string out;
  for (const LoginLegalInlineRunData& run : runs) {
    // Escaping must come before the tags are added, or it would disable them too. The text is not
    // trimmed, so blanks between runs survive. Bold ends up innermost and the link colour
    // outermost.
    std::string text = EscapeRichText(DecodeLegalEntities(TextOf(run.text)));
    if (run.bold) text = "<b>" + text + "</b>";
    if (run.italic) text = "<i>" + text + "</i>";
    if (run.link && !run.link->empty()) {
      text = "<color=#" + HexRgb(LoginGatewayColors::LinkActiveColor) + ">" + text + "</color>";
    }
    out += text;
  }
  return out;
}

std::vector<Piece> RenderLegalBlock(const LoginLegalBlockData& block) {
  const std::string type = LowerTrimmed(block.type);
  if (type == "divider") {
    Piece divider;
    divider.kind = Piece::Kind::Divider;
    divider.color = LoginGatewayColors::DividerColor;
    divider.fontSize = 0;
    divider.bottomSpacing = kDividerHeight;
    return {divider};
  }
  // Dividers and lists leave before the blank check below, since neither depends on the block's
  // own text.
  if (type == "list") return RenderList(block);
  std::string text = BlockText(block.runs, block.text);
  if (IsBlank(text)) return {};
  if (type == "heading") {
    return {TextPiece(std::move(text), HeadingSize(block.level), Piece::Style::Bold, LoginGatewayColors::InkColor,
                      kHeadingSpacing)};
  }
  if (type == "quote") {
    return {TextPiece(std::move(text), kBodyFontSize, Piece::Style::Italic, LoginGatewayColors::SecondaryInkColor,
                      kParagraphSpacing)};
  }
  // Unknown types end here as normal paragraphs instead of being lost.
  return {Paragraph(std::move(text))};
}

std::vector<Piece> RenderLegalRawText(const std::string& rawText) {
  std::vector<Piece> pieces;
  const std::string text = NormalizeLegalText(rawText);
  std::size_t start = 0;
  // The bound includes the size itself, so empty text still makes one pass, whose blank part is
  // skipped. For "A", two newlines and "B", the break is found at 1, "A" is added, start becomes 3
  // and the last pass takes "B".
  while (start <= text.size()) {
    const std::size_t end = text.find("\n\n", start);
    const std::size_t length = end == std::string::npos ? std::string::npos : end - start;
    const std::string_view part = std::string_view(text).substr(start, length);
    if (!IsBlank(part)) pieces.push_back(Paragraph(EscapeRichText(TrimLegalText(part))));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return pieces;
}

std::vector<Piece> RenderLegalDocument(const LoginLegalDocumentData& document) {
  std::vector<Piece> pieces;
  if (document.blocks) {
    for (const LoginLegalBlockData& block : *document.blocks) {
      std::vector<Piece> rendered = RenderLegalBlock(block);
      pieces.insert(pieces.end(), rendered.begin(), rendered.end());
    }
  }
  // A lone divider counts as content too, so the raw text is used only if every block gave
  // nothing.
  if (!pieces.empty()) return pieces;
  return RenderLegalRawText(TextOf(document.raw_text));
}

}  // namespace game
