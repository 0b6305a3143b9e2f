#include "app/AppCommands.h"

#include <exception>
#include <memory>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/AppFolders.h"
#include "app/AppInfo.h"
#include "app/OnlineChannel.h"
#include "app/AutoplayCommand.h"
#include "app/DesktopJavaRuntime.h"
#include "app/GameShell.h"
#include "app/PlayActions.h"
#include "app/PlayCommand.h"
#include "app/ScenarioCommand.h"
#include "app/StartScene.h"
#include "app/PlaySession.h"
#include "app/Scenes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/input/InputFeed.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/time/SimulatedClock.h"
#include "engine/time/FramePacer.h"
#include "engine/time/SystemClock.h"
#include "engine/ui/UiGraphics.h"
#include "engine/window/SdlEventPump.h"
#include "game/board/PlayScene.h"
#include "game/common/Configuration.h"
#include "game/level/LevelScene.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/display/PopupTemplates.h"
#include "game/player/display/UISettingsPopup.h"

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

// Options of `vantaro play` that only make sense with a level to picture (--set also
// applies to the game's scenes, which read the tunables; the demo reads none).
const char* LevelOnlyScreenshotOption(const CommandLine& command) {
  if (command.level || command.levelFile) return nullptr;
  if (command.stage) return "--stage";
  if (command.seed) return "--seed";
  if (command.actions) return "--actions";
  if (!command.tunableOverrides.empty() && command.scene.value_or(std::string(DefaultSceneName())) == kDemoSceneName) {
    return "--set";
  }
  return nullptr;
}

// Seconds of play before a level is pictured, so the screen fit (0.1 s after the scene
// starts) has happened.
constexpr double kBoardSettleSeconds = 0.15;

// `placeholderDraws`: draws of the missing-art checker over all the frames pictured.
void ReportScreenshot(const CommandLine& command, std::string_view what, int placeholderDraws, std::ostream& out) {
  if (command.json) {
    const nlohmann::json report = {{"command", "screenshot"}, {"scene", what},           {"frames", command.frames},
                                   {"width", command.width},  {"height", command.height}, {"out", *command.out},
                                   {"placeholderDraws", placeholderDraws}};
    // The output path may hold bytes that are not UTF-8; they are shown replaced.
    out << report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  } else {
    out << "Wrote " << *command.out << " (" << command.width << " x " << command.height << ", scene " << what << ", "
        << command.frames << " frames)\n";
    if (placeholderDraws > 0) out << "Missing art: the placeholder was drawn " << placeholderDraws << " times\n";
  }
}

// Opens --popup's template on the scene's canvas; false (with the message) when there is
// no such template.
bool OpenScreenshotPopup(const CommandLine& command, std::ostream& err) {
  if (!command.popup) return true;
  if (!engine::Resources::HasTemplate(*command.popup)) {
    err << "vantaro screenshot: --popup: no template '" << *command.popup << "'\n";
    return false;
  }
  auto* opener = engine::GameObject::Create("Screenshot Popup Opener")->AddComponent<game::PopupOpener>();
  opener->popupTemplate = *command.popup;
  (void)opener->OpenPopup();
  return true;
}

