#include "game/host/GoogleSdkRuntime.h"

namespace game {
namespace {

struct RuntimeState {
  int suppressionDepth = 0;
  GoogleSdkRuntime::SaveRoute route;
  std::vector<GoogleSdkRuntime::SaveRequest> recorded;
};

RuntimeState& State() {
  static RuntimeState state;
  return state;
}

// Recording is for inspection, not history: keep it bounded over a long session.
constexpr std::size_t kRecordLimit = 256;

void Route(GoogleSdkRuntime::RequestKind kind, std::string_view reason) {
  RuntimeState& state = State();
  if (state.suppressionDepth > 0) return;
  if (state.recorded.size() >= kRecordLimit) state.recorded.erase(state.recorded.begin());
  state.recorded.push_back({kind, std::string(reason)});
  if (state.route) state.route(reason);
}

}  // namespace

void GoogleSdkRuntime::MarkCloudSaveDirty(std::string_view reason) { Route(RequestKind::MarkCloudSaveDirty, reason); }

void GoogleSdkRuntime::SaveCloudSaveNow(std::string_view reason) { Route(RequestKind::SaveCloudSaveNow, reason); }

bool GoogleSdkRuntime::IsCloudProjection() { return State().suppressionDepth > 0; }

void GoogleSdkRuntime::SuppressCloudSaveNotifications(bool suppress) {
  int& depth = State().suppressionDepth;
  if (suppress) ++depth;
  else if (depth > 0) --depth;
}

int GoogleSdkRuntime::SuppressionDepth() { return State().suppressionDepth; }

void GoogleSdkRuntime::ResetHostState() { State().suppressionDepth = 0; }

void GoogleSdkRuntime::SetSaveRoute(SaveRoute route) { State().route = std::move(route); }

std::vector<GoogleSdkRuntime::SaveRequest> GoogleSdkRuntime::RecordedRequests() { return State().recorded; }

void GoogleSdkRuntime::ClearRecordedRequests() { State().recorded.clear(); }

}  // namespace game
