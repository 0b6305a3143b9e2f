#pragma once

#include <string>
#include <string_view>

namespace game {

// Text helpers for legal documents, whose texts come from the server as plain text or as
// light HTML and are shown in labels that read the engine's rich-text tags.

// Decodes HTML character references: the common named entities and numeric ones
// (&#169; &#xA9;). An unknown or malformed reference is kept as written.
[[nodiscard]] std::string HtmlDecode(std::string_view text);

// HtmlDecode with every non-breaking space turned into a plain space.
[[nodiscard]] std::string DecodeLegalEntities(std::string_view text);

// Turns light HTML into plain paragraphs: line breaks, list items and the closing tags of
// block elements become newlines, every other tag is dropped, blanks around newlines are
// removed and runs of blank lines collapse into one. Empty input gives "".
[[nodiscard]] std::string NormalizeLegalText(std::string_view text);

// One line for a title or a link label: tags dropped, entities decoded, newlines and runs
// of white space turned into single spaces, trimmed.
[[nodiscard]] std::string SanitizeDisplayText(std::string_view text);

// Keeps text from being read as rich-text tags: "<" becomes "&lt;" and ">" "&gt;".
[[nodiscard]] std::string EscapeRichText(std::string_view text);

// Without leading and trailing white space.
[[nodiscard]] std::string TrimLegalText(std::string_view text);

}  // namespace game
