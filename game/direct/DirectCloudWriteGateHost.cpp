#include "game/direct/DirectCloudWriteGate.h"
#include "game/orvane/OrvaneSdkHost.h"

namespace game {

// Kept apart from the gate so that only a program that talks to the real host links the
// host bridge.
DirectCloudWriteGate DirectCloudWriteGate::ForHost(DirectCloudPendingStore store) {
  return DirectCloudWriteGate(std::move(store), &OrvaneSDK::OrvaneSdkHost::MarkCloudDirty,
                              &OrvaneSDK::OrvaneSdkHost::SaveCloudNow, &OrvaneSDK::OrvaneSdkHost::OnHostStop);
}

}  // namespace game
