#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app {

// The whole program: parses the arguments (without the program name) and runs the
// command. Returns the process exit code: 0 done, 1 failed, 2 bad command line.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `vantaro` / `vantaro run`: the game window (720 x 1280 portrait canvas scaled to fit,
// F11 fullscreen, vsync, the system clock) until the window is closed or a scene quits.
int RunWindow(const CommandLine& command, std::ostream& err);

// `vantaro screenshot`: loads the scene (default: "Start", which goes on to the title;
// "Menu" pictures the map), on player data of --data-dir or a temporary folder with the
// --set tunables, runs `frames` frames on the
// simulated clock with no display and no sound, and writes the last frame as a PNG of
// `width` x `height` pixels; the canvas is that size too, as on a screen of that size.
// `frames` 0 pictures the scene as built, before its first update.
int TakeScreenshot(const CommandLine& command, std::ostream& out, std::ostream& err);

}  // namespace app