// A level's board in the "Play" scene, built by a play session on the simulated clock.
int TakeLevelScreenshot(const CommandLine& command, std::ostream& out, std::ostream& err) {
  std::vector<PlayAction> actions;
  if (command.actions) {
    auto parsed = ParseActions(*command.actions);
    if (auto* error = std::get_if<std::string>(&parsed)) {
      err << "vantaro screenshot: --actions: " << *error << "\n";
      return kExitUsage;
    }
    actions = std::get<std::vector<PlayAction>>(std::move(parsed));
  }
  int placeholderDraws = 0;
  try {
    engine::HeadlessOptions options;
    options.width = command.width;
    options.height = command.height;
    auto device = engine::RenderDevice::CreateHeadless(options);
    engine::SceneRenderer renderer(*device);
    engine::UiGraphics::Scope ui(&renderer.sprites(), &renderer.text());
    auto opened = OpenCommandLineLevel(command);
    if (auto* error = std::get_if<game::LevelOpenError>(&opened)) {
      err << "vantaro screenshot: " << error->message << "\n";
      return error->exitStatus;
    }
    game::HeadlessLevel& level = *std::get<std::unique_ptr<game::HeadlessLevel>>(opened);
    level.engine().SetRenderer(&renderer);
    level.RunFor(kBoardSettleSeconds);
    // With actions the moment pictured is after they have played out and the board settled.
    if (!actions.empty()) (void)RunActions(level, actions);
    if (!OpenScreenshotPopup(command, err)) return kExitUsage;
    level.StepFrames(command.frames);
    device->SavePng(*command.out);
    placeholderDraws = renderer.sprites().PlaceholderDrawCount();
    level.engine().SetRenderer(nullptr);
  } catch (const std::exception& error) {
    err << "vantaro screenshot: " << error.what() << "\n";
    return kExitFailed;
  }
  ReportScreenshot(command, game::kPlaySceneName, placeholderDraws, out);
  return 0;
}

// The window game: the player's own data folder, the persistent runtime and the first
// scene ("Start", or the one --scene names). The engine demo needs none of the player's
// data. `logFile` receives the log file sink, to be kept open for the whole run.
bool StartWindowGame(const CommandLine& command, std::unique_ptr<engine::log::FileSink>& logFile,
                     std::unique_ptr<GameShell>& shell, std::ostream& err) {
  const std::string scene = command.scene.value_or(std::string(DefaultSceneName()));
  if (!engine::SceneManager::IsRegistered(scene)) {
    err << "vantaro: unknown scene '" << scene << "' (scenes: " << JoinedSceneNames() << ")\n";
    return false;
  }
  if (scene == kDemoSceneName) return engine::SceneManager::LoadScene(scene);
  try {
    std::error_code ignored;
    logFile = ConfigureFolders(std::filesystem::read_symlink("/proc/self/exe", ignored), command.dataDir);
    InstallDesktopJavaRuntime(engine::DataFolder::Ensure());
    shell = std::make_unique<GameShell>();
  } catch (const std::exception& error) {
    err << "vantaro: " << error.what() << "\n";
    return false;
  }
  return shell->Start(scene);
}

// A scene screenshot's player data: the folder --data-dir names, else a fresh temporary
// one (removed afterwards), so the player's own save is never touched unasked. The map
// scene is pictured as the map, not the title, unless the player's own data says otherwise.
struct ScreenshotData {
  std::filesystem::path folder;
  bool temporary = false;
  std::unique_ptr<engine::Preferences> preferences;
  std::unique_ptr<GameShell> shell;
  bool hostInstalled = false;

  ~ScreenshotData() {
    shell.reset();
    if (hostInstalled) UninstallDesktopJavaRuntime();
    preferences.reset();
    std::error_code ignored;
    if (temporary) std::filesystem::remove_all(folder, ignored);
  }
};

// Applies --set to the tunables; the error names the option.
std::optional<std::string> ApplyOverrides(const CommandLine& command) {
  for (const auto& [name, value] : command.tunableOverrides) {
    if (auto error = game::Configuration::instance->SetTunable(name, value)) return "--set " + name + ": " + *error;
  }
  return std::nullopt;
}

void OpenScreenshotData(const CommandLine& command, std::string_view scene, ScreenshotData& data) {
  data.temporary = !command.dataDir.has_value();
  data.folder = data.temporary ? engine::DataFolder::MakeTemporary("vantaro-screenshot")
                               : std::filesystem::path(*command.dataDir);
  data.preferences = std::make_unique<engine::Preferences>(data.folder / "preferences.json");
  if (data.temporary && scene == game::kMapSceneName) data.preferences->SetInt(game::UISettingsPopup::kCanvasPreference, 1);
  // The start scene is pictured as the player finds it: through the host's own screens.
  // The other scenes never reach the host, so they start none of its threads.
  if (scene == kStartSceneName) {
    InstallDesktopJavaRuntime(data.folder);
    data.hostInstalled = true;
  }
  data.shell = std::make_unique<GameShell>(data.preferences.get(), data.folder);
}

}  // namespace

