#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A one-line text entry. A click focuses it and starts the platform's text input (the
// on-screen keyboard on a phone); typed text arrives through `SubmitTextInput`, keys
// through `SubmitKey` (the window's event pump calls both; tests call them directly).
// A press anywhere else, Enter, Escape or disabling it ends the editing, which fires
// `onEndEdit`. Every change of the text fires `onValueChanged`.
//
// `characterLimit` (0 for none) counts characters (UTF-8 code points), not bytes.
// Characters the content type does not allow are dropped as they are typed: integer
// numbers take digits and a leading minus, decimal numbers also one point,
// alphanumeric only ASCII letters and digits, standard anything but control
// characters. `textComponent` shows the text; `placeholder` shows while it is empty.
// While focused a caret blinks after the text, `caretBlinkRate` blinks per second (on
// unscaled time), and stays visible for a moment after each edit.
class InputField final : public Selectable {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
  enum class InputKey { Backspace, Submit, Cancel };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  float caretBlinkRate = 0.85f;
  float caretWidth = 2.0f;
  Color caretColor{0.2f, 0.2f, 0.2f, 1.0f};
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  // Applies the character limit and the content type, like typing would.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);

  [[nodiscard]] bool isFocused() const noexcept;
  void ActivateInputField();
  void DeactivateInputField();
  [[nodiscard]] bool caretVisible() const;

  void OnPointerClick(const PointerEventData& data) override;

  // The field being edited, or null.
  [[nodiscard]] static InputField* focused() noexcept;
  static void SubmitTextInput(std::string_view utf8);
  static void SubmitKey(InputKey key);
  // Ends the editing of the focused field unless it is `keep` (a press landed on it).
  static void DeactivateFocusedUnless(const Component* keep);

  // What starts and stops the platform's text input; by default SDL's, when its video
  // is up. Tests and tools may replace them; empty functions do nothing.
  struct TextInputHooks {
    std::function<void()> start;
    std::function<void()> stop;
  };
  static void SetTextInputHooks(TextInputHooks hooks);
  static void ResetTextInputHooks();

 protected:
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  // Appends the allowed characters of utf8; returns whether the text changed.
  bool Append(std::string_view utf8);
  void RemoveLastCharacter();
  void Changed();
  void RefreshDisplay();
  void PlaceCaret();

  std::string text_;
  double blinkStart_ = 0.0;
  Ref<GameObject> caret_;
};

}  // namespace engine
