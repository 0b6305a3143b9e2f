#pragma once

#include <filesystem>
#include <gtest/gtest.h>

#include "engine/storage/DataFolder.h"

namespace platform::host::testing {

// A fresh data folder per test; sessions made on it one after another stand for
// successive runs of the game on one device.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = engine::DataFolder::MakeTemporary("vantaro-host"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

}  // namespace platform::host::testing
