#pragma once

#include <condition_variable>
#include <stop_token>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::screens {

// A question a stand-in puts to the player, with the options shown as buttons.
struct PromptQuestion {
  std::uint64_t id = 0;
  std::string title;
  std::string message;
  std::vector<std::string> options;
};

// Carries a stand-in's question from its own thread to the screen that shows it on the main
// thread, and the player's answer back, as a phone's system dialog does for the service
// behind it. One question is shown at a time; a second asker waits its turn. Thread-safe.
class StandInPrompt {
 public:
  // Whether a screen shows the questions. Without one, asking is pointless (nobody would
  // answer), so the stand-ins keep their scripted answers instead.
  void AttachScreen();
  [[nodiscard]] bool HasScreen() const;

  // Off the main thread: shows the question and blocks until the player picks an option.
  // The option's index; nothing once the prompt is closed or `stop` is requested (the
  // asker's owner is shutting down), and then the question is taken off the screen.
  [[nodiscard]] std::optional<std::size_t> Ask(std::string title, std::string message,
                                               std::vector<std::string> options, std::stop_token stop = {});

  // Main thread: the question being shown, if any, and just its id (0 for none), which a
  // screen can check each frame without copying the question.
  [[nodiscard]] std::optional<PromptQuestion> Current() const;
  [[nodiscard]] std::uint64_t CurrentId() const;
  // Main thread: answers question `id` with option `option`. False, and nothing changes,
  // when that question is no longer shown or has no such option.
  bool Answer(std::uint64_t id, std::size_t option);

  // Ends every wait, unanswered; later questions are not shown. For shutting down, before
  // the askers' threads are joined.
  void Close();

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  bool hasScreen_ = false;
  bool closed_ = false;
  std::uint64_t nextId_ = 1;
  std::optional<PromptQuestion> current_;
  std::optional<std::size_t> answer_;
};

}  // namespace platform::screens
