#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// Fills a text label from the player texts when enabled, in one of three forms: a plain
// text or key, a key followed by a suffix, or a key whose "{0}", "{1}", ... are replaced
// by values. Main thread only.
class TextSet final : public engine::Component {
 public:
  std::string StrKey;
  bool UseKey = false;
  engine::Text* text = nullptr;
  std::function<void()> action;
  bool setPreferredWidth = false;
  engine::RectTransform* textRect = nullptr;
  std::string addStr;
  bool isFormat = false;
  std::vector<std::string> formatValue;

  // Plain form: with useKey false the label shows the text unchanged (and no refresh is
  // registered); otherwise it shows the key's player text.
  void SetText(std::string_view textOrKey, bool useKey);
  // Append form: the key's player text followed by the suffix.
  void SetText(std::string_view key, std::string_view addString);
  // Format form: the key's player text with "{n}" replaced by values[n].
  void SetText(std::string_view formatKey, const std::vector<std::string>& formatValues);

  // Widens the label's rectangle to its preferred text width now, or as soon as a label
  // is set when there is none yet.
  void ApplyPreferredWidth();

  // "{0}", "{1}", ... of pattern replaced by the values; "{{" and "}}" stand for braces.
  // Throws std::invalid_argument for a placeholder with no value or a stray brace.
  [[nodiscard]] static std::string FormatComposite(std::string_view pattern, const std::vector<std::string>& values);

 protected:
  void OnEnable() override;

 private:
  void RegisterRefresh();
  void Reapply();
};

}  // namespace game
