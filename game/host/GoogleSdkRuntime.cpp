/*
 * Passes purchases, redemptions, sign-outs and cloud-save notices to whichever online channel is
 * installed, with one process-wide state behind all the static calls. Queries look the channel up
 * without making one, while purchases, redemptions and sign-outs let the locator create it. Save
 * notices take their own path: they must get past the suppression depth, are recorded, and then go
 * to the live channel or, without one, to the save route. InstallChannel has to come before any
 * action that should reach a channel.
 */
#include "game/host/GoogleSdkRuntime.h"

namespace game {
namespace {

struct RuntimeState {
  int suppressionDepth = 0;
  GoogleSdkRuntime::SaveRoute route;
  GoogleSdkRuntime::ChannelLocator channel;
  // Held without ownership: whoever registers a flow must unregister it before destroying it, or
  // BootstrapFlow hands out a dangling pointer.
  GoogleSdkBootstrapFlow* bootstrapFlow = nullptr;
  std::vector<GoogleSdkRuntime::SaveRequest> recorded;
};

// Built on first use, so the state exists even for a caller that runs during static
// initialisation.
RuntimeState& State() {
  static RuntimeState state;
  return state;
}

// Recording is for inspection, not history: keep it bounded over a long session.
constexpr std::size_t kRecordLimit = 256;

GoogleSdkRuntime::OnlineChannel* CurrentChannel() {
  const auto& current = State().channel.current;
  return current ? current() : nullptr;
}

// Null when no channel can be made (nothing installed): callers then answer a failure
// with no message of their own, so the screen shows its generic one.
GoogleSdkRuntime::OnlineChannel* EnsuredChannel() {
  const auto& ensure = State().channel.ensure;
  return ensure ? &ensure() : nullptr;
}

void Route(GoogleSdkRuntime::RequestKind kind, std::string_view reason) {
  RuntimeState& state = State();
  // Dropped before recording, so a suppressed notice leaves no trace and is not replayed once the
  // depth is back at 0.
  if (state.suppressionDepth > 0) return;
  // At 256 entries the oldest is erased before the new one is added, so the list never grows past
  // the limit.
  if (state.recorded.size() >= kRecordLimit) state.recorded.erase(state.recorded.begin());
  state.recorded.push_back({kind, std::string(reason)});
  // A save notice never makes a channel. The route is only a fallback, so one request cannot reach
  // both.
  if (GoogleSdkRuntime::OnlineChannel* channel = CurrentChannel()) {
    channel->RequestCloudSave(kind, std::string(reason));
  } else if (state.route) {
    state.route(reason);
  }
}

}  // namespace

void GoogleSdkRuntime::InstallChannel(ChannelLocator locator) { State().channel = std::move(locator); }

GoogleSdkBootstrapFlow* GoogleSdkRuntime::BootstrapFlow() { return State().bootstrapFlow; }

void GoogleSdkRuntime::Register(GoogleSdkBootstrapFlow* flow) { State().bootstrapFlow = flow; }

void GoogleSdkRuntime::Unregister(GoogleSdkBootstrapFlow* flow) {
  // The comparison keeps a late Unregister of an old flow from clearing a newer one that has since
  // taken the slot.
  if (State().bootstrapFlow == flow) State().bootstrapFlow = nullptr;
}

bool GoogleSdkRuntime::CanUseOnlineFeatures() {
  const OnlineChannel* channel = CurrentChannel();
  return channel != nullptr && channel->IsReady();
}

bool GoogleSdkRuntime::IsBootstrapCompleted() { return CanUseOnlineFeatures(); }

bool GoogleSdkRuntime::CanUsePayments() {
  const OnlineChannel* channel = CurrentChannel();
  return channel != nullptr && channel->CanUsePayments();
}

bool GoogleSdkRuntime::CanRedeem() {
  const OnlineChannel* channel = CurrentChannel();
  return channel != nullptr && channel->CanRedeem();
}

std::string GoogleSdkRuntime::GetLocalizedPrice(const RechargeProductDefinition& /*definition*/,
                                                const std::string& fallbackPrice) {
  return fallbackPrice;
}

void GoogleSdkRuntime::StartPurchase(const RechargeProductDefinition& definition,
                                     const std::function<void()>& /*legacyGrantAction*/) {
  if (OnlineChannel* channel = EnsuredChannel()) channel->StartPurchase(definition);
}

void GoogleSdkRuntime::Redeem(const std::string& code, ResultCallback callback) {
  if (OnlineChannel* channel = EnsuredChannel()) {
    channel->Redeem(code, std::move(callback));
  } else if (callback) {
    callback(false, std::string());
  }
}

void GoogleSdkRuntime::SignOut(ResultCallback callback) {
  if (OnlineChannel* channel = EnsuredChannel()) {
    channel->SignOut(std::move(callback));
  } else if (callback) {
    callback(false, std::string());
  }
}

// The callback reports the result of the sign-out, which is all that happens here.
void GoogleSdkRuntime::SwitchAccount(ResultCallback callback) { SignOut(std::move(callback)); }

void GoogleSdkRuntime::MarkCloudSaveDirty(std::string_view reason) { Route(RequestKind::MarkCloudSaveDirty, reason); }

void GoogleSdkRuntime::SaveCloudSaveNow(std::string_view reason) { Route(RequestKind::SaveCloudSaveNow, reason); }

bool GoogleSdkRuntime::IsCloudProjection() { return State().suppressionDepth > 0; }

void GoogleSdkRuntime::SuppressCloudSaveNotifications(bool suppress) {
  // Calls nest: after two with true and one with false the depth is 1, and notices are still
  // dropped.
  int& depth = State().suppressionDepth;
  if (suppress) ++depth;
  else if (depth > 0) --depth;
}

int GoogleSdkRuntime::SuppressionDepth() { return State().suppressionDepth; }

// The installed channel, the save route and the recorded requests survive this reset.
void GoogleSdkRuntime::ResetHostState() {
  State().suppressionDepth = 0;
  State().bootstrapFlow = nullptr;
}

void GoogleSdkRuntime::SetSaveRoute(SaveRoute route) { State().route = std::move(route); }

std::vector<GoogleSdkRuntime::SaveRequest> GoogleSdkRuntime::RecordedRequests() { return State().recorded; }

void GoogleSdkRuntime::ClearRecordedRequests() { State().recorded.clear(); }

}  // namespace game
