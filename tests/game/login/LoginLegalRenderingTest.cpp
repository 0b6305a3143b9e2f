/*
 * Tests the legal text handling and the sign-in rules as plain functions, without any UI objects.
 * Raw text is normalised into paragraphs and titles are cleaned to one line, while blocks and runs
 * become LegalTextPiece values with text, size, style, colour and spacing. In rendered text,
 * entities are decoded first and the result is escaped again, so a "<" from a document shows as a
 * character and the only working tags are those the renderer adds. The rule tests put tables of
 * states through the functions that decide on the agreement and the button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/StrictJson.h"
#include "game/login/LoginAgreementRule.h"
#include "game/login/LoginGatewayColors.h"
#include "game/server/LoginLegalBundle.h"
#include "game/login/LoginLegalRendering.h"
#include "game/login/LoginLegalText.h"

namespace game {
namespace {

using Piece = LegalTextPiece;

// Wraps the JSON in a one-item list and reads it without normalising, so no id or checksum is
// derived. The document is returned by value because the bundle is local, and at(0) throws if none
// was read.
LoginLegalDocumentData Document(const char* json) {
  LoginLegalBundleResponseData bundle;
  ReadData(engine::ReadObject((std::string(R"({"documents": [)") + json + "]}").c_str()), bundle);
  return bundle.documents.at(0);
}

std::vector<std::string> Texts(const std::vector<Piece>& pieces) {
  std::vector<std::string> texts;
  for (const Piece& piece : pieces) texts.push_back(piece.text);
  return texts;
}

TEST(LoginLegalTextTest, LegalTextIsNormalisedIntoParagraphs) {
  // In the first case </p> and the four line breaks after it shrink to one blank line, while <br/>
  // gives a single break. Tags match in either case, list items become "- " paragraphs and unknown
  // tags vanish around their text. Blanks on both sides of a line break go.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"one<br/>two</p>\n\n\n\nthree", "one\ntwo\n\nthree"},
      {"  <P>Intro</P><UL><LI>first</li><li>second</LI></ul>", "Intro\n\n- first\n\n- second"},
      {"a &amp; b&nbsp;c \t\r\n  d", "a & b c\nd"},
      {"<span class=\"x\">kept</span> &lt;3", "kept <3"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeLegalText(c.in), c.out) << c.in;
}

TEST(LoginLegalTextTest, DisplayTextIsOneCleanLine) {
  // Stray angle brackets are dropped here, unlike in rendered runs, where they are escaped.
  // Hexadecimal 41 and decimal 66 give "A" and "B", while an unknown name or a malformed number
  // stays exactly as written.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<b>Terms</b>\r\nof   Service ", "Terms of Service"},
      {"A > B &copy; 2026", "A B \xC2\xA9 2026"},
      {"<<>>", ""},
      {"&#x41;&#66;&bogus; &#xZZ;", "AB&bogus; &#xZZ;"},
  };
  for (const auto& c : cases) EXPECT_EQ(SanitizeDisplayText(c.in), c.out) << c.in;
}

TEST(LoginLegalRenderingTest, RunsAreDecodedEscapedAndWrappedInTheirStyles) {
  const std::string link = "<color=#" + HexRgb(LoginGatewayColors::LinkActiveColor) + ">";
  // Pins the actual hex digits, since the cases below build on the same constant and would follow
  // any change to it.
  EXPECT_EQ(link, "<color=#1A73E8>");
  // Bold is the inner tag and italic the outer one. A link adds only its colour: neither the
  // address nor the underline reaches the output, and an empty link counts as none. "&lt;i&gt;" is
  // decoded to "<i>" and escaped back, so it is shown rather than obeyed.
  const struct {
    const char* runs;
    std::string out;
  } cases[] = {
      {R"([{"text": "a<b", "bold": true}])", "<b>a&lt;b</b>"},
      {R"([{"text": "x", "bold": true, "italic": true}])", "<i><b>x</b></i>"},
      {R"([{"text": "see "}, {"text": "terms", "link": "https://t", "underline": true}])",
       "see " + link + "terms</color>"},
      {R"([{"text": "&lt;i&gt;&nbsp;ok", "italic": true}])", "<i>&lt;i&gt; ok</i>"},
      {R"([{"text": "no link", "link": ""}])", "no link"},
  };
  for (const auto& c : cases) {
    const std::string json = std::string(R"({"blocks": [{"type": "paragraph", "runs": )") + c.runs + "}]}";
    const auto block = Document(json.c_str());
    EXPECT_EQ(RenderLegalRuns(*(*block.blocks)[0].runs), c.out) << c.runs;
  }
}

TEST(LoginLegalRenderingTest, EachBlockTypeHasItsSizeStyleColourAndSpacing) {
  // Levels 1, 2 and 5 give headings of 28, 24 and 20. An empty or unknown type is treated as a
  // paragraph, so its text is not lost.
  const auto pieces = RenderLegalDocument(Document(R"({"blocks": [
    {"type": "heading", "level": 1, "text": "Title"},
    {"type": "heading", "level": 2, "text": "Part"},
    {"type": "heading", "level": 5, "text": "Small"},
    {"type": "", "text": "Body 1 &lt; 2"},
    {"type": "footnote", "text": "Unknown type"},
    {"type": "quote", "text": "Quoted"},
    {"type": "divider"},
    {"type": "list", "items": [{"text": "one"}, {"runs": [{"text": "two", "bold": true}]}]},
    {"type": "list", "ordered": true, "items": [{"text": "first"}, {"text": "second"}]},
    {"type": "list", "ordered": true, "text": "lonely"},
    {"type": "list"},
    {"type": "paragraph", "text": "   "}
  ]})"));
  using S = Piece::Style;
  const engine::Color ink = LoginGatewayColors::InkColor;
  // Seven blocks give one piece each, two lists give two each and the list with only a text gives
  // one: 7 + 4 + 1 = 12. The empty list and the blank paragraph give none. Numbering starts again
  // in each ordered list, hence the second "1.".
  const std::vector<Piece> expected = {
      {Piece::Kind::Text, "Title", 28, S::Bold, ink, 16},
      {Piece::Kind::Text, "Part", 24, S::Bold, ink, 16},
      {Piece::Kind::Text, "Small", 20, S::Bold, ink, 16},
      {Piece::Kind::Text, "Body 1 &lt; 2", 20, S::Normal, ink, 12},
      {Piece::Kind::Text, "Unknown type", 20, S::Normal, ink, 12},
      {Piece::Kind::Text, "Quoted", 20, S::Italic, LoginGatewayColors::SecondaryInkColor, 12},
      {Piece::Kind::Divider, "", 0, S::Normal, Rgba255(23, 28, 38, 31), 20},
      {Piece::Kind::Text, "\xE2\x80\xA2 one", 20, S::Normal, ink, 10},
      {Piece::Kind::Text, "\xE2\x80\xA2 <b>two</b>", 20, S::Normal, ink, 10},
      {Piece::Kind::Text, "1. first", 20, S::Normal, ink, 10},
      {Piece::Kind::Text, "2. second", 20, S::Normal, ink, 10},
      {Piece::Kind::Text, "1. lonely", 20, S::Normal, ink, 10},
  };
  // Stops on a wrong count, as the loop below indexes both lists by the expected size.
  ASSERT_EQ(pieces.size(), expected.size()) << testing::PrintToString(Texts(pieces));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(pieces[i] == expected[i]) << "piece " << i << ": " << pieces[i].text;
  }
}

TEST(LoginLegalRenderingTest, RawTextIsUsedWhenNoBlockRendersAndBecomesParagraphs) {
  // Blocks are present but yield no piece, and that is what lets the raw text in.
  const auto pieces = RenderLegalDocument(
      Document(R"({"blocks": [{"type": "paragraph", "text": ""}, {"type": "list"}],
                   "raw_text": "first<br>second</p>\n\n\n\nthird &lt;3"})"));
  // The "&lt;" is decoded while normalising and escaped again for display, so it comes out as it
  // went in.
  EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"first\nsecond", "third &lt;3"}));
  for (const Piece& piece : pieces) {
    // Raw paragraphs get the same size and spacing as paragraph blocks.
    EXPECT_EQ(piece.fontSize, 20);
    EXPECT_EQ(piece.bottomSpacing, 12.0f);
  }
  EXPECT_TRUE(RenderLegalDocument(Document(R"({"raw_text": "  \n\n  "})")).empty());
  EXPECT_TRUE(RenderLegalDocument(LoginLegalDocumentData{}).empty());
  // Blocks that render win over the raw text.
  EXPECT_EQ(Texts(RenderLegalDocument(Document(R"({"blocks": [{"text": "b"}], "raw_text": "r"})"))),
            std::vector<std::string>{"b"});
}

TEST(LoginAgreementRuleTest, TheAgreementBlocksOnlyWhenSomePolicyAsksForTheTick) {
  // In every row the tick is required if there is a document and the client or the bundle asks for
  // it, and it blocks while not given. The button is enabled when not busy and there is a document
  // or leave to go without. Signing in needs an enabled button and no block: the first row has the
  // button on but cannot sign in.
  const struct {
    bool hasDocument, allowWithout, clientRequires, bundleRequires, accepted, busy;
    bool required, blocks, interactable, canSignIn;
  } cases[] = {
      // documents, allow-without, client policy, bundle, ticked, busy -> requires, blocks, button, can sign in
      {true, false, true, false, false, false, true, true, true, false},
      {true, false, true, false, true, false, true, false, true, true},
      {true, false, false, true, false, false, true, true, true, false},
      {true, false, false, true, true, false, true, false, true, true},
      {true, false, false, false, false, false, false, false, true, true},
      {true, false, false, false, false, true, false, false, false, false},
      {false, false, true, true, false, false, false, false, false, false},
      {false, true, true, true, false, false, false, false, true, true},
      {false, true, true, true, false, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    // Filled by position with six bools, so reordering the members of LoginAgreementState would
    // still compile but mix up the inputs.
    const LoginAgreementState state{c.hasDocument, c.allowWithout, c.clientRequires, c.bundleRequires, c.accepted,
                                    c.busy};
    const std::string row = testing::PrintToString(std::vector<bool>{c.hasDocument, c.allowWithout, c.clientRequires,
                                                                     c.bundleRequires, c.accepted, c.busy});
    EXPECT_EQ(ShouldRequireAgreement(state), c.required) << row;
    EXPECT_EQ(IsAgreementBlockingSignIn(state), c.blocks) << row;
    EXPECT_EQ(IsSignInButtonInteractable(state), c.interactable) << row;
    EXPECT_EQ(CanSignIn(state), c.canSignIn) << row;
  }
}

TEST(LoginAgreementRuleTest, TheSignInButtonHasItsOwnColoursOnlyWhileEnabled) {
  const LoginButtonColorStates enabled = SignInButtonColorStates(true);
  EXPECT_EQ(enabled.normalColor, LoginGatewayColors::PrimaryButtonColor);
  EXPECT_EQ(enabled.highlightedColor, Rgba255(246, 248, 250));
  EXPECT_EQ(enabled.selectedColor, Rgba255(246, 248, 250));
  EXPECT_EQ(enabled.pressedColor, Rgba255(238, 241, 244));
  // Even the enabled set carries the disabled colour for its disabled state.
  EXPECT_EQ(enabled.disabledColor, LoginGatewayColors::PrimaryButtonDisabledColor);
  EXPECT_EQ(enabled.fadeDuration, 0.12f);
  const LoginButtonColorStates disabled = SignInButtonColorStates(false);
  // All five states must be the same, so a disabled button shows no reaction to hovering, pressing
  // or selection.
  for (const engine::Color& state : {disabled.normalColor, disabled.highlightedColor, disabled.pressedColor,
                                     disabled.selectedColor, disabled.disabledColor}) {
    EXPECT_EQ(state, LoginGatewayColors::PrimaryButtonDisabledColor);
  }
}

}  // namespace
}  // namespace game
