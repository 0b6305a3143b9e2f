/*
 * Installs the desktop Java runtime over a temporary folder and checks it from both ends:
 * directly, by creating objects and reading fields under their Java names, and through the
 * scenario command, whose JSON report is parsed. The installed runtime is global state, reached
 * through CurrentInterop, so teardown removes it before deleting the folder it was given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/AppCommands.h"
#include "app/DesktopJavaRuntime.h"
#include "engine/interop/JavaInterop.h"
#include "engine/storage/DataFolder.h"

namespace {

namespace fs = std::filesystem;

class DesktopJavaRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = engine::DataFolder::MakeTemporary("vantaro-java-runtime"); }
  void TearDown() override {
    // The first test has already uninstalled the runtime by this point, so uninstalling twice has
    // to remain harmless.
    app::UninstallDesktopJavaRuntime();
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(DesktopJavaRuntimeTest, TheGameFindsTheHostBridgeAndTheActivityByTheirJavaNames) {
  app::InstallDesktopJavaRuntime(folder_);
  auto& java = engine::interop::CurrentInterop();
  const auto bridge = java.NewObject("com.orvane.sdk.host.OrvaneSdkHostBridge", {});
  ASSERT_NE(bridge, nullptr);
  EXPECT_FALSE(java.CallBool(bridge, "isSignedIn", {}));
  const auto activity = java.GetStaticField("com.vantaro.engine.VantaroPlayer", "currentActivity");
  // The field comes back as a variant; std::get on the wrong alternative would throw, so the kind
  // is asserted first.
  ASSERT_TRUE(std::holds_alternative<engine::interop::ObjectRef>(activity));
  EXPECT_NE(std::get<engine::interop::ObjectRef>(activity), nullptr);
  EXPECT_NE(app::MakeDesktopScenarioHost(), nullptr);
  app::UninstallDesktopJavaRuntime();
  EXPECT_FALSE(engine::interop::HasInterop());
  EXPECT_EQ(app::MakeDesktopScenarioHost(), nullptr);
}

TEST_F(DesktopJavaRuntimeTest, AScenarioReachesTheStandInAndAnUnknownHostActionFailsTheRun) {
  const fs::path file = folder_ / "scenario.json";
  // The unnamed stream closes at the end of this statement, so the scenario is fully on disk
  // before the command reads it.
  std::ofstream(file) << R"({"steps": [{"do": "host", "action": "lose-network"},
                                       {"do": "host", "action": "dance"}]})";
  std::ostringstream out;
  std::ostringstream err;
  const int exit = app::RunApp({"scenario", file.string(), "--data-dir", (folder_ / "data").string(), "--json"}, out,
                               err);
  EXPECT_EQ(exit, 1) << err.str();
  // With exceptions turned off, malformed output yields a discarded value, which the next
  // assertion reports along with the text.
  const auto report = nlohmann::json::parse(out.str(), nullptr, false);
  ASSERT_TRUE(report.is_object()) << out.str();
  // Steps are counted from 1, so "step 2" also shows that the lose-network step before it was
  // accepted.
  EXPECT_EQ(report["error"], "life 1, step 2: unknown host action \"dance\"");
  EXPECT_TRUE(report["cloudSaves"].is_object());
}

}  // namespace
