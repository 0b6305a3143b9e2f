#pragma once

#include <string>

namespace OrvaneSDK {

// How the host reaches the game's save: it asks for the current snapshot and hands remote
// ones back. Every member runs on the game's main thread (the snapshot proxy moves the
// host's calls there).
class OrvaneSdkSnapshotProvider {
 public:
  virtual ~OrvaneSdkSnapshotProvider() = default;

  // The current save as JSON text.
  [[nodiscard]] virtual std::string BuildSnapshot() = 0;
  // Replaces the local save with the given snapshot.
  virtual void ApplySnapshot(const std::string& dataJson) = 0;
  [[nodiscard]] virtual std::string MigrateSnapshot(const std::string& dataJson) { return dataJson; }
  [[nodiscard]] virtual bool HasPersistableData(const std::string& /*dataJson*/) { return false; }
};

}  // namespace OrvaneSDK
