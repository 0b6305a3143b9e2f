#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The game's one entry point to the online layer. Only the cloud-save members exist so
// far: requests are dropped while cloud notices are suppressed (a cloud snapshot being
// applied, sign-out cleanup) and otherwise passed to the installed route, which the live
// flow provides once it exists. Every passed-on request is also recorded so that tests
// and diagnostics can see it. Main thread only.
class GoogleSdkRuntime {
 public:
  GoogleSdkRuntime() = delete;

  enum class RequestKind { MarkCloudSaveDirty, SaveCloudSaveNow };

  struct SaveRequest {
    RequestKind kind;
    std::string reason;
  };

  using SaveRoute = std::function<void(std::string_view reason)>;

  static void MarkCloudSaveDirty(std::string_view reason);
  static void SaveCloudSaveNow(std::string_view reason);

  // True while the suppression depth is above 0.
  [[nodiscard]] static bool IsCloudProjection();
  // true adds 1 to the depth; false subtracts 1, never going below 0.
  static void SuppressCloudSaveNotifications(bool suppress);
  [[nodiscard]] static int SuppressionDepth();
  // Depth back to 0 (the flow's slot joins this when it exists).
  static void ResetHostState();

  // Where passed-on requests go; an empty route makes them no-ops (still recorded).
  static void SetSaveRoute(SaveRoute route);

  [[nodiscard]] static std::vector<SaveRequest> RecordedRequests();
  static void ClearRecordedRequests();
};

}  // namespace game
