/*
 * Plays the Google sign-in bridge inside the process: it takes sign-in and sign-out calls, answers
 * them later on a worker thread through sender_, and signs its own ID tokens. Each call becomes a
 * job in one queue, so answers come in the order of the calls. A silent sign-in relies on the
 * remembered account, which a successful interactive one sets and a sign-out clears. Interactive
 * ones ask an AccountChooser, either a script or the player on a prompt screen. Stop must end a
 * blocked chooser before it joins the worker.
 */
#include "platform/signin/GoogleCredentialStandIn.h"

#include <ctime>
#include <stdexcept>
#include <utility>

#include "engine/crypto/Base64Url.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/json/StrictJson.h"

namespace platform::signin {

namespace {

constexpr const char* kIssuer = "vantaro-dev-signin";

// Builds the JSON text shared by all sign-in results. Every field is always present, with empty
// strings where there is nothing to tell, so the receiver tells the outcomes apart by the three
// flags: all three false means a plain failure explained by `error`.
std::string SignInPayload(bool success, bool cancelled, bool noCredential, const std::string& error,
                          const std::string& idToken, const std::string& displayName) {
  engine::Json payload = {{"success", success},          {"userCancelled", cancelled},
                          {"noCredentialAvailable", noCredential}, {"errorMessage", error},
                          {"idToken", idToken},          {"displayName", displayName}};
  return engine::WriteCompact(payload);
}

// Reads a Java null as an empty string, while a missing argument or another kind throws. The index
// in the message counts from 0.
std::string StringArgument(const engine::interop::Arguments& arguments, std::size_t index) {
  if (index < arguments.size()) {
    if (const auto* text = std::get_if<std::string>(&arguments[index])) return *text;
    if (std::holds_alternative<std::monostate>(arguments[index])) return "";
  }
  throw engine::interop::JavaException("java.lang.IllegalArgumentException",
                                       "argument " + std::to_string(index) + " must be a String");
}

// A null is refused here, unlike in StringArgument, because a primitive boolean has no empty form.
bool BoolArgument(const engine::interop::Arguments& arguments, std::size_t index) {
  if (index < arguments.size()) {
    if (const auto* flag = std::get_if<bool>(&arguments[index])) return *flag;
  }
  throw engine::interop::JavaException("java.lang.IllegalArgumentException",
                                       "argument " + std::to_string(index) + " must be a boolean");
}

// One instance of the Java class; its entry points forward to the shared stand-in.
class CredentialBridgeObject final : public engine::interop::InProcessObject {
 public:
  CredentialBridgeObject(std::string className, std::shared_ptr<GoogleCredentialStandIn> standIn)
      : className_(std::move(className)), standIn_(std::move(standIn)) {}

  engine::interop::Value Invoke(std::string_view method, const engine::interop::Arguments& arguments) override {
    // The first argument is never read, so a caller may pass anything there; the texts start at
    // index 1.
    if (method == "signIn" && arguments.size() == 5) {
      standIn_->SignIn(StringArgument(arguments, 1), StringArgument(arguments, 2), StringArgument(arguments, 3),
                       BoolArgument(arguments, 4));
      return std::monostate{};
    }
    if (method == "clearCredentialState" && arguments.size() == 2) {
      standIn_->ClearCredentialState(StringArgument(arguments, 1));
      return std::monostate{};
    }
    // A known name with the wrong number of arguments ends up here as well.
    NoSuchMethod(className_, method);
  }

