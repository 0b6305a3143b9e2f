// vantaro-gameserver: the reference game server on 127.0.0.1 (see README.md).

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include <pthread.h>

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/GameServerConfigFiles.h"
#include "tools/gameserver/SqliteGameServerStore.h"

namespace {

constexpr const char* kUsage =
    "usage: vantaro-gameserver --port P --data DIR --app-id ID --app-secret-file FILE\n"
    "         [--id-token-key-file FILE] [--id-token-audience CLIENT_ID] [--store-key-file FILE]\n"
    "         [--products FILE] [--gift-codes FILE] [--legal-form documents|older]\n"
    "         [--session-lifetime SECONDS] [--enable-test-control]\n";

// Reports a command line mistake with the usage text and gives exit code 2; failures while
// starting or running give 1 without the usage.
int Fail(const std::string& message) {
  std::cerr << "vantaro-gameserver: " << message << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> values;
  bool testControl = false;
  // An option takes the next argument as its value whatever it looks like: "--port --data" sets
  // port to "--data". A repeated option keeps its last value, and an option at the end without a
  // value is reported as unexpected.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--enable-test-control") {
      testControl = true;
    } else if (arg.starts_with("--") && i + 1 < argc) {
      values[arg.substr(2)] = argv[++i];
    } else {
      return Fail("unexpected argument " + arg);
    }
  }
  for (const char* required : {"port", "data", "app-id", "app-secret-file"}) {
    if (!values.contains(required)) return Fail(std::string("--") + required + " is required");
  }
  // Used as a set of names; the numbers are not read. A new option has to be added here or it is
  // rejected as unknown.
  static const std::map<std::string, int> kKnown = {
      {"port", 0}, {"data", 0}, {"app-id", 0}, {"app-secret-file", 0}, {"id-token-key-file", 0},
      {"id-token-audience", 0}, {"store-key-file", 0}, {"products", 0}, {"gift-codes", 0}, {"legal-form", 0},
      {"session-lifetime", 0}};
  for (const auto& [name, value] : values) {
    if (!kKnown.contains(name)) return Fail("unknown option --" + name);
  }

  // SIGTERM and SIGINT are taken by one waiting thread, so the server stops outside a
  // signal handler.
  sigset_t stopSignals;
  // The mask must be set before the server starts, because new threads inherit it. In a thread
  // that left these signals unblocked, their default action would end the process without Stop.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    gameserver::GameServerOptions options;
    options.appId = values["app-id"];
    options.appSecret = gameserver::ReadSecretFile(values["app-secret-file"]);
    if (values.contains("id-token-key-file")) {
      options.idTokenIssuerKey = gameserver::ReadSecretFile(values["id-token-key-file"]);
    }
    // Without an explicit audience, the app id is used.
    options.idTokenAudience = values.contains("id-token-audience") ? values["id-token-audience"] : options.appId;
    if (values.contains("store-key-file")) options.storeReceiptKey = gameserver::ReadSecretFile(values["store-key-file"]);
    if (values.contains("products")) options.products = gameserver::ReadProductsFile(values["products"]);
    if (values.contains("legal-form")) {
      const std::string form = values["legal-form"];
      if (form != "documents" && form != "older") return Fail("--legal-form is documents or older");
      options.legalForm = form == "older" ? gameserver::LegalBundleForm::Older : gameserver::LegalBundleForm::Documents;
    }
    // Text that is not a number, or is out of range, makes std::stoll throw, which ends in the
    // handler below with exit code 1. The port behaves the same way.
    if (values.contains("session-lifetime")) options.sessionLifetimeSeconds = std::stoll(values["session-lifetime"]);
    options.enableTestControl = testControl;
    const int port = std::stoi(values["port"]);

    const std::filesystem::path data = values["data"];
    // Must come before the store is opened, as SQLite creates the file but not its folder.
    std::filesystem::create_directories(data);
    auto store = std::make_unique<gameserver::SqliteGameServerStore>(data);
    if (values.contains("gift-codes")) {
      // Repeated at each start: listed codes get their new reward, limit and expiry but keep their
      // use count, and codes dropped from the file stay in the database.
      for (const auto& code : gameserver::ReadGiftCodesFile(values["gift-codes"])) store->PutGiftCode(code);
    }
    gameserver::GameServer server(std::move(options), std::move(store));
    const int bound = server.Start(port);
    // Prints the port that Start returned. The flush matters when stdout is a pipe, where the line
    // would otherwise sit in the buffer while the server runs.
    std::printf("listening on 127.0.0.1:%d\n", bound);
    std::fflush(stdout);
    int received = 0;
    // The main thread waits here for as long as the server runs; either signal leads to the same
    // Stop and exit code 0.
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vantaro-gameserver: " << e.what() << "\n";
    return 1;
  }
}