int RunWindow(const CommandLine& command, std::ostream& err) {
  try {
    SelectOnlineChannel(ResolveOnlineChannel(command.channel));
  } catch (const std::runtime_error& error) {
    err << "vantaro: " << error.what() << "\n";
    return kExitFailed;
  }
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
  engine::AudioSystem::SetDevice(engine::OpenAudioDevice());
  engine::AudioDevice* audio = &engine::AudioSystem::Device();
  engine::SceneRenderer renderer(*device);
  engine::UiGraphics::Scope ui(&renderer.sprites(), &renderer.text());
  engine::SdlEventPump pump(device.get());
  engine::InputFeed input(&pump);
  engine::Engine engine(std::make_unique<engine::SystemClock>());
  engine.SetInput(&input);
  engine.SetRenderer(&renderer);
  RegisterScenes({audio});
  std::unique_ptr<engine::log::FileSink> logFile;
  std::unique_ptr<GameShell> shell;
  if (!StartWindowGame(command, logFile, shell, err)) return kExitFailed;
  engine::FramePacer pacer(engine.clock(), device->RefreshRateHz());
  while (!engine.quitRequested()) {
    engine.StepFrame();
    pacer.EndFrame();
  }
  if (shell != nullptr) {
    shell->Quit();
    (void)SettleDesktopHost(engine);
  }
  UninstallDesktopJavaRuntime();
  engine::Preferences::CloseShared();
  engine::AudioSystem::Shutdown();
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
  int placeholderDraws = 0;
  try {
    engine::HeadlessOptions options;
    options.width = command.width;
    options.height = command.height;
    auto device = engine::RenderDevice::CreateHeadless(options);
    engine::SilentAudioDevice audio;
    engine::SceneRenderer renderer(*device);
    engine::UiGraphics::Scope ui(&renderer.sprites(), &renderer.text());
    engine::InputFeed input;
    engine::Engine engine(std::make_unique<engine::SimulatedClock>());
    audio.SetClock([&engine] { return engine.clock().Now(); });
    engine.SetInput(&input);
    RegisterScenes({&audio});
    if (!engine::SceneManager::IsRegistered(scene)) {
      err << "vantaro screenshot: unknown scene '" << scene << "' (scenes: " << JoinedSceneNames() << ")\n";
      return kExitUsage;
    }
    ScreenshotData data;
    if (scene != kDemoSceneName) {
      OpenScreenshotData(command, scene, data);
      if (auto error = ApplyOverrides(command)) {
        err << "vantaro screenshot: " << *error << "\n";
        return kExitUsage;
      }
    }
    (void)engine::SceneManager::LoadScene(scene);
    // The load happens at the end of this frame; the counted frames run the scene.
    engine.StepFrame();
    if (!OpenScreenshotPopup(command, err)) return kExitUsage;
    engine.SetRenderer(&renderer);
    engine.StepFrames(command.frames);
    if (command.frames == 0) renderer.DrawFrame();
    device->SavePng(*command.out);
    placeholderDraws = renderer.sprites().PlaceholderDrawCount();
  } catch (const std::exception& error) {
    err << "vantaro screenshot: " << error.what() << "\n";
    return kExitFailed;
  }
  ReportScreenshot(command, scene, placeholderDraws, out);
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
    case CommandLine::Command::Autoplay:
      return RunAutoplayCommand(command, out, err);
    case CommandLine::Command::Scenario:
      return RunScenarioCommand(command, out, err);
    case CommandLine::Command::Run:
      return RunWindow(command, err);
  }
  return kExitFailed;
}

}  // namespace app
