/*
 * Writes a label's text from the player texts and rewrites it when the localization callback runs.
 * Each SetText overload records its form in the fields before it touches the label, so a call made
 * while there is no label is kept and OnEnable applies it. OnEnable and Reapply choose the form in
 * the same order: isFormat first, then a non-empty addStr, then the plain form.
 */
#include "game/direct/TextSet.h"

#include <stdexcept>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/direct/ProjectTexts.h"

namespace game {

void TextSet::OnEnable() {
  if (text == nullptr) text = GetComponent<engine::Text>();
  if (isFormat) {
    SetText(StrKey, formatValue);
  } else if (!addStr.empty()) {
    SetText(StrKey, std::string_view(addStr));
  } else if (!StrKey.empty()) {
    // Not reached for an empty key, so a label with nothing configured keeps the text it has.
    SetText(StrKey, UseKey);
  }
  if (setPreferredWidth) ApplyPreferredWidth();
  RegisterRefresh();
}

void TextSet::SetText(std::string_view textOrKey, bool useKey) {
  StrKey = std::string(textOrKey);
  UseKey = useKey;
  isFormat = false;
  addStr.clear();
  if (text == nullptr) return;
  if (!useKey) {
    text->text = StrKey;
    return;
  }
  text->text = ProjectTexts::GetStringByKey(StrKey);
  RegisterRefresh();
}

void TextSet::SetText(std::string_view key, std::string_view addString) {
  // A new string is built before the assignment because OnEnable and Reapply pass views of StrKey
  // and addStr themselves.
  StrKey = std::string(key);
  UseKey = true;
  isFormat = false;
  addStr = std::string(addString);
  if (text == nullptr) return;
  text->text = ProjectTexts::GetStringByKey(StrKey) + addStr;
  RegisterRefresh();
}

void TextSet::SetText(std::string_view formatKey, const std::vector<std::string>& formatValues) {
  StrKey = std::string(formatKey);
  UseKey = true;
  isFormat = true;
  addStr.clear();
  formatValue = formatValues;
  if (text == nullptr) return;
  text->text = FormatComposite(ProjectTexts::GetStringByKey(StrKey), formatValue);
  RegisterRefresh();
}

void TextSet::ApplyPreferredWidth() {
  if (text == nullptr) {
    // Without a label the request is kept in this flag, and OnEnable carries it out once it has
    // found one.
    setPreferredWidth = true;
    return;
  }
  if (textRect == nullptr) textRect = engine::RectTransform::Of(text->gameObject());
  textRect->SetSizeWithCurrentAnchors(0, text->preferredWidth());
  setPreferredWidth = false;
}

void TextSet::RegisterRefresh() {
  // Built once and reused, so each registration passes the same stored callback.
  if (!action) action = [this] { Reapply(); };
  ProjectTexts::SetLocalizationCallBacks(action, true);
}

void TextSet::Reapply() {
  if (isFormat) {
    SetText(StrKey, formatValue);
  } else if (!addStr.empty()) {
    SetText(StrKey, std::string_view(addStr));
  } else {
    SetText(StrKey, UseKey);
  }
}

std::string TextSet::FormatComposite(std::string_view pattern, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and is not
    // replaced.
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c == '}') throw std::invalid_argument("format text has a stray '}': " + std::string(pattern));
    if (c != '{') {
      out += c;
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    if (close == std::string_view::npos || close == i + 1) {
      throw std::invalid_argument("format text has an unclosed or empty placeholder: " + std::string(pattern));
    }
    std::size_t index = 0;
    // Only digits may stand between the braces; "{ 0}" and "{0:N2}" both throw. With the values 3
    // and 10, "{0}/{1}" becomes "3/10".
    for (std::size_t k = i + 1; k < close; ++k) {
      if (pattern[k] < '0' || pattern[k] > '9') {
        throw std::invalid_argument("format placeholder is not an index: " + std::string(pattern));
      }
      index = index * 10 + static_cast<std::size_t>(pattern[k] - '0');
    }
    if (index >= values.size()) {
      throw std::invalid_argument("format placeholder {" + std::to_string(index) + "} has no value");
    }
    out += values[index];
    // Moves to the closing brace, and the loop's own step then passes it.
    i = close;
  }
  return out;
}

}  // namespace game
