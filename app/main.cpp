#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppCommands.h"

// Sanitizer builds only: the system's D-Bus library keeps a buffer after the window
// system starts, which is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// Nothing escapes main: an unexpected exception is reported and ends the program with a
// failure status instead of an abort.
int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return app::RunApp(args, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "vantaro: unexpected failure: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "vantaro: unexpected failure\n";
  }
  return 1;
}
