#include "engine/interop/JavaInterop.h"

#include <mutex>
#include <utility>

namespace engine::interop {
namespace {

std::mutex installedMutex;
std::shared_ptr<JavaInterop> installed;

}  // namespace

void InstallInterop(std::shared_ptr<JavaInterop> interop) {
  std::lock_guard lock(installedMutex);
  installed = std::move(interop);
}

JavaInterop& CurrentInterop() {
  std::lock_guard lock(installedMutex);
  if (!installed) throw InteropError("no Java interop backend is installed");
  return *installed;
}

bool HasInterop() noexcept {
  std::lock_guard lock(installedMutex);
  return installed != nullptr;
}

}  // namespace engine::interop
