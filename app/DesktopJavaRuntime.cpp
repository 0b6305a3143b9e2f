#include "app/DesktopJavaRuntime.h"

#include <chrono>
#include <memory>

#include "app/OnlineChannel.h"
#include "app/ServerChannelStart.h"
#include "app/ServerScenarioHost.h"
#include "engine/core/Engine.h"
#include "engine/interop/InProcessInterop.h"
#include "game/server/WebRequestNetworkClient.h"
#include "game/orvane/MainThreadDispatcher.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "platform/host/DesktopActivity.h"
#include "platform/host/HostScenarioActions.h"
#include "platform/host/OrvaneSdkHostBridgeStandIn.h"

namespace app {
namespace {

// The stand-in lives as long as the process, like the host library it replaces.
std::shared_ptr<platform::host::HostStandIn>& InstalledHost() {
  static std::shared_ptr<platform::host::HostStandIn> host;
  return host;
}

// Waits until the host has nothing under way, or is waiting on a snapshot call that has
// reached the game's main-thread queue: only then may the main loop step the next frame.
// A snapshot call that has begun but not yet queued its work must be waited for too, or a
// fast simulated loop would run ahead of a host thread that has not been scheduled yet.
bool WaitForMainThreadTurn(const platform::host::HostStandIn& host, double wallSeconds) {
  const auto limit = std::chrono::milliseconds(static_cast<long long>(wallSeconds * 1000.0));
  return platform::host::HostStandInScript::WaitUntil(
      [&] { return host.Quiet() || (host.SettledForMainThread() && OrvaneSDK::MainThreadDispatcher::Pending() > 0); },
      limit);
}

class StandInScenarioHost final : public ScenarioHost {
 public:
  explicit StandInScenarioHost(std::shared_ptr<platform::host::HostStandIn> host)
      : host_(host), actions_(std::move(host)) {}

  std::optional<std::string> Act(const std::string& action, const nlohmann::json& step) override {
    if (const std::string kind = step.value("do", "host"); kind != "host") {
      return "\"" + kind + "\" steps need the server channel";
    }
    return actions_.Act(action, step);
  }
  bool WaitUntilIdle(double wallSeconds) override { return WaitForMainThreadTurn(*host_, wallSeconds); }
  nlohmann::json CloudSaves() const override { return actions_.CloudSaves(); }

 private:
  std::shared_ptr<platform::host::HostStandIn> host_;
  platform::host::HostScenarioActions actions_;
};

}  // namespace

std::unique_ptr<ScenarioHost> MakeDesktopScenarioHost() {
  if (!InstalledHost()) return nullptr;
  auto host = std::make_unique<StandInScenarioHost>(InstalledHost());
  if (SelectedOnlineChannel() == OnlineChannel::Server) return MakeServerScenarioHost(std::move(host));
  return host;
}

void InstallDesktopJavaRuntime(const std::filesystem::path& dataFolder) {
  auto interop = std::make_shared<engine::interop::InProcessInterop>();
  InstalledHost() = platform::host::RegisterHostStandIn(interop, dataFolder);
  interop->RegisterStaticField("com.vantaro.engine.VantaroPlayer", "currentActivity",
                               engine::interop::ObjectRef(std::make_shared<platform::host::DesktopActivity>()));
  if (SelectedOnlineChannel() == OnlineChannel::Server) {
    RegisterDesktopSignIn(*interop);
    RegisterDesktopBilling(*interop);
  }
  engine::interop::InstallInterop(interop);
}

bool SettleDesktopHost(engine::Engine& engine, int frames) {
  const std::shared_ptr<platform::host::HostStandIn>& host = InstalledHost();
  const auto quiet = [&host] { return (!host || host->Quiet()) && !ServerChannelUploading(); };
  for (int frame = 0; frame < frames; ++frame) {
    if (quiet()) return true;
    engine.StepFrame();
    // The frame served any snapshot call or sent a request; give the host the time to act
    // on the answer and the server the time to answer.
    if (host) (void)WaitForMainThreadTurn(*host, 2.0);
    (void)game::WebRequestNetworkClient::WaitForRunningTransfers(std::chrono::seconds(2));
  }
  return quiet();
}

void UninstallDesktopJavaRuntime() {
  // The bridge object the game made holds the stand-in; dropping it lets the host end.
  OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
  engine::interop::InstallInterop(nullptr);
  InstalledHost().reset();
  RemoveDesktopSignIn();
}

}  // namespace app
