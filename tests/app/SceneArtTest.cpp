#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/AppCommands.h"
#include "engine/core/Log.h"

namespace app {
namespace {

// Every scene of the game pictured headless over a run of frames: the magenta checker
// that stands in for missing or broken art is never drawn.
TEST(SceneArtTest, NoSceneDrawsThePlaceholder) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const std::string fixtures = VANTARO_TEST_FIXTURES;
  const Case cases[] = {
      {"title", {"--scene", "Start", "--frames", "90"}},
      {"map", {"--scene", "Menu", "--frames", "90"}},
      {"demo", {"--scene", "Demo", "--frames", "30"}},
      {"play scene", {"--scene", "Play", "--frames", "60"}},
      // Moves that blast groups and make special pieces, so that effects are drawn too.
      {"level with moves", {"--level", "5", "--actions", "4,4 5,5 3,3", "--frames", "20"}},
      {"showcase board", {"--level-file", fixtures + "/levels/showcase.json", "--frames", "20"}},
      // The targets are met with moves left: the play-out's gold stars fly.
      {"won level", {"--level-file", fixtures + "/levels/targets/waffle.json", "--actions", "0,0 0,0 0,0"}},
      // Every sprite file and a frame of every effect template, all on one picture.
      {"gallery", {"--scene", "Gallery", "--frames", "10", "--size", "1440x6400"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path png =
        std::filesystem::temp_directory_path() / ("vantaro-scene-art-" + std::to_string(&c - cases) + ".png");
    std::vector<std::string> args{"screenshot"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (std::find(args.begin(), args.end(), "--size") == args.end()) args.insert(args.end(), {"--size", "360x640"});
    args.insert(args.end(), {"--out", png.string(), "--json"});
    std::ostringstream out;
    std::ostringstream err;
    engine::log::Capture quiet;
    ASSERT_EQ(RunApp(args, out, err), 0) << err.str();
    const nlohmann::json report = nlohmann::json::parse(out.str());
    ASSERT_TRUE(report.contains("placeholderDraws")) << out.str();
    EXPECT_EQ(report["placeholderDraws"], 0) << out.str();
    std::filesystem::remove(png);
  }
}

}  // namespace
}  // namespace app
