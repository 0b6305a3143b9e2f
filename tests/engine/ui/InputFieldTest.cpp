/*
 * Tests a single-line text field from focus to the end of editing. The fixture builds one field
 * with a label inside it and records the field's events and its text input hooks in counters and
 * lists. Tests focus the field with a tap, then type through the static SubmitTextInput and
 * SubmitKey, which act on whichever field has the focus.
 */
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

namespace {

using Key = engine::InputField::InputKey;
using enginetest::UiFixture;

class InputFieldTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // The hooks are static and capture this fixture, so TearDown has to drop them before the
    // object goes away.
    engine::InputField::SetTextInputHooks({[this] { ++starts_; }, [this] { ++stops_; }});
    auto* canvas = MakeCanvas();
    auto* box = Box("Gift Code", canvas->gameObject(), {400, 60}, {}, {0.95f, 0.95f, 0.95f, 1});
    field_ = box->gameObject()->AddComponent<engine::InputField>();
    label_ = Element("Text", box->gameObject(), {380, 50})->gameObject()->AddComponent<engine::Text>();
    label_->fontSize = 30;
    label_->color = engine::Color::Black();
    label_->alignment = engine::TextAnchor::MiddleLeft;
    // The label covers most of the box, so it is kept out of raycasts and a tap lands on the
    // object that holds the field.
    label_->raycastTarget = false;
    field_->textComponent = label_;
    field_->onValueChanged.AddListener([this](const std::string& t) { changes_.push_back(t); });
    field_->onEndEdit.AddListener([this](const std::string& t) { ends_.push_back(t); });
    engine_.StepFrame();
  }
  void TearDown() override { engine::InputField::ResetTextInputHooks(); }

  engine::InputField* field_ = nullptr;
  engine::Text* label_ = nullptr;
  int starts_ = 0;
  int stops_ = 0;
  std::vector<std::string> changes_;
  std::vector<std::string> ends_;
};

TEST_F(InputFieldTest, ClickFocusesTypingEditsAndEnterEnds) {
  engine::InputField::SubmitTextInput("ignored");  // nothing focused yet
  Tap(360, 640);
  ASSERT_TRUE(field_->isFocused());
  EXPECT_EQ(starts_, 1);
  // The limit counts characters, not bytes: GIFTé1 is 6 characters but 7 bytes in UTF-8. Text that
  // is too long is cut to what fits instead of being refused whole.
  field_->characterLimit = 6;
  engine::InputField::SubmitTextInput("GIFT");
  engine::InputField::SubmitTextInput("é");
  engine::InputField::SubmitTextInput("123");  // only one more fits
  EXPECT_EQ(field_->text(), "GIFTé1");
  engine::InputField::SubmitKey(Key::Backspace);
  engine::InputField::SubmitKey(Key::Backspace);  // removes the whole two-byte é
  EXPECT_EQ(field_->text(), "GIFT");
  engine_.StepFrame();
  EXPECT_EQ(label_->text, "GIFT");
  engine::InputField::SubmitKey(Key::Submit);
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(stops_, 1);
  // One entry for each call that changed the text, not one per character, and none for the text
  // sent before the focus.
  EXPECT_EQ(changes_, (std::vector<std::string>{"GIFT", "GIFTé", "GIFTé1", "GIFTé", "GIFT"}));
  EXPECT_EQ(ends_, (std::vector<std::string>{"GIFT"}));

  // A press elsewhere ends the editing too.
  Tap(360, 640);
  Tap(10, 10);
  EXPECT_FALSE(field_->isFocused());
  // The second editing session changed nothing, yet its end is still reported.
  EXPECT_EQ(ends_.size(), 2u);
}

TEST_F(InputFieldTest, ContentTypesDropCharactersTheyDoNotAllow) {
  struct Case {
    engine::InputField::ContentType type;
    const char* typed;
    const char* kept;
  };
  // A minus sign is kept only at the start and a decimal point only once. Alphanumeric drops é
  // although it is a letter, and Standard still drops tabs and line breaks.
  const Case cases[] = {
      {engine::InputField::ContentType::IntegerNumber, "-12a-3.4", "-1234"},
      {engine::InputField::ContentType::DecimalNumber, "3.1.4x", "3.14"},
      {engine::InputField::ContentType::Alphanumeric, "ab-C 9é!", "abC9"},
      {engine::InputField::ContentType::Standard, "a\tb\nc", "abc"},
  };
  for (const auto& c : cases) {
    field_->contentType = c.type;
    // The filter also applies to text set from code, without focus, so the content type must be
    // set first.
    field_->SetText(c.typed);
    EXPECT_EQ(field_->text(), c.kept) << c.typed;
  }
}

TEST_F(InputFieldTest, CaretBlinksAfterTheTextWhileFocused) {
  Tap(360, 640);
  engine::InputField::SubmitTextInput("AB");
  engine_.StepFrame();
  auto* caret = label_->transform()->Find("Caret");
  ASSERT_NE(caret, nullptr);
  auto* caretImage = caret->gameObject()->GetComponent<engine::Image>();
  EXPECT_TRUE(field_->caretVisible());
  EXPECT_TRUE(caretImage->enabled());
  // It sits right after the text's width from the label's left edge.
  const float caretX = engine::RectTransform::Of(caret->gameObject())->ScreenRect().x;
  EXPECT_NEAR(caretX - label_->rectTransform()->ScreenRect().x, label_->preferredWidth(), 0.5f);

  // 0.85 blinks per second: hidden for the second half of each 1.18 s period.
  engine_.RunFor(0.8);
  EXPECT_FALSE(field_->caretVisible());
  EXPECT_FALSE(caretImage->enabled());
  engine_.RunFor(0.5);
  EXPECT_TRUE(field_->caretVisible());
  engine_.RunFor(0.5);
  engine::InputField::SubmitTextInput("C");  // typing shows it again at once
  EXPECT_TRUE(field_->caretVisible());
  field_->DeactivateInputField();
  EXPECT_FALSE(field_->caretVisible());
}

}  // namespace
