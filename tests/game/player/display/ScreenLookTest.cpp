/*
 * Checks the look of the level screen and its popups by measuring the built objects rather than
 * comparing pictures: titles, the size of the target panel, the place of prices, shared sprites
 * and the pressed state of a button. Most tests open a level, find an object by name or path and
 * compare its rectangle, text or tint with that of a neighbour or with the constants of UITarget.
 * The target panel test runs once for each PanelCase listed below it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/PlayerTemplates.h"
#include "game/player/display/UILosePopup.h"
#include "game/player/display/UITarget.h"
#include "game/player/display/UITop.h"
#include "game/player/display/UIWinPopup.h"
#include "game/player/display/UiBuilding.h"
#include "game/player/lives/LifePopup.h"
#include "tests/game/player/display/DisplayTestSupport.h"

namespace game {
namespace {

class ScreenLookTest : public testing::DisplayTest {
 protected:
  // Takes a path with slashes, such as "Dialog/Panel", and gives null when nothing is there, so a
  // test can assert on it before use.
  static engine::GameObject* Child(engine::GameObject* root, const std::string& path) {
    engine::Transform* found = root->transform()->Find(path);
    return found != nullptr ? found->gameObject() : nullptr;
  }
  static engine::RectTransform* Rect(engine::Component* widget) {
    return engine::RectTransform::Of(widget->gameObject());
  }
};

TEST(LevelTitleTest, ALevelWithANumberShowsItAndOneWithoutReadsLevelAlone) {
  // Stage 1 is the lowest that gets a number; 0 and negative stages both give the bare word.
  const struct {
    int stage;
    const char* title;
  } cases[] = {{1, "Level 1"}, {12, "Level 12"}, {100, "Level 100"}, {0, "Level"}, {-3, "Level"}};
  for (const auto& c : cases) EXPECT_EQ(ui::LevelTitle(c.stage), c.title) << "stage " << c.stage;
}

TEST_F(ScreenLookTest, ALevelFileWithoutAStageShowsNoNumberOnTheBarAndTheWinPopup) {
  // The last argument is the stage: 0 here stands for a level file that has none.
  OpenLevel("easy_9x9", 1, 0);
  EXPECT_EQ(engine::GameObject::Find("TopBar")->GetComponent<UITop>()->levelText->text, "Level");
  engine::GameObject* win = Open(kWinPopup);
  engine->StepFrame();
  EXPECT_EQ(win->GetComponent<UIWinPopup>()->levelText->text, "Level");
}

// The level name also becomes the end of the test's name, so it must be unique in the list and
// made of letters, digits and underscores.
struct PanelCase {
  const char* level;
  int goals;
};

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second base.
class TargetPanelLookTest : public ScreenLookTest, public ::testing::WithParamInterface<PanelCase> {};

// The panel is as wide as its goals need, each amount (and its tick) is centred under its
// icon, and the amounts stay clear of the panel's bottom edge.
TEST_P(TargetPanelLookTest, ThePanelIsSizedToItsGoalsWithTheAmountsCentredUnderTheIcons) {
  const PanelCase c = GetParam();
  OpenLevel(c.level);
  engine::GameObject* panel = engine::GameObject::Find("TargetPanel");
  ASSERT_NE(panel, nullptr);
  const engine::RectTransform* box = engine::RectTransform::Of(panel);
  // Three goals give three slot widths plus a margin on either side. With no goals just the two
  // margins remain, and the next check wants the image switched off so that no empty box shows.
  EXPECT_FLOAT_EQ(box->sizeDelta.x, c.goals * UITarget::kSlotSpacing + 2.0f * UITarget::kPanelMargin);
  EXPECT_EQ(panel->GetComponent<engine::Image>()->enabled(), c.goals > 0);
  const UITarget& targets = *panel->GetComponent<UITarget>();
  engine::Image* icons[4] = {targets.target1, targets.target2, targets.target3, targets.target4};
  engine::Text* amounts[4] = {targets.target1Amount, targets.target2Amount, targets.target3Amount,
                              targets.target4Amount};
  engine::Image* ticks[4] = {targets.target1Tick, targets.target2Tick, targets.target3Tick, targets.target4Tick};
  int shown = 0;
  for (int i = 0; i < 4; ++i) {
    // Slots without a goal are inactive and are left out; the count after the loop makes sure that
    // exactly the expected number was measured.
    if (!icons[i]->gameObject()->activeSelf()) continue;
    ++shown;
    const float x = Rect(icons[i])->anchoredPosition.x;
    // An icon's centre must stay half a slot away from the panel's side. With three goals the half
    // width is 1.5 slots plus a margin, so x may reach one slot plus the margin; the 0.01 allows
    // for rounding.
    EXPECT_LE(std::abs(x), box->sizeDelta.x * 0.5f - UITarget::kSlotSpacing * 0.5f + 0.01f) << "slot " << i + 1;
    EXPECT_FLOAT_EQ(Rect(amounts[i])->anchoredPosition.x, x) << "slot " << i + 1;
    EXPECT_FLOAT_EQ(Rect(ticks[i])->anchoredPosition.x, x) << "slot " << i + 1;
    EXPECT_EQ(amounts[i]->alignment, engine::TextAnchor::MiddleCenter);
    const engine::RectTransform* amount = Rect(amounts[i]);
    // Both heights are taken from their middles. An amount at y -30 that is 40 high has its bottom
    // at -50; in a panel 120 high that leaves -50 + 60 = 10 above the edge, and at least 8 is
    // needed.
    const float bottom = amount->anchoredPosition.y - amount->sizeDelta.y * 0.5f;
    EXPECT_GE(bottom + box->sizeDelta.y * 0.5f, 8.0f) << "slot " << i + 1 << " sits on the panel's edge";
  }
  EXPECT_EQ(shown, c.goals);
}

INSTANTIATE_TEST_SUITE_P(Goals, TargetPanelLookTest,
                         ::testing::Values(PanelCase{"easy_9x9", 1}, PanelCase{"order", 3}, PanelCase{"score_only", 0}),
                         [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.level); });

// The prices of the lose popup are as large as the captions and stand inside the button,
// clear of its rounded end.
TEST_F(ScreenLookTest, TheLosePopupsPricesAreAsLargeAsTheCaptionsAndClearOfTheButtonsEnd) {
  OpenLevel("easy_9x9", 1, 4);
  engine::GameObject* popup = Open(kLosePopup);
  engine->StepFrame();
  const UILosePopup& lose = *popup->GetComponent<UILosePopup>();
  for (const char* name : {"Keep", "Skip"}) {
    SCOPED_TRACE(name);
    engine::GameObject* button = Child(popup, name);
    ASSERT_NE(button, nullptr);
    engine::Text* cost = button == Child(popup, "Keep") ? lose.keepCost : lose.skipCost;
    engine::Text& caption = *Child(button, "Text")->GetComponent<engine::Text>();
    EXPECT_GE(cost->fontSize, caption.fontSize);
    const engine::PixelRect face = engine::RectTransform::Of(button)->ScreenRect();
    const engine::PixelRect price = Rect(cost)->ScreenRect();
    // Compared in screen pixels, because the price and the caption need not share a parent or an
    // anchor.
    const engine::PixelRect words = Rect(&caption)->ScreenRect();
    EXPECT_GE(price.x, words.x + words.width) << "the price overlaps the caption";
    // The rounded end is taken as 0.4 of the button's height: on a button 100 pixels high the
    // price must stop 40 pixels before the right side.
    EXPECT_LE(price.x + price.width, face.x + face.width - face.height * 0.4f) << "the price runs into the end";
  }
}

TEST_F(ScreenLookTest, TheLifeDialogWearsTheCommonDialogPanel) {
  OpenLevel("easy_9x9", 1, 4);
  // The life dialog belongs to the player's templates, which have to be registered before
  // Instantiate can find its path.
  RegisterPlayerTemplates();
  engine::GameObject* lose = Open(kLosePopup);
  engine::GameObject* life = engine::Resources::Instantiate(LifePopup::TemplatePath, engine::GameObject::Find("Canvas"));
  ASSERT_NE(life, nullptr);
  engine::GameObject* panel = Child(life, "Dialog/Panel");
  ASSERT_NE(panel, nullptr);
  // The lose popup serves as the reference: both panels must use the same sprite, whichever one
  // that is.
  EXPECT_EQ(panel->GetComponent<engine::Image>()->sprite, Child(lose, "Panel")->GetComponent<engine::Image>()->sprite);
  EXPECT_NE(Child(life, "Dialog/Ribbon"), nullptr);
  EXPECT_EQ(Child(life, "Dialog/Title")->GetComponent<engine::Text>()->text, "Lives");
}

// However short the touch, the button shows its press (a darker face, a little smaller)
// until the click fires, and then looks as before.
TEST_F(ScreenLookTest, AnAnimatedButtonShowsItsPressUntilTheClickFires) {
  OpenLevel("easy_9x9", 1, 4);
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  int clicks = 0;
  AnimatedButton* button =
      ui::Button("Probe", canvas, ui::UiSprite("button_green"), {200.0f, 100.0f}, {0.0f, 0.0f}, [&] { ++clicks; });
  engine->StepFrame();
  // Taken after a first frame, so the later comparisons are with the button at rest.
  const engine::Color normal = button->targetGraphic->tint;
  // Press is called directly, with no pointer held down, which makes this the shortest touch there
  // can be. One frame later the click is still waiting, so the pressed look must come from the
  // button's own delay.
  button->Press();
  engine->StepFrame();
  EXPECT_TRUE(button->showsPress());
  EXPECT_LT(button->targetGraphic->tint.r, normal.r);
  EXPECT_LT(button->transform()->localScale().x, 1.0f);
  EXPECT_EQ(clicks, 0);
  // Well past the delay of the click. The count must be exactly 1, and tint and scale must be back
  // at their starting values.
  engine->RunFor(0.3);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->showsPress());
  EXPECT_FLOAT_EQ(button->targetGraphic->tint.r, normal.r);
  EXPECT_FLOAT_EQ(button->transform()->localScale().x, 1.0f);
}

}  // namespace
}  // namespace game
