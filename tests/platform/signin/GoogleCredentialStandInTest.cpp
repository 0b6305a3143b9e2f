#include "platform/signin/GoogleCredentialStandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

#include "engine/json/StrictJson.h"
#include "tools/gameserver/DevTokens.h"

namespace {

using platform::signin::ChooserAnswer;

constexpr const char* kClass = "com.vantaro.googleauth.GoogleCredentialBridge";
constexpr const char* kAudience = "web-client.apps.example";
constexpr const char* kIssuerKey = "issuer-key-for-tests";

// One delivered answer, with the id of the thread that delivered it, so that a test can tell it
// from the calling thread.
struct Message {
  std::string object;
  std::string method;
  engine::Json payload;
  std::thread::id thread;
};

// The stand-in behind the in-process interop, called as the game calls it; its answers
// are collected as they arrive on its thread.
class StandInTest : public ::testing::Test {
 protected:
  StandInTest() {
    platform::signin::StandInSettings settings;
    settings.accounts = {{"account-a", "Ann"}, {"account-b", "Ben"}};
    settings.issuerKey = kIssuerKey;
    standIn_ = std::make_shared<platform::signin::GoogleCredentialStandIn>(
        settings, chooser_, [this](const std::string& object, const std::string& method, const std::string& payload) {
          std::lock_guard lock(mutex_);
          messages_.push_back({object, method, engine::ReadObject(payload), std::this_thread::get_id()});
          arrived_.notify_all();
        });
    // The class has to be registered before the next line can create an object of it by name.
    platform::signin::RegisterGoogleCredentialStandIn(interop_, kClass, standIn_);
    bridge_ = interop_.NewObject(kClass, {});
  }

  void SignIn(const std::string& nonce, bool silent) {
    // Arguments go by position: an empty first value, the object the answer is addressed to, the
    // audience, the nonce and the silent flag, which must be a bool.
    interop_.CallVoid(bridge_, "signIn", {std::monostate{}, std::string("Bridge"), std::string(kAudience), nonce, silent});
  }

  // The next answer, waiting at most two seconds for it.
  std::optional<Message> Next() {
    std::unique_lock lock(mutex_);
    // The predicate covers an answer that came before the wait began as well as a spurious
    // wake-up. The wait releases the mutex, so the callback can add to the queue meanwhile.
    if (!arrived_.wait_for(lock, std::chrono::seconds(2), [this] { return messages_.size() > taken_; })) {
      return std::nullopt;
    }
    // Answers stay in the vector and taken_ marks the next unread one, so several that arrive
    // together are still handed out one by one.
    return messages_[taken_++];
  }

  std::shared_ptr<platform::signin::ScriptedAccountChooser> chooser_ =
      std::make_shared<platform::signin::ScriptedAccountChooser>();
  engine::interop::InProcessInterop interop_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Message> messages_;
  std::size_t taken_ = 0;
  std::shared_ptr<platform::signin::GoogleCredentialStandIn> standIn_;
  engine::interop::ObjectRef bridge_;
};

// Follows the remembered account through its life: a silent sign-in finds none at first, an
// interactive choice stores one, the next silent sign-in uses it, and clearing the state removes
// it again.
TEST_F(StandInTest, ChosenAccountGetsATokenTheServerVerifiesAndLaterSignsInSilently) {
  SignIn("nonce-silent-before", true);
  auto before = Next();
  ASSERT_TRUE(before.has_value());
  EXPECT_FALSE(before->payload["success"].get<bool>());
  EXPECT_TRUE(before->payload["noCredentialAvailable"].get<bool>());
  EXPECT_NE(before->thread, std::this_thread::get_id()) << "answers come from the stand-in's own thread";

  chooser_->Push(ChooserAnswer::Choose(1));
  SignIn("nonce-interactive", false);
  auto chosen = Next();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->object, "Bridge");
  EXPECT_EQ(chosen->method, "OnGoogleSignInResult");
  ASSERT_TRUE(chosen->payload["success"].get<bool>());
  EXPECT_EQ(chosen->payload["displayName"], "Ben");

  std::string error;
  // The verifier gets the real time, so the token's lifetime has to cover the moment of this
  // check.
  const auto claims = gameserver::VerifyDevIdToken(chosen->payload["idToken"].get<std::string>(), kIssuerKey,
                                                   kAudience, std::time(nullptr), error);
  ASSERT_TRUE(claims.has_value()) << error;
  EXPECT_EQ(claims->subject, "account-b");
  EXPECT_EQ(claims->nonce, "nonce-interactive");
  // The same token under another key must fail, which shows that the success above depended on the
  // signature.
  EXPECT_FALSE(gameserver::VerifyDevIdToken(chosen->payload["idToken"].get<std::string>(), "another-key", kAudience,
                                            std::time(nullptr), error)
                   .has_value());

  SignIn("nonce-silent-after", true);
  auto silent = Next();
  ASSERT_TRUE(silent.has_value());
  ASSERT_TRUE(silent->payload["success"].get<bool>());
  // The single showing is the interactive sign-in; neither silent request so far has added one.
  EXPECT_EQ(chooser_->TimesShown(), 1) << "a silent sign-in never shows the chooser";

