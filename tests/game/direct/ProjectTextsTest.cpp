/*
 * Checks the path of a text from its key to the screen. ProjectTexts turns a key into its text and
 * gives an unknown key back unchanged; ProjectUiBridge uses that to decide whether a floating text
 * is worth showing, and TextSet writes the result, formatted if values are given, into a label.
 * The table tests need no engine, while the label test creates one for its game object.
 */
#include "game/direct/ProjectTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/common/FloatingTextManager.h"
#include "game/direct/ProjectUiBridge.h"
#include "game/direct/TextSet.h"

namespace game {
namespace {

TEST(ProjectTextsTest, TheTableHoldsEveryKeyWithItsText) {
  // Pins the size of the table, so adding or removing a key means changing this number too.
  EXPECT_EQ(ProjectTexts::Texts().size(), 61u);
  const std::vector<std::pair<std::string, std::string>> samples = {
      {"giftCodeTitle", "Gift"},
      {"giftCodePrompt", "Enter redeem code:"},
      {"googleLoginDescription", ""},
      {"paymentProcessing", "Processing payment..."},
      {"loadingErrorUiCreateTip", "The game couldn't load properly. Please try again."},
      {"userCenterError", "Can't connect to user center."},
      {"loadingTip2", "Tip: Plan ahead to earn more stars."},
  };
  for (const auto& [key, text] : samples) EXPECT_EQ(ProjectTexts::GetStringByKey(key), text) << key;
}

TEST(ProjectTextsTest, EveryKeyConstantNamesAnEntryOfTheTable) {
  const std::vector<std::string_view> keys = {
      ProjectTextKeys::GiftCodeTitle, ProjectTextKeys::GoogleLoginTapToClose, ProjectTextKeys::PaymentCanceled,
      ProjectTextKeys::LoadingStatusFetchingLegal, ProjectTextKeys::AuthErrorTokenExpiredTip,
      ProjectTextKeys::LoadingErrorUiCreateTip, ProjectTextKeys::LoadingTipKeys[0], ProjectTextKeys::LoadingTipKeys[2]};
  // Asks the table itself, because GetStringByKey answers an unknown key with the key and would
  // hide a missing entry.
  for (const std::string_view key : keys) EXPECT_TRUE(ProjectTexts::Texts().contains(key)) << key;
  EXPECT_EQ(ProjectTextKeys::LoadingErrorUiCreateTip, "loadingErrorUiCreateTip");
  EXPECT_EQ(ProjectTextKeys::EmptyString, "");
}

TEST(ProjectTextsTest, UnknownAndEmptyKeysAndCaseMatter) {
  EXPECT_EQ(ProjectTexts::GetStringByKey("noSuchKey"), "noSuchKey");
  EXPECT_EQ(ProjectTexts::GetStringByKey("GiftCodeTitle"), "GiftCodeTitle") << "lookup is case-sensitive";
  EXPECT_EQ(ProjectTexts::GetStringByKey(""), "");
}

TEST(ProjectUiBridgeTest, FloatingTextShowsOnlyRealTexts) {
  // The list of recent messages is static and may hold texts from an earlier test.
  FloatingTextManager::ClearRecent();
  // Three ways to have nothing to show: a key without an entry, a key whose text is empty, and an
  // empty raw text.
  ProjectUiBridge::FloatingText("noSuchKey");
  ProjectUiBridge::FloatingText("googleLoginDescription");
  ProjectUiBridge::FloatingTextRaw("");
  EXPECT_TRUE(FloatingTextManager::RecentMessages().empty());
  ProjectUiBridge::FloatingText("paymentCanceled");
  // The raw form does no lookup, so the same word that was refused as a key above is shown as it
  // stands.
  ProjectUiBridge::FloatingTextRaw("noSuchKey");
  EXPECT_EQ(FloatingTextManager::RecentMessages(), (std::vector<std::string>{"Payment canceled", "noSuchKey"}));
}

TEST(TextSetTest, TheThreeFormsFillTheLabel) {
  engine::Engine engine;
  engine::GameObject* object = engine::GameObject::Create("Label");
  auto* label = object->AddComponent<engine::Text>();
  auto* set = object->AddComponent<TextSet>();
  EXPECT_EQ(set->text, label) << "takes the label on its own object when enabled";

  // With false the first argument is the text itself; with true it is a key to look up.
  set->SetText("giftCodeTitle", false);
  EXPECT_EQ(label->text, "giftCodeTitle");
  set->SetText("giftCodeTitle", true);
  EXPECT_EQ(label->text, "Gift");
  // The string_view must be spelled out: a plain literal would convert to bool before it converts
  // to a string_view, and the overload above would be chosen.
  set->SetText("giftCodeSuccessPrefix", std::string_view("50 coins"));
  EXPECT_EQ(label->text, "Redeemed successfully: 50 coins");
  EXPECT_TRUE(set->UseKey);
  // An unknown key becomes its own format text, and as it has no placeholder the value "x" goes
  // unused.
  set->SetText("noSuchKey", std::vector<std::string>{"x"});
  EXPECT_EQ(label->text, "noSuchKey");
}

TEST(TextSetTest, CompositeFormattingReplacesIndexesAndRefusesMissingValues) {
  // Placeholders go by index, not position: {1} gives "b" and {0} gives "a", while doubled braces
  // become single literal ones.
  EXPECT_EQ(TextSet::FormatComposite("{1} of {0} {{x}}", {"a", "b"}), "b of a {x}");
  // Refused in turn: an index beyond the one value given, an index that is not a number, and a
  // placeholder that is never closed.
  EXPECT_THROW((void)TextSet::FormatComposite("{2}", {"a"}), std::invalid_argument);
  EXPECT_THROW((void)TextSet::FormatComposite("{a}", {"a"}), std::invalid_argument);
  EXPECT_THROW((void)TextSet::FormatComposite("open {0", {"a"}), std::invalid_argument);
}

}  // namespace
}  // namespace game
