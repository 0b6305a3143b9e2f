#include <iostream>
#include <string>
#include <vector>

#include "app/AppCommands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return app::RunApp(args, std::cout, std::cerr);
}
