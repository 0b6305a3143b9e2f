#include <iostream>
#include <string>
#include <vector>

#include "app/AppCommands.h"

// Sanitizer builds only: the system's D-Bus library keeps a buffer after the window
// system starts, which is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return app::RunApp(args, std::cout, std::cerr);
}
