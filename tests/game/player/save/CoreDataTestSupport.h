#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/WallClock.h"
#include "engine/storage/AtomicFile.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/player/save/CoreData.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/save/NrbfStream.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace testing_support {

// 2024-05-01T10:00:00Z in Unix milliseconds.
inline constexpr std::int64_t kMay2024Millis = 1714557600000;

inline engine::WallClock::TimePoint AtUnixMillis(std::int64_t millis) {
  return engine::WallClock::TimePoint(std::chrono::milliseconds(millis));
}

// A save folder of its own, the clock standing still and the online facade and the
// toasts empty for every test.
class SaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::WallClock::Override(AtUnixMillis(kMay2024Millis));
    game::FloatingTextManager::ClearRecent();
    game::GoogleSdkRuntime::ResetHostState();
    game::GoogleSdkRuntime::ClearRecordedRequests();
  }
  void TearDown() override {
    engine::WallClock::ClearOverride();
    game::GoogleSdkRuntime::ResetHostState();
  }

  // A CoreData that saves into this test's folder.
  std::unique_ptr<game::CoreData> NewData() const {
    auto data = std::make_unique<game::CoreData>();
    data->SetStorageDirectory(folder.Path());
    return data;
  }

  void WriteSaveText(const std::string& json) const {
    engine::AtomicFile::Replace(folder / "items.dat", game::NrbfStream::WriteString(json));
  }

  [[nodiscard]] std::string SavedText() const {
    return game::NrbfStream::ReadString(engine::AtomicFile::ReadAll(folder / "items.dat").value());
  }

  TemporaryFolder folder;
};

}  // namespace testing_support