 private:
  std::string className_;
  std::shared_ptr<GoogleCredentialStandIn> standIn_;
};

}  // namespace

// Produces a compact JWT: header and claims as base64url JSON joined by a dot, then an HMAC-SHA256
// over exactly that text. HS256 is symmetric, so a verifier needs the same issuerKey. The nonce is
// copied in unchanged, which lets the receiver tie the token to its request.
std::string MintDevelopmentIdToken(const StandInAccount& account, const std::string& audience,
                                   const std::string& nonce, std::int64_t issuedAt, std::int64_t expiresAt,
                                   const std::string& issuerKey) {
  const engine::Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  const engine::Json claims = {{"iss", kIssuer},   {"aud", audience},      {"sub", account.accountId},
                               {"name", account.displayName}, {"nonce", nonce}, {"iat", issuedAt},
                               {"exp", expiresAt}};
  const std::string signingInput =
      engine::Base64UrlEncode(engine::WriteCompact(header)) + "." + engine::Base64UrlEncode(engine::WriteCompact(claims));
  return signingInput + "." + engine::Base64UrlEncode(engine::HmacSha256(issuerKey, signingInput));
}

void ScriptedAccountChooser::Push(ChooserAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

// Hands out the pushed answers in order, ignoring the accounts offered. With none left it cancels
// rather than blocks, and the showing is counted either way.
ChooserAnswer ScriptedAccountChooser::Choose(const std::vector<StandInAccount>&) {
  std::lock_guard lock(mutex_);
  ++timesShown_;
  if (answers_.empty()) return ChooserAnswer::Cancel();
  ChooserAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

int ScriptedAccountChooser::TimesShown() const {
  std::lock_guard lock(mutex_);
  return timesShown_;
}

PlayerAccountChooser::PlayerAccountChooser(std::shared_ptr<screens::StandInPrompt> prompt,
                                           std::shared_ptr<AccountChooser> unattended)
    : prompt_(std::move(prompt)), unattended_(std::move(unattended)) {
  if (!prompt_ || !unattended_) throw std::invalid_argument("the player's chooser needs a prompt and a fallback");
}

// Without a screen nobody could press a button, so the unattended chooser decides instead. Blocks
// the calling thread until the player answers, the prompt closes or Abandon is called.
ChooserAnswer PlayerAccountChooser::Choose(const std::vector<StandInAccount>& accounts) {
  if (!prompt_->HasScreen()) return unattended_->Choose(accounts);
  std::vector<std::string> options;
  for (const StandInAccount& account : accounts) options.push_back(account.displayName);
  options.emplace_back("Cancel");
  const std::optional<std::size_t> chosen =
      prompt_->Ask("Choose an account", "to continue to Vantaro", std::move(options), abandoned_.get_token());
  // Cancel follows the accounts in the list: with two accounts it has index 2, which is not below
  // accounts.size(). A wait that ended without an answer is treated as a cancel too.
  if (!chosen || *chosen >= accounts.size()) return ChooserAnswer::Cancel();
  return ChooserAnswer::Choose(*chosen);
}

// Stops both choosers, since either may be the one in use. The stop request is permanent, so later
// questions on the prompt end at once as well.
void PlayerAccountChooser::Abandon() {
  abandoned_.request_stop();
  unattended_->Abandon();
}

GoogleCredentialStandIn::GoogleCredentialStandIn(StandInSettings settings, std::shared_ptr<AccountChooser> chooser,
                                                 MessageSender sender)
    : settings_(std::move(settings)), chooser_(std::move(chooser)), sender_(std::move(sender)) {
  if (!chooser_ || !sender_) throw std::invalid_argument("the sign-in stand-in needs a chooser and a sender");
  if (settings_.issuerKey.empty()) throw std::invalid_argument("the sign-in stand-in needs an issuer key");
  // Started last, once the checks have passed and all members exist: leaving the constructor by an
  // exception with a running thread would end the process.
  worker_ = std::thread([this] {
    Run();
    // Its answers sign tokens, which gives the thread OpenSSL state of its own.
    engine::ReleaseThreadCryptoState();
  });
}

GoogleCredentialStandIn::~GoogleCredentialStandIn() { Stop(); }

// Jobs still queued are dropped and their callers get no answer; a job already running is waited
// for, including its answer delay. A second call finds nothing left to join.
void GoogleCredentialStandIn::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  // The worker may be blocked inside Choose, and the join below would then never return. Called
  // without the mutex, which the worker may need in order to finish.
  chooser_->Abandon();
  wake_.notify_all();
  idle_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void GoogleCredentialStandIn::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    // A request made after Stop is dropped silently, with no message sent.
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void GoogleCredentialStandIn::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Set together with the pop, so WaitUntilIdle cannot mistake a job just taken from the queue
      // for an idle worker.
      answering_ = true;
    }
    // Sleeps with the mutex free, so new requests are still accepted during the delay; they queue
    // behind this job and each waits its own delay.
    if (settings_.answerDelay.count() > 0) std::this_thread::sleep_for(settings_.answerDelay);
    job();
    {
      std::lock_guard lock(mutex_);
      answering_ = false;
    }
    idle_.notify_all();
  }
}

