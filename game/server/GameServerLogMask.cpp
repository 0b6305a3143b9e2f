/*
 * Prepares request and response fields for the log. Header values are masked by name, while a body
 * is parsed, redacted as a JSON tree and written back. Truncation is a separate step that callers
 * apply after masking, because a cut body would no longer parse.
 */
#include "game/server/GameServerLogMask.h"

#include <algorithm>
#include <array>

#include "engine/json/StrictJson.h"
#include "engine/text/AsciiText.h"

namespace game {
namespace {

constexpr std::string_view kRedacted = "<redacted>";

// Compares whole names: "Token" matches, "token_type" does not.
bool IsSensitiveMember(std::string_view name) {
  constexpr std::array<std::string_view, 4> kNames = {"id_token", "token", "purchase_token", "nonce"};
  return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view n) { return engine::EqualsIgnoringAsciiCase(name, n); });
}

// Edits the tree in place. A sensitive member is replaced whole, even if it holds an object or
// array, so its contents need no visit.
void Redact(engine::Json& value) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (IsSensitiveMember(it.key())) {
        it.value() = std::string(kRedacted);
      } else {
        Redact(it.value());
      }
    }
  } else if (value.is_array()) {
    for (auto& element : value) Redact(element);
  }
}

// A signature keeps its first six characters and its length, so a 64-character one starting
// "a1b2c3" shows as "a1b2c3...(64)".
std::string MaskHeaderValue(std::string_view name, std::string_view value) {
  if (value.empty()) return "<empty>";
  if (engine::EqualsIgnoringAsciiCase(name, "Authorization")) return "Bearer <redacted>";
  if (engine::EqualsIgnoringAsciiCase(name, "X-Sign")) {
    return std::string(value.substr(0, 6)) + "...(" + std::to_string(value.size()) + ")";
  }
  return std::string(value);
}

}  // namespace

std::string GameServerLogMask::HeaderSummary(const HeaderList& headers) {
  std::string summary = "{";
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (i > 0) summary += ", ";
    summary += headers[i].first + "=" + MaskHeaderValue(headers[i].first, headers[i].second);
  }
  return summary + "}";
}

std::string GameServerLogMask::MaskBody(std::string_view body) {
  if (body.empty()) return "<empty>";
  try {
    engine::Json json = engine::ReadJson(body);
    Redact(json);
    return engine::WriteCompact(json);
  } catch (const engine::JsonError&) {
    return "<non-json payload omitted>";
  }
}

std::string GameServerLogMask::Truncate(std::string text) {
  if (text.size() <= MaxLogFieldLength) return text;
  // This indexes the first byte to be dropped. If it continues a UTF-8 character (binary
  // 10xxxxxx), the cut moves back to that character's lead byte: a three-byte character starting
  // at 1199 gives a cut of 1199. The marker is added on top of the limit.
  std::size_t cut = MaxLogFieldLength;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + "...<truncated>";
}

std::string GameServerLogMask::OrEmptyMarker(std::string_view text) {
  return text.empty() ? std::string("<empty>") : std::string(text);
}

std::string GameServerLogMask::TokenMarker(std::string_view token) {
  return token.empty() ? std::string("<empty>") : std::string(kRedacted);
}

std::string GameServerLogMask::FlagText(bool value) { return value ? "True" : "False"; }

}  // namespace game
