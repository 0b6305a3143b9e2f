/*
 * Answers the host's snapshot callbacks by running the provider on the main thread. Invoke picks
 * the operation by name and unpacks its arguments; the operation queues a work item through
 * MainThreadDispatcher, waits, and returns what the item left in a shared result. A timeout
 * becomes an InvalidOperationError, as does a blank snapshot.
 */
#include "game/orvane/SnapshotProxy.h"

#include <stdexcept>
#include <utility>

#include "engine/text/AsciiText.h"
#include "game/orvane/InvalidOperationError.h"
#include "game/orvane/ProxyArguments.h"

namespace OrvaneSDK {
SnapshotProxy::SnapshotProxy(std::shared_ptr<OrvaneSdkSnapshotProvider> provider, int timeoutMilliseconds)
    : provider_(std::move(provider)), timeoutMilliseconds_(timeoutMilliseconds) {
  // Tests the member, since the parameter is already empty after the move.
  if (!provider_) throw std::invalid_argument("a snapshot proxy needs a provider");
}

// The work item may still run (or be running) after a timeout, so everything it touches
// is owned by the work itself, never by the waiting host thread's frame.
std::string SnapshotProxy::BuildSnapshot() {
  auto result = std::make_shared<std::string>();
  if (!MainThreadDispatcher::TryEnqueueBlocking([provider = provider_, result] { *result = provider->BuildSnapshot(); },
                                                timeoutMilliseconds_)) {
    throw InvalidOperationError("Engine main-thread snapshot build timed out.");
  }
  // Blank text is an error here, so the host does not receive it as if it were a save.
  if (engine::IsAsciiBlank(*result)) throw InvalidOperationError("Snapshot provider returned an empty snapshot.");
  return *result;
}

// dataJson is captured by copy: the caller's string may be gone when the work runs after a
// timeout.
std::string SnapshotProxy::MigrateSnapshot(const std::string& dataJson) {
  auto result = std::make_shared<std::string>();
  if (!MainThreadDispatcher::TryEnqueueBlocking(
          [provider = provider_, result, dataJson] { *result = provider->MigrateSnapshot(dataJson); },
          timeoutMilliseconds_)) {
    throw InvalidOperationError("Engine main-thread snapshot migration timed out.");
  }
  if (engine::IsAsciiBlank(*result)) throw InvalidOperationError("Snapshot migration returned an empty snapshot.");
  return *result;
}

// The initial false is not returned on a timeout, which throws instead, so a false result is the
// provider's own answer.
bool SnapshotProxy::HasPersistableData(const std::string& dataJson) {
  auto result = std::make_shared<bool>(false);
  if (!MainThreadDispatcher::TryEnqueueBlocking(
          [provider = provider_, result, dataJson] { *result = provider->HasPersistableData(dataJson); },
          timeoutMilliseconds_)) {
    throw InvalidOperationError("Engine main-thread snapshot data check timed out.");
  }
  return *result;
}

// A timeout does not prove the save is unchanged, because an apply that had already started can
// still finish.
void SnapshotProxy::ApplySnapshot(const std::string& dataJson) {
  if (!MainThreadDispatcher::TryEnqueueBlocking([provider = provider_, dataJson] { provider->ApplySnapshot(dataJson); },
                                                timeoutMilliseconds_)) {
    throw InvalidOperationError("Engine main-thread snapshot apply timed out.");
  }
}

// The argument count is checked before anything is queued, so a malformed call never reaches the
// provider. A null string argument arrives as "".
engine::interop::Value SnapshotProxy::Invoke(std::string_view method, const engine::interop::Arguments& arguments) {
  if (method == "buildSnapshot") {
    RequireArgumentCount(method, arguments, 0);
    return BuildSnapshot();
  }
  if (method == "migrateSnapshot") {
    RequireArgumentCount(method, arguments, 1);
    return MigrateSnapshot(StringArgument(method, arguments, 0));
  }
  if (method == "hasPersistableData") {
    RequireArgumentCount(method, arguments, 1);
    return HasPersistableData(StringArgument(method, arguments, 0));
  }
  if (method == "applySnapshot") {
    RequireArgumentCount(method, arguments, 1);
    ApplySnapshot(StringArgument(method, arguments, 0));
    // The void callback still has to return a Value; monostate stands for Java null.
    return std::monostate{};
  }
  throw std::invalid_argument("HostSnapshotProvider has no method " + std::string(method));
}

}  // namespace OrvaneSDK