// Returns false when the limit passes first. A job that deliberately sends nothing still counts as
// finished, so true does not mean that a message was sent.
bool GoogleCredentialStandIn::WaitUntilIdle(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && !answering_; });
}

// The request and its nonce are recorded on the caller's thread before the job is queued, so they
// show up at once and even for requests that never get an answer.
void GoogleCredentialStandIn::SignIn(const std::string& objectName, const std::string& webClientId,
                                     const std::string& nonce, bool silent) {
  {
    std::lock_guard lock(mutex_);
    ++signInRequests_;
    nonces_.push_back(nonce);
  }
  // Captures copies of the strings, because the job runs after the caller's references may have
  // gone.
  Post([this, objectName, webClientId, nonce, silent] {
    if (silent) {
      AnswerSilent(objectName, webClientId, nonce);
    } else {
      AnswerInteractive(objectName, webClientId, nonce);
    }
  });
}

void GoogleCredentialStandIn::ClearCredentialState(const std::string& objectName) {
  // Clearing goes through the queue as well, so a silent sign-in requested earlier is still
  // answered from the account remembered until then.
  Post([this, objectName] {
    {
      std::lock_guard lock(mutex_);
      rememberedAccount_.reset();
    }
    sender_(objectName, "OnGoogleSignOutResult", R"({"success":true,"errorMessage":""})");
  });
}

void GoogleCredentialStandIn::AnswerSilent(const std::string& objectName, const std::string& webClientId,
                                           const std::string& nonce) {
  std::optional<std::string> accountId;
  std::optional<std::string> scriptedFailure;
  bool neverAnswer = false;
  {
    std::lock_guard lock(mutex_);
    // After ScriptSilentFailure(2, ...) the next two silent sign-ins fail and the third is
    // answered from the remembered account. A request left without an answer uses up one of them
    // too.
    if (silentFailures_ > 0) {
      --silentFailures_;
      scriptedFailure = silentFailureMessage_;
      neverAnswer = silentNeverAnswers_;
    }
    accountId = rememberedAccount_;
  }
  if (scriptedFailure) {
    if (!neverAnswer) {
      sender_(objectName, "OnGoogleSignInResult", SignInPayload(false, false, false, *scriptedFailure, "", ""));
    }
    return;
  }
  // An id that matches none of the configured accounts is answered like no remembered account at
  // all.
  const StandInAccount* account = accountId ? FindAccount(*accountId) : nullptr;
  if (account == nullptr) {
    sender_(objectName, "OnGoogleSignInResult",
            SignInPayload(false, false, true, "No credential available.", "", ""));
    return;
  }
  SendSignedIn(objectName, *account, webClientId, nonce);
}

