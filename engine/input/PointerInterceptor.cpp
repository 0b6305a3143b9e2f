#include "engine/input/PointerInterceptor.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<PointerInterceptor*>& Registered() {
  static std::vector<PointerInterceptor*> interceptors;
  return interceptors;
}

}  // namespace

void RegisterPointerInterceptor(PointerInterceptor* interceptor) {
  if (interceptor == nullptr) return;
  auto& all = Registered();
  if (std::find(all.begin(), all.end(), interceptor) == all.end()) all.push_back(interceptor);
}

void UnregisterPointerInterceptor(PointerInterceptor* interceptor) {
  auto& all = Registered();
  all.erase(std::remove(all.begin(), all.end(), interceptor), all.end());
}

bool PointerInterceptorsWant(Vec2 screenPoint) {
  // A copy: an interceptor may unregister itself while answering.
  const std::vector<PointerInterceptor*> all = Registered();
  return std::any_of(all.begin(), all.end(), [&](PointerInterceptor* i) { return i->WantsPointer(screenPoint); });
}

}  // namespace engine
