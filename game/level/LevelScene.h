#pragma once

#include <filesystem>
#include <optional>

namespace engine {
class Preferences;
}

namespace game {

class Configuration;
class CoreData;
class LevelPopups;
class LevelResultSaver;
class StageLoader;

// The level scene "Play" whole: the board's part, the in-level screens (top bar, target
// panel, settings button), and the listeners of the board's events: the popups, the
// sound cues and the save of the result. Registering twice is harmless.
void RegisterLevelScene();
void BuildLevelScene();

// The listeners of the loaded level scene; null when no level scene is loaded.
[[nodiscard]] const LevelPopups* LevelScenePopups();
[[nodiscard]] const LevelResultSaver* LevelSceneSaver();

// What every way of opening a level needs before the scene loads, made once and kept
// across scene loads: the tunables and the player data, the level loader, the sound
// switches and the music (silent when the audio device is). `preferences` and
// `saveFolder` stand for the app's shared store and data folder when not given.
struct LevelRuntime {
  Configuration* configuration = nullptr;
  CoreData* coreData = nullptr;
  StageLoader* stageLoader = nullptr;
};
// Throws engine::StorageError when the data folder cannot be used, std::runtime_error
// naming the file when the tunables cannot be read.
LevelRuntime EnsureLevelRuntime(engine::Preferences* preferences = nullptr,
                                std::optional<std::filesystem::path> saveFolder = std::nullopt);

// Loads "Play" over the level the loader holds (the load happens at the end of the frame).
bool LoadLevelScene();

}  // namespace game
