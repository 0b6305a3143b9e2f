#include "app/AppCommands.h"

#include <exception>
#include <memory>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/AppInfo.h"
#include "app/PlayCommand.h"
#include "app/PlaySession.h"
#include "app/Scenes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/input/InputFeed.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/SimulatedClock.h"
#include "engine/time/SystemClock.h"
#include "engine/window/SdlEventPump.h"
#include "game/board/PlayScene.h"

namespace app {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

std::string JoinedSceneNames() {
  std::string names;
  for (std::string_view name : SceneNames()) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

// Options of `vantaro play` that only make sense with a level to picture.
const char* LevelOnlyScreenshotOption(const CommandLine& command) {
  if (command.level || command.levelFile) return nullptr;
  if (command.stage) return "--stage";
  if (command.seed) return "--seed";
  if (command.actions) return "--actions";
  if (!command.tunableOverrides.empty()) return "--set";
  return nullptr;
}

// Seconds of play before a level is pictured, so the screen fit (0.1 s after the scene
// starts) has happened.
constexpr double kBoardSettleSeconds = 0.15;

void ReportScreenshot(const CommandLine& command, std::string_view what, std::ostream& out) {
  if (command.json) {
    const nlohmann::json report = {{"command", "screenshot"}, {"scene", what},           {"frames", command.frames},
                                   {"width", command.width},  {"height", command.height}, {"out", *command.out}};
    out << report.dump() << "\n";
  } else {
    out << "Wrote " << *command.out << " (" << command.width << " x " << command.height << ", scene " << what << ", "
        << command.frames << " frames)\n";
  }
}

// A level's board in the "Play" scene, built by a play session on the simulated clock.
int TakeLevelScreenshot(const CommandLine& command, std::ostream& out, std::ostream& err) {
  if (command.actions) {
    err << "vantaro screenshot: --actions is not supported; the board is pictured as built\n";
    return kExitUsage;
  }
  try {
    engine::HeadlessOptions options;
    options.width = command.width;
    options.height = command.height;
    auto device = engine::RenderDevice::CreateHeadless(options);
    engine::SceneRenderer renderer(*device);
    auto opened = PlaySession::Open(command);
    if (auto* error = std::get_if<PlayError>(&opened)) {
      err << "vantaro screenshot: " << error->message << "\n";
      return error->exitStatus;
    }
    auto& session = std::get<std::unique_ptr<PlaySession>>(opened);
    session->engine().SetRenderer(&renderer);
    session->engine().RunFor(kBoardSettleSeconds);
    session->StepFrames(command.frames);
    device->SavePng(*command.out);
    session->engine().SetRenderer(nullptr);
  } catch (const std::exception& error) {
    err << "vantaro screenshot: " << error.what() << "\n";
    return kExitFailed;
  }
  ReportScreenshot(command, game::kPlaySceneName, out);
  return 0;
}

}  // namespace

int RunWindow(const CommandLine& command, std::ostream& err) {
  std::unique_ptr<engine::RenderDevice> device;
  try {
    engine::WindowOptions options;
    options.title = std::string(kGameName);
    options.fullscreen = command.fullscreen;
    device = engine::RenderDevice::CreateWindowed(options);
  } catch (const engine::RenderDeviceError& error) {
    err << "vantaro: " << error.what() << "\n";
    return kExitFailed;
  }
  std::unique_ptr<engine::AudioDevice> audio = engine::OpenAudioDevice();
  engine::SceneRenderer renderer(*device);
  engine::SdlEventPump pump(device.get());
  engine::InputFeed input(&pump);
  engine::Engine engine(std::make_unique<engine::SystemClock>());
  engine.SetInput(&input);
  engine.SetRenderer(&renderer);
  RegisterScenes({audio.get()});
  if (!engine::SceneManager::LoadScene(DefaultSceneName())) return kExitFailed;
  engine.Run();
  return 0;
}

int TakeScreenshot(const CommandLine& command, std::ostream& out, std::ostream& err) {
  if (!command.out || command.out->empty()) {
    err << "vantaro screenshot: --out FILE.png is required\n";
    return kExitUsage;
  }
  if (const char* option = LevelOnlyScreenshotOption(command)) {
    err << "vantaro screenshot: " << option << " needs --level or --level-file\n";
    return kExitUsage;
  }
  if (command.level || command.levelFile) return TakeLevelScreenshot(command, out, err);
  const std::string scene = command.scene.value_or(std::string(DefaultSceneName()));
  try {
    engine::HeadlessOptions options;
    options.width = command.width;
    options.height = command.height;
    auto device = engine::RenderDevice::CreateHeadless(options);
    engine::SilentAudioDevice audio;
    engine::SceneRenderer renderer(*device);
    engine::InputFeed input;
    engine::Engine engine(std::make_unique<engine::SimulatedClock>());
    audio.SetClock([&engine] { return engine.clock().Now(); });
    engine.SetInput(&input);
    RegisterScenes({&audio});
    if (!engine::SceneManager::IsRegistered(scene)) {
      err << "vantaro screenshot: unknown scene '" << scene << "' (scenes: " << JoinedSceneNames() << ")\n";
      return kExitUsage;
    }
    (void)engine::SceneManager::LoadScene(scene);
    // The load happens at the end of this frame; the counted frames run the scene.
    engine.StepFrame();
    engine.SetRenderer(&renderer);
    engine.StepFrames(command.frames);
    if (command.frames == 0) renderer.DrawFrame();
    device->SavePng(*command.out);
  } catch (const std::exception& error) {
    err << "vantaro screenshot: " << error.what() << "\n";
    return kExitFailed;
  }
  ReportScreenshot(command, scene, out);
  return 0;
}

int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto parsed = ParseCommandLine(args);
  if (auto* error = std::get_if<CommandLineError>(&parsed)) {
    err << "vantaro: " << error->message << "\n" << UsageText();
    return kExitUsage;
  }
  const CommandLine& command = std::get<CommandLine>(parsed);
  switch (command.command) {
    case CommandLine::Command::Help:
      out << UsageText();
      return 0;
    case CommandLine::Command::Version:
      out << kGameName << " " << VANTARO_VERSION << "\n";
      return 0;
    case CommandLine::Command::Screenshot:
      return TakeScreenshot(command, out, err);
    case CommandLine::Command::Play:
      return RunPlayCommand(command, out);
    case CommandLine::Command::Run:
      return RunWindow(command, err);
  }
  return kExitFailed;
}

}  // namespace app
