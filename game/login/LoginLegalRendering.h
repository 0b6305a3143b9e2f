#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/server/LoginLegalBundle.h"

namespace game {

// One element of a rendered legal document: a rich-text block or a divider rule.
struct LegalTextPiece {
  enum class Kind { Text, Divider };
  enum class Style { Normal, Bold, Italic };

  Kind kind = Kind::Text;
  std::string text;  // rich text, with the document's own "<" and ">" escaped
  int fontSize = 20;
  Style style = Style::Normal;
  engine::Color color;
  float bottomSpacing = 0.0f;

  friend bool operator==(const LegalTextPiece&, const LegalTextPiece&) = default;
};

// The pieces a document's popup shows: its blocks when at least one of them renders,
// otherwise its raw text split into paragraphs. A document without content gives none.
[[nodiscard]] std::vector<LegalTextPiece> RenderLegalDocument(const LoginLegalDocumentData& document);

// The pieces of one block (none for a list with neither items nor text).
[[nodiscard]] std::vector<LegalTextPiece> RenderLegalBlock(const LoginLegalBlockData& block);

// Formatted runs as rich text: each run decoded and escaped, then wrapped in bold, italic
// and link-coloured tags; underline has no tag of its own and links do not open.
[[nodiscard]] std::string RenderLegalRuns(const std::vector<LoginLegalInlineRunData>& runs);

// Raw text as paragraphs: normalised, split at blank lines, each part trimmed and escaped.
[[nodiscard]] std::vector<LegalTextPiece> RenderLegalRawText(const std::string& rawText);

}  // namespace game
