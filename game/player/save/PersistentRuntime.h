#pragma once

#include <filesystem>
#include <optional>

#include "engine/storage/Preferences.h"

namespace game {

class Configuration;
class CoreData;

// Creates the singletons that live for the whole run, before the first scene loads:
// the "Configuration" object (tunables from the packaged data file, sound switches and
// lives from the preference store) and the "CoreData" object (the save file "items.dat",
// written fresh when missing). Both are kept across scene loads. Main thread only; an
// Engine must be running.
class PersistentRuntime {
 public:
  PersistentRuntime() = delete;

  struct Singletons {
    Configuration* configuration = nullptr;
    CoreData* coreData = nullptr;
  };

  // The app's start-up: the preference store and the save file of the data folder
  // (engine::DataFolder, which --data-dir sets). A later call creates nothing and
  // returns the live singletons. Throws engine::StorageError when the data folder cannot
  // be made or written, std::runtime_error naming the file when the tunables cannot be
  // read (nothing is created then).
  static Singletons CreateOnce();

  // The same over a given store, saving into `saveFolder` when given (tools and tests).
  // `preferences` must outlive the Configuration object.
  static Singletons CreateOnce(engine::Preferences& preferences, std::optional<std::filesystem::path> saveFolder);
};

}  // namespace game
