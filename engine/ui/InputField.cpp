/*
 * Edits one line of UTF-8 text in whichever field holds the focus, which a single static reference
 * shared by all fields records. Typed text goes from SubmitTextInput through Append, which filters
 * it, to Changed, which updates the display and then notifies; SubmitKey either removes a
 * character or ends the editing. Activating a field first ends the previous one, so start and stop
 * hooks stay paired and the old field gets its onEndEdit. LateUpdate copies the text to its
 * component each frame and moves the caret after it.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

Ref<InputField>& FocusedField() {
  static Ref<InputField> field;
  return field;
}

InputField::TextInputHooks SdlHooks() {
  return {[] {
            // SDL's text input belongs to its video subsystem, so without video the hooks do
            // nothing.
            if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StartTextInput();
          },
          [] {
            if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
          }};
}

InputField::TextInputHooks& Hooks() {
  static InputField::TextInputHooks hooks = SdlHooks();
  return hooks;
}

// Length in bytes of the UTF-8 sequence starting at text[at]; 0 when it is malformed.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  // The lead byte gives the length and each following byte must look like 10xxxxxx. C3 A9 gives 2;
  // C3 at the end of the text, or followed by an ASCII letter, gives 0.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

int CountCharacters(std::string_view text) {
  int count = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    // A malformed byte counts as one character, so the loop always moves on.
    at += length == 0 ? 1 : length;
    ++count;
  }
  return count;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

InputField* InputField::focused() noexcept { return FocusedField().get(); }

bool InputField::isFocused() const noexcept { return FocusedField().get() == this; }

void InputField::SetTextInputHooks(TextInputHooks hooks) { Hooks() = std::move(hooks); }
void InputField::ResetTextInputHooks() { Hooks() = SdlHooks(); }

void InputField::SetTextWithoutNotify(std::string_view text) {
  text_.clear();
  // Going through Append applies the limit and content type here too, so the stored text can be
  // shorter than the one passed in.
  Append(text);
  RefreshDisplay();
}

void InputField::SetText(std::string_view text) {
  const std::string before = text_;
  SetTextWithoutNotify(text);
  // Compares the filtered result, so a call that leaves the same text fires no event.
  if (text_ != before) onValueChanged.Invoke(text_);
}

bool InputField::Append(std::string_view utf8) {
  bool changed = false;
  int count = CountCharacters(text_);
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = SequenceLength(utf8, at);
    // Skips a single malformed byte and tries again at the next, so valid text after it is kept.
    if (length == 0) {
      ++at;
      continue;
    }
    const std::string_view character = utf8.substr(at, length);
    at += length;
    // Checked before the content type: once the field is full, the rest of the input is dropped.
    if (characterLimit > 0 && count >= characterLimit) break;
    const char c = character[0];
    bool allowed = true;
    switch (contentType) {
      case ContentType::Standard:
        allowed = length > 1 || static_cast<unsigned char>(c) >= 0x20;
        allowed = allowed && c != 0x7F;
        break;
      case ContentType::IntegerNumber:
        allowed = length == 1 && (IsDigit(c) || (c == '-' && text_.empty()));
        break;
      case ContentType::DecimalNumber:
        // The tests look at the text gathered so far, including earlier characters of this same
        // call. Into an empty field, "1-2.5.3" becomes "12.53": the minus is not first and the
        // second point is a repeat.
        allowed = length == 1 && (IsDigit(c) || (c == '-' && text_.empty()) ||
                                  (c == '.' && text_.find('.') == std::string::npos));
        break;
      case ContentType::Alphanumeric:
        allowed = length == 1 && (IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        break;
    }
    if (!allowed) continue;
    text_.append(character);
    ++count;
    changed = true;
  }
  return changed;
}

void InputField::RemoveLastCharacter() {
  if (text_.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a whole character goes. In the bytes
  // 61 C3 A9 it stops at C3 and leaves 61.
  std::size_t at = text_.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) --at;
  text_.erase(at);
}

void InputField::Changed() {
  // Restarting the blink shows the caret at once after an edit. The display is refreshed before
  // the event, so listeners find it up to date.
  blinkStart_ = Time::unscaledTime();
  RefreshDisplay();
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || isFocused()) return;
  // Must come before the focus moves: the old field's DeactivateInputField returns early once it
  // is no longer focused, which would skip its stop hook and onEndEdit.
  DeactivateFocusedUnless(this);
  FocusedField() = this;
  blinkStart_ = Time::unscaledTime();
  if (Hooks().start) Hooks().start();
  RefreshDisplay();
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  // The focus is cleared first, so the refresh can bring the placeholder back and a listener of
  // onEndEdit that deactivates the field again does nothing.
  FocusedField().reset();
  if (Hooks().stop) Hooks().stop();
  RefreshDisplay();
  onEndEdit.Invoke(text_);
}

void InputField::DeactivateFocusedUnless(const Component* keep) {
  InputField* field = focused();
  if (field != nullptr && field != keep) field->DeactivateInputField();
}

void InputField::SubmitTextInput(std::string_view utf8) {
  InputField* field = focused();
  if (field == nullptr) return;
  if (field->Append(utf8)) field->Changed();
}

void InputField::SubmitKey(InputKey key) {
  InputField* field = focused();
  if (field == nullptr) return;
  switch (key) {
    case InputKey::Backspace:
      // Backspace in an empty field changes nothing and fires no event.
      if (field->text_.empty()) return;
      field->RemoveLastCharacter();
      field->Changed();
      break;
    case InputKey::Submit:
    case InputKey::Cancel:
      field->DeactivateInputField();
      break;
  }
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

bool InputField::caretVisible() const {
  if (!isFocused()) return false;
  if (caretBlinkRate <= 0.0f) return true;
  const double period = 1.0 / caretBlinkRate;
  // Visible for the first half of each period. At 2 blinks per second the period is 0.5 s, with
  // the caret shown for 0.25 s and hidden for 0.25 s.
  const double phase = std::fmod(Time::unscaledTime() - blinkStart_, period);
  return phase < period * 0.5;
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnDestroy() {
  if (isFocused()) DeactivateInputField();
}

void InputField::LateUpdate() {
  RefreshDisplay();
  PlaceCaret();
}

void InputField::RefreshDisplay() {
  if (textComponent) textComponent->text = text_;
  if (placeholder) placeholder->SetEnabled(text_.empty() && !isFocused());
}

void InputField::PlaceCaret() {
  if (!textComponent) return;
  if (!caret_) {
    GameObject* object = GameObject::Create("Caret", textComponent->gameObject());
    auto* image = object->AddComponent<Image>();
    image->raycastTarget = false;
    caret_ = object;
  }
  auto* image = caret_->GetComponent<Image>();
  if (image == nullptr) return;
  image->color = caretColor;
  image->SetEnabled(caretVisible());
  Text& label = *textComponent;
  RectTransform* caretRect = RectTransform::Of(caret_.get());
  const Vec2 box = label.rectTransform()->size();
  // Text wider than its box is cut to the box width, which keeps the caret at the right edge
  // instead of beyond it.
  const float width = std::min(label.preferredWidth(), box.x);
  // Anchors count from the bottom and the alignment fraction from the top, hence the flip.
  const float vertical = 1.0f - VerticalFractionFromTop(label.alignment);
  caretRect->anchorMin = {0.0f, vertical};
  caretRect->anchorMax = {0.0f, vertical};
  caretRect->pivot = {0.0f, vertical};
  caretRect->sizeDelta = {caretWidth, static_cast<float>(label.fontSize) * 1.2f};
  // Free space left of the text plus the text's width. With a box of 200, text of 80 and a
  // fraction of 0.5, the caret sits at 0.5 * 120 + 80 = 140.
  caretRect->anchoredPosition = {HorizontalFraction(label.alignment) * (box.x - width) + width, 0.0f};
}

}  // namespace engine
