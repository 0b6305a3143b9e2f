#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppInfo.h"
#include "app/CommandLine.h"
#include "app/PlayCommand.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = app::ParseCommandLine(args);
  if (const auto* error = std::get_if<app::CommandLineError>(&parsed)) {
    std::cerr << error->message << '\n' << app::UsageText();
    return 1;
  }
  const auto& line = std::get<app::CommandLine>(parsed);
  switch (line.command) {
    case app::CommandLine::Command::Play:
      return app::RunPlayCommand(line, std::cout);
    case app::CommandLine::Command::Help:
      std::cout << app::UsageText();
      return 0;
    default:
      std::printf("%.*s\n", static_cast<int>(app::kGameName.size()), app::kGameName.data());
      return 0;
  }
}
