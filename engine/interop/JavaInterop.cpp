#include "engine/interop/JavaInterop.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine::interop {
namespace {

std::mutex installedMutex;
std::shared_ptr<JavaInterop> installed;
// CurrentInterop hands out a plain reference that another thread may still be using when
// a new backend is installed, so a replaced backend is kept alive rather than freed.
// Backends are installed once per run (a few times in tests), so this holds very few.
std::vector<std::shared_ptr<JavaInterop>> retired;

}  // namespace

void InstallInterop(std::shared_ptr<JavaInterop> interop) {
  std::lock_guard lock(installedMutex);
  if (installed) retired.push_back(std::move(installed));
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
