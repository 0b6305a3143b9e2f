/*
 * Checks how marked-up text is split into styled runs and how colour values are read. A table
 * pairs each input with the exact runs expected on top of one base style, and a second test calls
 * the colour parser directly with good and bad values.
 */
#include "engine/text/RichText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Rgba8;
using engine::RunStyle;
using engine::TextRun;

const RunStyle kBase{false, false, {255, 255, 255, 255}, 20};

// Builds the style a tag should produce; colour and size left out stay those of kBase, as a tag
// changes only its own property.
RunStyle With(bool bold, bool italic, Rgba8 color = kBase.color, int size = kBase.size) {
  return {bold, italic, color, size};
}

struct Case {
  const char* input;
  std::vector<TextRun> runs;
};

TEST(RichTextTest, TagsBecomeRunsAndBadTagsStayLiteral) {
  const Rgba8 red{255, 0, 0, 255};
  const Rgba8 gold{255, 204, 0, 255};
  const Rgba8 faded{16, 32, 48, 128};
  // Sizes in percent are taken from the base size, so 50% of 20 gives 10. Neighbouring runs of
  // equal style are joined ("ab" is one run), and a tag pair with nothing inside leaves no run. A
  // tag that is unknown, malformed or closes nothing stays in the text, along with its closing
  // tag.
  const Case cases[] = {
      {"plain", {{"plain", kBase}}},
      {"", {}},
      {"<b>Well</b> done", {{"Well", With(true, false)}, {" done", kBase}}},
      {"<i>x</i>", {{"x", With(false, true)}}},
      {"<color=#FFCC00>10</color> coins", {{"10", With(false, false, gold)}, {" coins", kBase}}},
      {"<color=#10203080>a</color>", {{"a", With(false, false, faded)}}},
      {"<color=red>a</color>", {{"a", With(false, false, red)}}},
      {"<color=\"#f00\">a</color>", {{"a", With(false, false, red)}}},
      {"<size=40>big</size>", {{"big", With(false, false, kBase.color, 40)}}},
      {"<size=50%>s</size>", {{"s", With(false, false, kBase.color, 10)}}},
      {"<b>a<i>b<color=red>c</color></i>d</b>",
       {{"a", With(true, false)}, {"b", With(true, true)}, {"c", With(true, true, red)}, {"d", With(true, false)}}},
      {"<b></b>x", {{"x", kBase}}},
      {"<b>a</b><b>b</b>", {{"ab", With(true, false)}}},
      {"a < b > c", {{"a < b > c", kBase}}},
      {"<color=#12>x</color>", {{"<color=#12>x</color>", kBase}}},
      {"<color=nocolour>x", {{"<color=nocolour>x", kBase}}},
      {"<size=0>x", {{"<size=0>x", kBase}}},
      {"</b>x", {{"</b>x", kBase}}},
      {"<u>x</u>", {{"<u>x</u>", kBase}}},
      {"<b>unclosed", {{"unclosed", With(true, false)}}},
      {"<<b>x</b>", {{"<", kBase}, {"x", With(true, false)}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::ParseRichText(c.input, kBase), c.runs) << c.input;
  }
}

TEST(RichTextTest, ColourValues) {
  // Six hex digits give an opaque colour; eight carry alpha last, so 80 becomes 128. Digits and
  // names are accepted in either case.
  EXPECT_EQ(engine::ParseColorValue("#00FF00"), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(engine::ParseColorValue("#00ff0080"), (Rgba8{0, 255, 0, 128}));
  EXPECT_EQ(engine::ParseColorValue("Yellow"), (Rgba8{255, 255, 0, 255}));
  EXPECT_EQ(engine::ParseColorValue("green"), (Rgba8{0, 128, 0, 255}));
  EXPECT_FALSE(engine::ParseColorValue("#GG0000"));
  // Seven digits fit none of the accepted lengths.
  EXPECT_FALSE(engine::ParseColorValue("#1234567"));
  EXPECT_FALSE(engine::ParseColorValue(""));
}

}  // namespace