  interop_.CallVoid(bridge_, "clearCredentialState", {std::monostate{}, std::string("Bridge")});
  auto cleared = Next();
  ASSERT_TRUE(cleared.has_value());
  EXPECT_EQ(cleared->method, "OnGoogleSignOutResult");
  EXPECT_TRUE(cleared->payload["success"].get<bool>());
  SignIn("nonce-silent-cleared", true);
  auto afterClear = Next();
  ASSERT_TRUE(afterClear.has_value());
  EXPECT_TRUE(afterClear->payload["noCredentialAvailable"].get<bool>());
}

TEST_F(StandInTest, ChooserOutcomesOtherThanAChoiceAnswerWithoutAToken) {
  struct Case {
    ChooserAnswer answer;
    bool cancelled;
    bool noCredential;
    std::string error;
  };
  // Cancelling and having no credential each set their own flag; with both false the answer is a
  // plain failure told by its message. Choose(7) points past the two accounts (indices 0 and 1)
  // and must come back as an error.
  const Case cases[] = {{ChooserAnswer::Cancel(), true, false, "The user cancelled."},
                        {ChooserAnswer::Fail("Play services unavailable."), false, false, "Play services unavailable."},
                        {ChooserAnswer::NoCredential(), false, true, "No credential available."},
                        {ChooserAnswer::Choose(7), false, false, "The chosen account does not exist."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    chooser_->Push(c.answer);
    SignIn("n", false);
    auto message = Next();
    ASSERT_TRUE(message.has_value());
    EXPECT_FALSE(message->payload["success"].get<bool>());
    EXPECT_EQ(message->payload["userCancelled"].get<bool>(), c.cancelled);
    EXPECT_EQ(message->payload["noCredentialAvailable"].get<bool>(), c.noCredential);
    EXPECT_EQ(message->payload["errorMessage"], c.error);
    EXPECT_EQ(message->payload["idToken"], "");
  }
  // Only a successful choice may be remembered, so after four failures there is still no account
  // for a silent sign-in.
  EXPECT_FALSE(standIn_->RememberedAccount().has_value());

  chooser_->Push(ChooserAnswer::NeverAnswer());
  SignIn("n", false);
  // Next() runs into its full two-second limit here, which is the time this check costs.
  EXPECT_FALSE(Next().has_value()) << "a chooser left open answers nothing";
}

// A loop on a simulated clock waits for the stand-in between frames: it must not read as
// idle while an answer is still being made, only once every request has been answered.
TEST(StandInIdleTest, IsIdleOnlyOnceEveryRequestHasBeenAnswered) {
  platform::signin::StandInSettings settings;
  settings.accounts = {{"account-a", "Ann"}};
  settings.issuerKey = kIssuerKey;
  settings.answerDelay = std::chrono::milliseconds(300);
  std::atomic<int> answers{0};
  platform::signin::GoogleCredentialStandIn standIn(
      settings, std::make_shared<platform::signin::ScriptedAccountChooser>(),
      [&answers](const std::string&, const std::string&, const std::string&) { ++answers; });
  EXPECT_TRUE(standIn.WaitUntilIdle(std::chrono::milliseconds(0)));
  standIn.SignIn("Bridge", kAudience, "nonce", true);
  // A second request of another kind, so that idleness has to account for both.
  standIn.ClearCredentialState("Bridge");
  EXPECT_FALSE(standIn.WaitUntilIdle(std::chrono::milliseconds(50)));
  EXPECT_TRUE(standIn.WaitUntilIdle(std::chrono::seconds(5)));
  // Read right after the wait succeeds: idle may be reported only once the callback for the last
  // answer has run.
  EXPECT_EQ(answers.load(), 2);
}

TEST(StandInIdleTest, AStoppedStandInDropsWhatItWasAskedAndAnswersNothingMore) {
  platform::signin::StandInSettings settings;
  settings.accounts = {{"account-a", "Ann"}};
  settings.issuerKey = kIssuerKey;
  settings.answerDelay = std::chrono::milliseconds(200);
  std::atomic<int> answers{0};
  platform::signin::GoogleCredentialStandIn standIn(
      settings, std::make_shared<platform::signin::ScriptedAccountChooser>(),
      [&answers](const std::string&, const std::string&, const std::string&) { ++answers; });
  standIn.SignIn("Bridge", kAudience, "first", true);
  standIn.SignIn("Bridge", kAudience, "second", true);
  standIn.Stop();
  const int answeredBeforeTheStop = answers.load();
  // The first request may or may not be answered before the stop takes hold, so 0 and 1 are both
  // right; 2 would mean the queued one was still served.
  EXPECT_LE(answeredBeforeTheStop, 1) << "the queued request is dropped";
  standIn.SignIn("Bridge", kAudience, "third", true);
  // A request made after the stop must not count as pending, or a caller waiting for idleness
  // would wait for an answer that cannot come.
  EXPECT_TRUE(standIn.WaitUntilIdle(std::chrono::milliseconds(0)));
  standIn.Stop();  // a second stop finds the thread already ended
  EXPECT_EQ(answers.load(), answeredBeforeTheStop) << "the thread ended with the first stop";
}

TEST_F(StandInTest, CallsWithTheWrongArgumentsAreRefusedAsJavaThrows) {
  EXPECT_THROW(interop_.CallVoid(bridge_, "signIn", {std::monostate{}, std::string("Bridge"), std::string(kAudience),
                                                    std::string("n"), std::string("not a flag")}),
               engine::interop::JavaException);
  EXPECT_THROW(interop_.CallVoid(bridge_, "signOut", {}), engine::interop::InteropError);
  EXPECT_EQ(standIn_->SignInRequests(), 0);
}

}  // namespace
