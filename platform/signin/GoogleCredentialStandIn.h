#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/interop/InProcessInterop.h"
#include "platform/screens/StandInPrompt.h"

namespace platform::signin {

// One account the stand-in can sign in with.
struct StandInAccount {
  std::string accountId;  // the token's subject, 1 to 128 bytes
  std::string displayName;
};

// What the player did in the account chooser.
struct ChooserAnswer {
  enum class Kind { Choose, Cancel, Fail, NoCredential, NeverAnswer };
  Kind kind = Kind::Cancel;
  std::size_t accountIndex = 0;  // for Choose
  std::string errorMessage;      // for Fail

  static ChooserAnswer Choose(std::size_t index) { return {Kind::Choose, index, ""}; }
  static ChooserAnswer Cancel() { return {Kind::Cancel, 0, ""}; }
  static ChooserAnswer Fail(std::string message) { return {Kind::Fail, 0, std::move(message)}; }
  static ChooserAnswer NoCredential() { return {Kind::NoCredential, 0, ""}; }
  // The chooser stays open for good: nothing is answered.
  static ChooserAnswer NeverAnswer() { return {Kind::NeverAnswer, 0, ""}; }
};

// The local account chooser of an interactive sign-in. Runs on the stand-in's thread and
// may block there until the player has chosen.
class AccountChooser {
 public:
  virtual ~AccountChooser() = default;
  virtual ChooserAnswer Choose(const std::vector<StandInAccount>& accounts) = 0;
  // Ends a choice under way, unanswered, and any later one at once: the stand-in calls it
  // when it stops, before it waits for its thread.
  virtual void Abandon() {}
};

// A chooser that gives its queued answers in order, then cancels. Thread-safe.
class ScriptedAccountChooser final : public AccountChooser {
 public:
  void Push(ChooserAnswer answer);
  ChooserAnswer Choose(const std::vector<StandInAccount>& accounts) override;
  [[nodiscard]] int TimesShown() const;

 private:
  mutable std::mutex mutex_;
  std::deque<ChooserAnswer> answers_;
  int timesShown_ = 0;
};

// A chooser the player answers on `prompt`'s screen: one button per account and Cancel. With
// no screen shown it leaves the choice to `unattended` (the one desktop account, say); a
// closed prompt or an abandoned choice cancels.
class PlayerAccountChooser final : public AccountChooser {
 public:
  PlayerAccountChooser(std::shared_ptr<screens::StandInPrompt> prompt, std::shared_ptr<AccountChooser> unattended);
  ChooserAnswer Choose(const std::vector<StandInAccount>& accounts) override;
  void Abandon() override;

 private:
  std::shared_ptr<screens::StandInPrompt> prompt_;
  std::shared_ptr<AccountChooser> unattended_;
  std::stop_source abandoned_;
};

struct StandInSettings {
  std::vector<StandInAccount> accounts;
  // The development token issuer key the game server was given; a deployment setting.
  std::string issuerKey;
  std::int64_t tokenLifetimeSeconds = 600;
  // How long each answer takes, on the stand-in's thread.
  std::chrono::milliseconds answerDelay{0};
};

// Hands an answer to the game's named sign-in object: (object name, method, JSON payload).
// Called on the stand-in's thread.
using MessageSender = std::function<void(const std::string& objectName, const std::string& method,
                                         const std::string& payload)>;

// Stands in for the phone's credential manager behind the Java sign-in class: "signIn"
// (activity, object name, web client id, nonce, silent) and "clearCredentialState"
// (activity, object name) return at once and answer later from the stand-in's own thread
// with the JSON the game reads. A silent sign-in succeeds only for the account chosen
// before and not cleared since; otherwise it reports no credential. Tokens are the
// development ID tokens the reference game server verifies.
class GoogleCredentialStandIn {
 public:
  GoogleCredentialStandIn(StandInSettings settings, std::shared_ptr<AccountChooser> chooser, MessageSender sender);
  ~GoogleCredentialStandIn();
  GoogleCredentialStandIn(const GoogleCredentialStandIn&) = delete;
  GoogleCredentialStandIn& operator=(const GoogleCredentialStandIn&) = delete;

  void SignIn(const std::string& objectName, const std::string& webClientId, const std::string& nonce, bool silent);
  // Ends the stand-in's thread, dropping the requests not yet answered; later requests are
  // never answered. The owner calls it when it is done with the stand-in, since the bridge
  // objects the game made may keep the stand-in itself alive until the process ends.
  void Stop();
  void ClearCredentialState(const std::string& objectName);

  // Makes the next silent sign-ins (count of them) fail with `message`, or stay silent
  // for good when `neverAnswer` is set.
  void ScriptSilentFailure(int count, std::string message, bool neverAnswer = false);
  // The account a silent sign-in would use, if any.
  [[nodiscard]] std::optional<std::string> RememberedAccount() const;
  void RememberAccount(std::string accountId);
  [[nodiscard]] int SignInRequests() const;
  // Blocks until no request is queued or being answered, at most `limit` of real time;
  // false when one still is. An answer given has by then reached the game's sender.
  [[nodiscard]] bool WaitUntilIdle(std::chrono::milliseconds limit) const;
  // The nonces the sign-ins carried, oldest first.
  [[nodiscard]] std::vector<std::string> ReceivedNonces() const;

 private:
  using Job = std::function<void()>;
  void Post(Job job);
  void Run();
  void AnswerSilent(const std::string& objectName, const std::string& webClientId, const std::string& nonce);
  void AnswerInteractive(const std::string& objectName, const std::string& webClientId, const std::string& nonce);
  void SendSignedIn(const std::string& objectName, const StandInAccount& account, const std::string& webClientId,
                    const std::string& nonce);
  [[nodiscard]] const StandInAccount* FindAccount(const std::string& accountId) const;

  StandInSettings settings_;
  std::shared_ptr<AccountChooser> chooser_;
  MessageSender sender_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  mutable std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool answering_ = false;
  bool stopping_ = false;
  std::optional<std::string> rememberedAccount_;
  int silentFailures_ = 0;
  std::string silentFailureMessage_;
  bool silentNeverAnswers_ = false;
  int signInRequests_ = 0;
  std::vector<std::string> nonces_;
  std::thread worker_;
};

// Registers the Java class `className` in the in-process interop: each instance made
// forwards its "signIn" and "clearCredentialState" calls to `standIn`.
void RegisterGoogleCredentialStandIn(engine::interop::InProcessInterop& interop, std::string className,
                                     std::shared_ptr<GoogleCredentialStandIn> standIn);

// The development ID token (HS256 JWT) for an account.
[[nodiscard]] std::string MintDevelopmentIdToken(const StandInAccount& account, const std::string& audience,
                                                 const std::string& nonce, std::int64_t issuedAt,
                                                 std::int64_t expiresAt, const std::string& issuerKey);

}  // namespace platform::signin
