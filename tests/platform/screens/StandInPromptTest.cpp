/*
 * Checks a prompt through which background callers put questions that a screen, or the test
 * itself, answers. Askers run in std::async because Ask blocks until its question is answered or
 * ended, while the test thread polls for the shown question and answers it by id and option index.
 * The first tests drive the prompt directly and through the store dialog and account chooser; the
 * fixture at the end puts the real screen on a headless UI. A std::async future waits for its
 * thread when destroyed, so an open question has to be answered or ended before its test returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/billing/GooglePlayBillingStandIn.h"
#include "platform/screens/StandInPrompt.h"
#include "platform/screens/StandInPromptScreen.h"
#include "platform/signin/GoogleCredentialStandIn.h"
#include "tests/engine/ui/UiFixture.h"

namespace platform::screens {
namespace {

using namespace std::chrono_literals;

// Waits, a bounded number of times, until the prompt shows a question.
std::optional<PromptQuestion> WaitForQuestion(const StandInPrompt& prompt) {
  // The asker runs on its own thread and may not have asked yet, hence the polling: 2000 rounds of
  // at least 1 ms give it two seconds or more.
  for (int attempt = 0; attempt < 2000; ++attempt) {
    if (auto question = prompt.Current()) return question;
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

TEST(StandInPromptTest, AnswersReachTheirAskerOneQuestionAtATime) {
  StandInPrompt prompt;
  auto first = std::async(std::launch::async, [&] { return prompt.Ask("First", "", {"A", "B"}); });
  const auto shown = WaitForQuestion(prompt);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->title, "First");
  auto second = std::async(std::launch::async, [&] { return prompt.Ask("Second", "", {"C"}); });

  // A refused answer must leave the question open, which the accepted answer two lines further
  // down confirms.
  EXPECT_FALSE(prompt.Answer(shown->id + 1, 0)) << "another question's answer";
  // The question has the options 0 and 1, so 2 is the first index out of range.
  EXPECT_FALSE(prompt.Answer(shown->id, 2)) << "no such option";
  ASSERT_TRUE(prompt.Answer(shown->id, 1));
  // The second question may be on show by now, so this also checks that an old id cannot answer
  // its successor.
  EXPECT_FALSE(prompt.Answer(shown->id, 0)) << "answered once only";
  // Ask returns the index of the chosen option, here 1 for "B".
  EXPECT_EQ(first.get(), 1u);

  // The second asker had waited its turn.
  const auto next = WaitForQuestion(prompt);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->title, "Second");
  ASSERT_TRUE(prompt.Answer(next->id, 0));
  EXPECT_EQ(second.get(), 0u);
  EXPECT_FALSE(prompt.Current().has_value());
}

TEST(StandInPromptTest, ClosingEndsTheShownAndTheWaitingQuestionsUnanswered) {
  StandInPrompt prompt;
  auto shown = std::async(std::launch::async, [&] { return prompt.Ask("Shown", "", {"A"}); });
  ASSERT_TRUE(WaitForQuestion(prompt).has_value());
  auto waiting = std::async(std::launch::async, [&] { return prompt.Ask("Waiting", "", {"B"}); });
  // Gives the second asker time to join the queue before the prompt closes. Should it come late,
  // it still gets nullopt, since asking a closed prompt does too.
  std::this_thread::sleep_for(5ms);
  prompt.Close();
  EXPECT_EQ(shown.get(), std::nullopt);
  EXPECT_EQ(waiting.get(), std::nullopt);
  // This call runs on the test thread itself, so a closed prompt that still queued questions would
  // block here.
  EXPECT_EQ(prompt.Ask("Later", "", {"C"}), std::nullopt) << "a closed prompt answers nothing at once";
  EXPECT_FALSE(prompt.Current().has_value());
}

// A stand-in being destroyed or stopped ends the dialog it shows, as cancelled, so that its
// thread can be joined.
TEST(StandInPromptTest, AStoppingStandInEndsItsOpenDialogAsCancelled) {
  auto prompt = std::make_shared<StandInPrompt>();
  // Tells the prompt that someone can answer. Without it the store dialog returns nullopt and asks
  // nothing; no real screen is needed, as the test reads Current() itself.
  prompt->AttachScreen();
  std::stop_source stop;
  auto store = std::async(std::launch::async,
                          [&] { return billing::PlayerStoreDialog(prompt)("coins_small", "€0.99", stop.get_token()); });
  ASSERT_TRUE(WaitForQuestion(*prompt).has_value());
  stop.request_stop();
  EXPECT_EQ(store.get(), billing::StoreScript::DialogOutcome::Cancel);
  EXPECT_FALSE(prompt->Current().has_value()) << "the dialog left the screen";

  // The scripted chooser is the fallback for a prompt without a screen. It holds no script here,
  // because the attached prompt is asked instead.
  signin::PlayerAccountChooser chooser(prompt, std::make_shared<signin::ScriptedAccountChooser>());
  auto chosen = std::async(std::launch::async, [&] { return chooser.Choose({{"a", "Ann"}}); });
  ASSERT_TRUE(WaitForQuestion(*prompt).has_value());
  // Called from the test thread while Choose is blocked on the other one; it ends that one
  // question and leaves the prompt open, unlike Close.
  chooser.Abandon();
  EXPECT_EQ(chosen.get().kind, signin::ChooserAnswer::Kind::Cancel);
  EXPECT_FALSE(prompt->Current().has_value());
  // The prompt itself stays open for the other stand-ins.
  auto later = std::async(std::launch::async, [&] { return prompt->Ask("Later", "", {"A"}); });
  const auto question = WaitForQuestion(*prompt);
  ASSERT_TRUE(question.has_value());
  ASSERT_TRUE(prompt->Answer(question->id, 0));
  EXPECT_EQ(later.get(), 0u);
}

// With no screen attached the store dialog reports nullopt, and the chooser passes on what its
// scripted fallback says. Both are called on the test thread, so one that waited for a player
// would hang here.
TEST(StandInPromptTest, WithoutAScreenTheStandInsKeepTheirUnattendedAnswers) {
  auto prompt = std::make_shared<StandInPrompt>();
  EXPECT_EQ(billing::PlayerStoreDialog(prompt)("coins_small", "€0.99", {}), std::nullopt);
  auto scripted = std::make_shared<signin::ScriptedAccountChooser>();
  // Index 1 rather than 0, so that a default-initialised answer could not pass for the scripted
  // one.
  scripted->Push(signin::ChooserAnswer::Choose(1));
  signin::PlayerAccountChooser chooser(prompt, scripted);
  const auto answer = chooser.Choose({{"a", "Ann"}, {"b", "Bob"}});
  EXPECT_EQ(answer.kind, signin::ChooserAnswer::Kind::Choose);
  EXPECT_EQ(answer.accountIndex, 1u);
  EXPECT_FALSE(prompt->Current().has_value()) << "nothing was asked";
}

// The screen on a headless UI, answered by taps as a player would.
class StandInPromptScreenTest : public enginetest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    StandInPromptScreen::InstallFor(prompt_);
  }
  // An asker still waiting after a failed check is let go, so the test ends.
  void TearDown() override { prompt_->Close(); }

  // Steps frames until the option button `index` of the shown question is drawn.
  engine::RectTransform* WaitForOption(std::size_t index) {
    // The path follows the object names the screen gives its children, for example
    // "Screen/Panel/Option 1" for index 1, so renaming them there breaks this lookup.
    const std::string path = "Screen/Panel/Option " + std::to_string(index);
    for (int frame = 0; frame < 2000; ++frame) {
      // The screen takes up a question while frames run, so the test has to step them itself; the
      // sleep below lets the asker's thread get its question in.
      engine_.StepFrame();
      engine::GameObject* root = engine::GameObject::Find(StandInPromptScreen::ObjectName);
      if (engine::Transform* found = root->transform()->Find(path)) return engine::RectTransform::Of(found->gameObject());
      std::this_thread::sleep_for(1ms);
    }
    return nullptr;
  }
  // The root object stays for the whole test; only its child "Screen" comes and goes with the
  // questions.
  bool ScreenShown() {
    return engine::GameObject::Find(StandInPromptScreen::ObjectName)->transform()->Find("Screen") != nullptr;
  }

  std::shared_ptr<StandInPrompt> prompt_ = std::make_shared<StandInPrompt>();
};

TEST_F(StandInPromptScreenTest, ThePlayerAnswersTheStoreSheetAndTheAccountChooserByTapping) {
  ASSERT_TRUE(prompt_->HasScreen());
  auto* canvas = engine::GameObject::Find(StandInPromptScreen::ObjectName)->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder(), kScreensSortingOrder);

  const auto storeDialog = billing::PlayerStoreDialog(prompt_);
  struct Case {
    std::size_t option;
    billing::StoreScript::DialogOutcome outcome;
  };
  // Fixes the order of the store sheet's buttons: 0 buys, 1 leaves the purchase pending, 2
  // cancels.
  for (const Case& c : {Case{0, billing::StoreScript::DialogOutcome::Buy},
                        Case{1, billing::StoreScript::DialogOutcome::BuyPending},
                        Case{2, billing::StoreScript::DialogOutcome::Cancel}}) {
    auto outcome = std::async(std::launch::async, [&] { return storeDialog("coins_small", "€0.99", {}); });
    engine::RectTransform* option = WaitForOption(c.option);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(prompt_->Current()->message, "coins_small\n€0.99");
    TapOn(option);
    ASSERT_EQ(outcome.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(outcome.get(), c.outcome) << "option " << c.option;
    // The answer frees the asker at once, but the screen needs frames to notice that the question
    // is gone and remove its objects.
    engine_.StepFrames(2);
    EXPECT_FALSE(ScreenShown());
  }

  signin::PlayerAccountChooser chooser(prompt_, std::make_shared<signin::ScriptedAccountChooser>());
  const std::vector<signin::StandInAccount> accounts = {{"a", "Ann"}, {"b", "Bob"}};
  auto chosen = std::async(std::launch::async, [&] { return chooser.Choose(accounts); });
  // Accounts take the options from 0 and Cancel comes after the last of them, so with two accounts
  // it is option 2.
  ASSERT_NE(WaitForOption(2), nullptr) << "two accounts and Cancel";
  engine::RectTransform* bobButton = WaitForOption(1);
  ASSERT_NE(bobButton, nullptr);
  TapOn(bobButton);
  ASSERT_EQ(chosen.wait_for(2s), std::future_status::ready);
  const signin::ChooserAnswer bob = chosen.get();
  EXPECT_EQ(bob.kind, signin::ChooserAnswer::Kind::Choose);
  EXPECT_EQ(bob.accountIndex, 1u);

  // The same chooser is asked again, so an answered question must not use it up.
  auto cancelled = std::async(std::launch::async, [&] { return chooser.Choose(accounts); });
  engine::RectTransform* cancel = WaitForOption(2);
  ASSERT_NE(cancel, nullptr);
  TapOn(cancel);
  ASSERT_EQ(cancelled.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(cancelled.get().kind, signin::ChooserAnswer::Kind::Cancel);
}

}  // namespace
}  // namespace platform::screens
