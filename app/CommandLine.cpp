/*
 * Turns the argument list into a CommandLine or stops at the first error with a message. Run takes
 * an optional command word from the front, then tries each argument as a flag, as the scenario
 * file, and last as an option with a value. Flag and ValueOption only look up what to do and
 * return it as a function; Run calls that at once, and it writes into the shared result. Since the
 * command is set before the options are read, an option's meaning may depend on it.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <map>

#include "app/OnlineChannel.h"

namespace app {
namespace {

// Accepts the text only when the number uses all of it: "12x" stops at the x and is refused.
// from_chars takes no leading space or plus sign, refuses a minus for unsigned types, and reports
// a value too large for Number as an error instead of wrapping it.
template <typename Number>
std::optional<Number> ParseNumber(const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Meant for one parse. It keeps a reference to the arguments, and the setters it hands out point
// into its own fields, so neither the arguments nor the parser may go away while a setter is in
// use.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  std::variant<CommandLine, CommandLineError> Run() {
    std::size_t index = 0;
    // Only the first argument can be the command; without one the default, Run, stays. In "--json
    // play" the word "play" comes too late and is reported as an unknown option.
    if (!args_.empty() && !args_[0].starts_with("-")) {
      if (!SetCommand(args_[0])) return CommandLineError{"unknown command '" + args_[0] + "'"};
      index = 1;
    }
    for (; index < args_.size(); ++index) {
      const std::string& arg = args_[index];
      if (auto flag = Flag(arg)) {
        (*flag)();
        continue;
      }
      // Only the first plain argument becomes the file. A second one falls through to the option
      // lookup and is reported as unknown.
      if (result_.command == CommandLine::Command::Scenario && !arg.starts_with("-") && !result_.scenarioFile) {
        result_.scenarioFile = arg;
        continue;
      }
      auto option = ValueOption(arg);
      if (!option) return CommandLineError{"unknown option '" + arg + "'"};
      // The next argument is taken as the value whatever it looks like, so "--out --json" names a
      // file "--json" and does not switch JSON on.
      if (index + 1 >= args_.size()) return CommandLineError{"option '" + arg + "' needs a value"};
      if (auto error = (*option)(args_[++index])) return CommandLineError{*error};
    }
    // Copied only when given, so the default in CommandLine stays in force otherwise.
    if (runs_) result_.runs = *runs_;
    return result_;
  }

 private:
  using ValueSetter = std::function<std::optional<std::string>(const std::string&)>;

  bool SetCommand(const std::string& name) {
    static const std::map<std::string, CommandLine::Command> commands = {
        {"run", CommandLine::Command::Run},
        {"play", CommandLine::Command::Play},
        {"screenshot", CommandLine::Command::Screenshot},
        {"autoplay", CommandLine::Command::Autoplay},
        {"scenario", CommandLine::Command::Scenario},
        {"help", CommandLine::Command::Help},
        {"version", CommandLine::Command::Version},
    };
    auto found = commands.find(name);
    if (found == commands.end()) return false;
    result_.command = found->second;
    return true;
  }

  // Returns the action for an argument that takes no value, or nothing so that Run goes on
  // looking. The two command flags replace the command already chosen, and parsing continues after
  // them, so a later bad argument is still an error.
  std::optional<std::function<void()>> Flag(const std::string& arg) {
    if (arg == "--json") return [this] { result_.json = true; };
    if (arg == "--fullscreen") return [this] { result_.fullscreen = true; };
    if (arg == "--no-progress") return [this] { result_.progress = false; };
    if (arg == "--help" || arg == "-h") return [this] { result_.command = CommandLine::Command::Help; };
    if (arg == "--version") return [this] { result_.command = CommandLine::Command::Version; };
    return std::nullopt;
  }

  // Builds a setter that checks the text and the minimum before it writes, so a refused value
  // leaves the target as it was. The target is held by reference and must be a field of this
  // parser; the name is copied for the message.
  template <typename Number>
  ValueSetter NumberInto(std::optional<Number>& target, const std::string& name, Number minimum) {
    return [&target, name, minimum](const std::string& text) -> std::optional<std::string> {
      auto value = ParseNumber<Number>(text);
      if (!value || *value < minimum) return "option '" + name + "' needs a whole number of at least " +
                                             std::to_string(minimum) + ", got '" + text + "'";
      target = *value;
      return std::nullopt;
    };
  }

  static ValueSetter TextInto(std::optional<std::string>& target) {
    return [&target](const std::string& text) -> std::optional<std::string> {
      target = text;
      return std::nullopt;
    };
  }

  std::optional<ValueSetter> ValueOption(const std::string& arg) {
    // Must stand before the general "--level" below, which would refuse the word "all".
    if (arg == "--level" && result_.command == CommandLine::Command::Autoplay) {
      return [this](const std::string& text) { return SetAutoplayLevel(text); };
    }
    if (arg == "--level") return NumberInto(result_.level, arg, 1);
    // Goes to runs_ because NumberInto needs an optional target, while the result's field is a
    // plain int.
    if (arg == "--runs") return NumberInto(runs_, arg, 1);
    if (arg == "--jobs") return NumberInto(result_.jobs, arg, 1);
    if (arg == "--strategy") return TextInto(result_.strategy);
    if (arg == "--stage") return NumberInto(result_.stage, arg, 0);
    if (arg == "--seed") return NumberInto<unsigned long long>(result_.seed, arg, 0ULL);
    if (arg == "--level-file") return TextInto(result_.levelFile);
    if (arg == "--data-dir") return TextInto(result_.dataDir);
    if (arg == "--actions") return TextInto(result_.actions);
    if (arg == "--scene") return TextInto(result_.scene);
    if (arg == "--out") return TextInto(result_.out);
    if (arg == "--popup") return TextInto(result_.popup);
    if (arg == "--frames") return [this](const std::string& text) { return SetFrames(text); };
    if (arg == "--size") return [this](const std::string& text) { return SetSize(text); };
    if (arg == "--set") return [this](const std::string& text) { return AddOverride(text); };
    if (arg == "--start-boosters") return TextInto(result_.startBoosters);
    // Checked here but stored as text, so whoever uses it parses it again.
    if (arg == "--channel") {
      return [this](const std::string& text) -> std::optional<std::string> {
        if (!ParseOnlineChannel(text)) return "option '--channel' needs 'host' or 'server', got '" + text + "'";
        result_.channel = text;
        return std::nullopt;
      };
    }
    // Can be repeated, and each use adds an entry. Options that hold a single value keep the last
    // one given instead.
    if (arg == "--grant") {
      return [this](const std::string& text) -> std::optional<std::string> {
        result_.grants.push_back(text);
        return std::nullopt;
      };
    }
    return std::nullopt;
  }

  // The last "--level" wins, so each form clears what the other set: "--level 3 --level all"
  // leaves no single level, and "--level all --level 3" leaves only level 3.
  std::optional<std::string> SetAutoplayLevel(const std::string& text) {
    if (text == "all") {
      result_.allLevels = true;
      result_.level.reset();
      return std::nullopt;
    }
    result_.allLevels = false;
    auto value = ParseNumber<int>(text);
    if (!value || *value < 1) return "option '--level' needs a whole number of at least 1 or 'all', got '" + text + "'";
    result_.level = *value;
    return std::nullopt;
  }

  // Zero is allowed here, unlike for runs or jobs.
  std::optional<std::string> SetFrames(const std::string& text) {
    auto value = ParseNumber<int>(text);
    if (!value || *value < 0) return "option '--frames' needs a whole number of at least 0, got '" + text + "'";
    result_.frames = *value;
    return std::nullopt;
  }

  // Splits at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" leaves "1280x2" for
  // the height and is refused. Without an x both halves stay empty and fail the same check. The
  // result is written only once both numbers have passed.
  std::optional<std::string> SetSize(const std::string& text) {
    const auto x = text.find('x');
    auto width = x == std::string::npos ? std::nullopt : ParseNumber<int>(text.substr(0, x));
    auto height = x == std::string::npos ? std::nullopt : ParseNumber<int>(text.substr(x + 1));
    if (!width || !height || *width < 16 || *height < 16 || *width > 8192 || *height > 8192) {
      return "option '--size' needs WIDTHxHEIGHT between 16 and 8192 pixels, got '" + text + "'";
    }
    result_.width = *width;
    result_.height = *height;
    return std::nullopt;
  }

  // Splits at the first equals sign, so "a=b=c" sets a to "b=c" and "a=" sets it to empty text,
  // while "=b" is refused for want of a name. Whether the name exists is not checked here.
  std::optional<std::string> AddOverride(const std::string& text) {
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return "option '--set' needs NAME=VALUE, got '" + text + "'";
    result_.tunableOverrides.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    return std::nullopt;
  }

  const std::vector<std::string>& args_;
  CommandLine result_;
  // The count from "--runs" until Run copies it into the result.
  std::optional<int> runs_;
};

}  // namespace

// The temporary parser lives until Run has returned its result by value, so no setter outlives it.
std::variant<CommandLine, CommandLineError> ParseCommandLine(const std::vector<std::string>& args) {
  return Parser(args).Run();
}

std::string UsageText() {
  return "usage: vantaro [run] [--fullscreen] [--data-dir DIR] [--scene NAME] [--channel host|server]\n"
         "       vantaro play (--level N | --level-file PATH) [--stage N] [--seed N] [--data-dir DIR]\n"
         "                    [--actions \"R,C single oven R,C ...\"] [--start-boosters five,rainbow,bomb]\n"
         "                    [--grant KEY=COUNT]... [--set NAME=VALUE]... [--json]\n"
         "       vantaro screenshot [--scene NAME] [--frames N] [--size WxH] [--popup TEMPLATE] --out FILE.png\n"
         "                    [the options of play]\n"
         "       vantaro autoplay (--level N | --level all | --level-file PATH) [--runs R] [--seed S]\n"
         "                    [--strategy good|naive] [--jobs J] [--set NAME=VALUE]... [--json] [--no-progress]\n"
         "       vantaro scenario FILE [--data-dir DIR] [--json]\n"
         "       vantaro help | version\n";
}

}  // namespace app
