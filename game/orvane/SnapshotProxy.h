#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/interop/JavaInterop.h"
#include "game/orvane/MainThreadDispatcher.h"
#include "game/orvane/OrvaneSdkSnapshotProvider.h"

namespace OrvaneSDK {

// The host's snapshot provider (OrvaneSdkHost::SnapshotProviderInterface). Each callback
// comes on a host thread, runs the provider on the main thread and waits for it at most
// `timeoutMilliseconds` of real time; a provider failure reaches the host as
// "Engine main-thread dispatch failed.", a timeout as the callback's own error.
class SnapshotProxy final : public engine::interop::InvocationHandler {
 public:
  explicit SnapshotProxy(std::shared_ptr<OrvaneSdkSnapshotProvider> provider,
                         int timeoutMilliseconds = MainThreadDispatcher::MainThreadDispatchTimeoutMs);

  engine::interop::Value Invoke(std::string_view method, const engine::interop::Arguments& arguments) override;

  [[nodiscard]] std::string BuildSnapshot();
  [[nodiscard]] std::string MigrateSnapshot(const std::string& dataJson);
  [[nodiscard]] bool HasPersistableData(const std::string& dataJson);
  void ApplySnapshot(const std::string& dataJson);

 private:
  std::shared_ptr<OrvaneSdkSnapshotProvider> provider_;
  int timeoutMilliseconds_;
};

}  // namespace OrvaneSDK
