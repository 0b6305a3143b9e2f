/*
 * Keeps a process-wide list of raw pointers to interceptors and asks them, in order of
 * registration, whether they want a press. The list doesn't own them; the base destructor takes
 * each one out.
 */
#include "engine/input/PointerInterceptor.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<PointerInterceptor*>& InterceptorRegistry() {
  static std::vector<PointerInterceptor*> interceptors;
  return interceptors;
}

}  // namespace

PointerInterceptor::~PointerInterceptor() { Unregister(this); }

void PointerInterceptor::Register(PointerInterceptor* interceptor) {
  auto& interceptors = InterceptorRegistry();
  // Null and repeated registrations are ignored, so an interceptor is in the list at most once.
  if (interceptor == nullptr ||
      std::find(interceptors.begin(), interceptors.end(), interceptor) != interceptors.end()) {
    return;
  }
  interceptors.push_back(interceptor);
}

void PointerInterceptor::Unregister(PointerInterceptor* interceptor) {
  auto& interceptors = InterceptorRegistry();
  // Does nothing when the pointer isn't listed, so the destructor may follow an explicit
  // Unregister.
  interceptors.erase(std::remove(interceptors.begin(), interceptors.end(), interceptor), interceptors.end());
}

const std::vector<PointerInterceptor*>& PointerInterceptor::Registered() { return InterceptorRegistry(); }

bool PointerInterceptor::AnyWants(Vec2 screen) {
  // A copy: an interceptor may unregister itself (or another) while answering.
  const std::vector<PointerInterceptor*> interceptors = InterceptorRegistry();
  for (PointerInterceptor* interceptor : interceptors) {
    const auto& live = InterceptorRegistry();
    // Compares the pointer without following it, since an earlier answer may have destroyed this
    // interceptor.
    if (std::find(live.begin(), live.end(), interceptor) == live.end()) continue;
    // The first yes ends the search; later interceptors aren't asked.
    if (interceptor->WantsPointer(screen)) return true;
  }
  return false;
}

}  // namespace engine