void GoogleCredentialStandIn::AnswerInteractive(const std::string& objectName, const std::string& webClientId,
                                                const std::string& nonce) {
  // Answered without showing the chooser, so a scripted answer is not used up.
  if (settings_.accounts.empty()) {
    sender_(objectName, "OnGoogleSignInResult",
            SignInPayload(false, false, true, "No Google account on this device.", "", ""));
    return;
  }
  const ChooserAnswer answer = chooser_->Choose(settings_.accounts);
  switch (answer.kind) {
    case ChooserAnswer::Kind::Choose:
      // The index comes from the chooser and a script can push any number, so it is checked before
      // it is used on the list.
      if (answer.accountIndex >= settings_.accounts.size()) {
        sender_(objectName, "OnGoogleSignInResult",
                SignInPayload(false, false, false, "The chosen account does not exist.", "", ""));
        return;
      }
      {
        std::lock_guard lock(mutex_);
        // Remembered before the result goes out, so a receiver that reacts with a silent sign-in
        // finds the account already in place.
        rememberedAccount_ = settings_.accounts[answer.accountIndex].accountId;
      }
      SendSignedIn(objectName, settings_.accounts[answer.accountIndex], webClientId, nonce);
      return;
    case ChooserAnswer::Kind::Cancel:
      sender_(objectName, "OnGoogleSignInResult", SignInPayload(false, true, false, "The user cancelled.", "", ""));
      return;
    case ChooserAnswer::Kind::Fail:
      sender_(objectName, "OnGoogleSignInResult", SignInPayload(false, false, false, answer.errorMessage, "", ""));
      return;
    case ChooserAnswer::Kind::NoCredential:
      sender_(objectName, "OnGoogleSignInResult",
              SignInPayload(false, false, true, "No credential available.", "", ""));
      return;
    // Sends nothing, leaving the caller to its own time limit; the worker moves on to the next
    // job.
    case ChooserAnswer::Kind::NeverAnswer:
      return;
  }
}

void GoogleCredentialStandIn::SendSignedIn(const std::string& objectName, const StandInAccount& account,
                                           const std::string& webClientId, const std::string& nonce) {
  // The lifetime counts from the moment of answering, not of asking, so the delay does not shorten
  // it. With a lifetime of 3600, a token issued at 1000 expires at 4600.
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  const std::string token = MintDevelopmentIdToken(account, webClientId, nonce, now,
                                                   now + settings_.tokenLifetimeSeconds, settings_.issuerKey);
  sender_(objectName, "OnGoogleSignInResult", SignInPayload(true, false, false, "", token, account.displayName));
}

// The pointer leads into settings_.accounts, so it stays valid only while that list is left
// unchanged.
const StandInAccount* GoogleCredentialStandIn::FindAccount(const std::string& accountId) const {
  for (const StandInAccount& account : settings_.accounts) {
    if (account.accountId == accountId) return &account;
  }
  return nullptr;
}

// Replaces an earlier script instead of adding to it, so a count of 0 cancels the failures still
// due.
void GoogleCredentialStandIn::ScriptSilentFailure(int count, std::string message, bool neverAnswer) {
  std::lock_guard lock(mutex_);
  silentFailures_ = count;
  silentFailureMessage_ = std::move(message);
  silentNeverAnswers_ = neverAnswer;
}

std::optional<std::string> GoogleCredentialStandIn::RememberedAccount() const {
  std::lock_guard lock(mutex_);
  return rememberedAccount_;
}

// The id is not checked against the configured accounts; an unknown one shows only at the next
// silent sign-in, which then reports that there is no credential.
void GoogleCredentialStandIn::RememberAccount(std::string accountId) {
  std::lock_guard lock(mutex_);
  rememberedAccount_ = std::move(accountId);
}

int GoogleCredentialStandIn::SignInRequests() const {
  std::lock_guard lock(mutex_);
  return signInRequests_;
}

std::vector<std::string> GoogleCredentialStandIn::ReceivedNonces() const {
  std::lock_guard lock(mutex_);
  return nonces_;
}

void RegisterGoogleCredentialStandIn(engine::interop::InProcessInterop& interop, std::string className,
                                     std::shared_ptr<GoogleCredentialStandIn> standIn) {
  // Copied first because className is moved from in the same call that builds the factory, and the
  // order in which those arguments are evaluated is not fixed.
  const std::string name = className;
  interop.RegisterClass(std::move(className), [name, standIn](const engine::interop::Arguments&) {
    return std::make_shared<CredentialBridgeObject>(name, standIn);
  });
}

}  // namespace platform::signin
