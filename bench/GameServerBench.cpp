// Signed calls of the server channel against the reference server on loopback: requests
// per second and median latency with 1 and with 32 calls in flight.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Guid.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Preferences.h"
#include "game/server/GameServerApi.h"
#include "game/server/SdkTime.h"
#include "game/server/WebRequestNetworkClient.h"
#include "tools/gameserver/DevTokens.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/SqliteGameServerStore.h"

namespace {

// Adds nothing to Component. The rig needs a concrete one to hand to each api call and to stop the
// routines on at the end.
class BenchRunner : public engine::Component {};

using Clock = std::chrono::steady_clock;

// One server, one client and one signed-in session for the whole run of a benchmark.
struct LoopbackRig {
  // The fresh id in the name gives each rig its own folder, so removing it at the end cannot touch
  // another run's data.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vantaro-bench-" + engine::NewGuidHex());
  // Members initialise in declaration order, so the engine has to stand above runner, whose
  // initialiser already creates a GameObject.
  engine::Engine engine;
  BenchRunner* runner = engine::GameObject::Create("Runner")->AddComponent<BenchRunner>();
  std::unique_ptr<engine::Preferences> preferences;
  std::unique_ptr<engine::CredentialStore> credentials;
  // Built on references to preferences and credentials. Being declared below them, it is destroyed
  // before them.
  std::unique_ptr<game::JwtSession> session;
  std::unique_ptr<gameserver::GameServer> server;
  std::unique_ptr<game::WebRequestNetworkClient> network = std::make_unique<game::WebRequestNetworkClient>();
  std::unique_ptr<game::GameServerApi> api;
  // Stays false unless both the sign-in and the first save succeeded.
  bool ready = false;

  LoopbackRig() {
    // The exchange lines are still formatted and sent to the sinks; only the terminal is spared.
    engine::log::SetStderrMinimumLevel(engine::log::Level::Warning);
    // Creates the rig's folder along with its server subfolder, before the preferences,
    // credentials and store are given their paths.
    std::filesystem::create_directories(folder / "server");
    preferences = std::make_unique<engine::Preferences>(folder / "preferences.json");
    credentials = std::make_unique<engine::CredentialStore>(folder);
    session = std::make_unique<game::JwtSession>(*preferences, *credentials);
    gameserver::GameServerOptions options;
    options.appId = "bench-app";
    options.appSecret = engine::NewGuidHex();
    options.idTokenIssuerKey = engine::NewGuidHex();
    options.idTokenAudience = "bench-client";
    server = std::make_unique<gameserver::GameServer>(
        options, std::make_unique<gameserver::SqliteGameServerStore>(folder / "server"));
    // Port 0 leaves the choice of a free port to the system. The base URL below has to use the
    // port that Start returns.
    const int port = server->Start(0);
    game::GoogleSdkLocalConfig config;
    config.gameServerBaseUrl = "http://127.0.0.1:" + std::to_string(port);
    config.appId = options.appId;
    config.appSecret = options.appSecret;
    api = std::make_unique<game::GameServerApi>(config, *network, *session);

    game::GoogleAuthRequest auth;
    auth.nonce = engine::NewGuidHex();
    // The claims repeat the request's nonce and the server's audience, and the token is signed
    // with the same issuer key the server was given. These pairs have to be changed together.
    gameserver::DevIdTokenClaims claims{"bench-player", "Bench", *auth.nonce, "bench-client",
                                        game::SdkTime::GetCurTimeStamp(), game::SdkTime::GetCurTimeStamp() + 3600};
    auth.id_token = gameserver::MintDevIdToken(claims, options.idTokenIssuerKey);
    auth.accepted_terms = true;
    bool done = false;
    api->AuthenticateWithGoogle(*runner, auth, [&](const game::ServiceResult<game::AuthResponseData>& r) {
      if (r.Success) session->UpdateFromAuth(r.Data);
      // Set on failure too, so a refused sign-in ends the wait at once instead of after 30
      // seconds.
      done = true;
    });
    StepUntil([&] { return done; });
    game::CloudSaveRequest save;
    save.key = "com.vantaro.game.player_data";
    // The timed loads read this key back, so each has 2000 characters of value to fetch.
    save.value = std::string(2000, 'x');
    // Still true from a finished sign-in; without the reset the second wait would return before
    // the save was answered.
    done = false;
    bool saved = false;
    api->SaveCloudData(*runner, save, [&](const game::ServiceResult<game::IgnoredResponseData>& r) {
      saved = r.Success;
      done = true;
    });
    StepUntil([&] { return done; });
    ready = session->HasValidToken() && saved;
  }

  ~LoopbackRig() {
    engine::log::SetStderrMinimumLevel(engine::log::Level::Info);
    // Routines stop before the api goes, and the api goes before the network client it refers to.
    // The server is shut down last, once no client is left.
    runner->StopAllRoutines();
    api.reset();
    network.reset();
    server.reset();
    // The error_code overload keeps a failed delete from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  template <typename Done>
  bool StepUntil(Done done) {
    // Frames are stepped on the calling thread until the condition holds or 30 seconds pass. A
    // condition that already holds steps no frame, and the final check still counts one met by the
    // last frame.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!done() && Clock::now() < deadline) engine.StepFrame();
    return done();
  }
};

void BM_GameServerSignedCalls(benchmark::State& state) {
  const int inFlight = static_cast<int>(state.range(0));
  LoopbackRig rig;
  if (!rig.ready) {
    state.SkipWithError("the loopback server did not sign the bench player in");
    return;
  }
  std::vector<double> latencies;
  std::int64_t failures = 0;
  for (auto _ : state) {
    int pending = inFlight;
    for (int i = 0; i < inFlight; ++i) {
      // Captured by value below, because each call needs its own start time while the counters are
      // shared by reference.
      const auto started = Clock::now();
      rig.api->LoadCloudData(*rig.runner, "com.vantaro.game.player_data",
                             [&, started](const game::ServiceResult<game::CloudSaveLoadData>& result) {
                               latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
                               if (!result.Success) ++failures;
                               --pending;
                             });
    }
    // The next batch starts only after the whole batch is answered, so with 32 calls the number in
    // flight falls from 32 to 0 in each iteration.
    if (!rig.StepUntil([&] { return pending == 0; })) {
      state.SkipWithError("calls did not finish within 30 s");
      return;
    }
  }
  std::sort(latencies.begin(), latencies.end());
  state.SetItemsProcessed(static_cast<std::int64_t>(latencies.size()));
  state.counters["median_ms"] = latencies.empty() ? 0.0 : latencies[latencies.size() / 2];
  // The integer index stays below the size: 200 samples give index 198, and a single sample gives
  // 0.
  state.counters["p99_ms"] = latencies.empty() ? 0.0 : latencies[latencies.size() * 99 / 100];
  state.counters["failures"] = static_cast<double>(failures);
}

// Real time is used because a call is largely spent waiting on the server, which the CPU time of
// this thread would not show.
BENCHMARK(BM_GameServerSignedCalls)->Arg(1)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
