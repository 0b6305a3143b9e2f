#include "game/direct/DirectVantaroSnapshotProvider.h"
#include "game/orvane/OrvaneSdkHost.h"

namespace game {

// Kept apart from the provider so that only a program that talks to the real host links
// the host bridge.
std::shared_ptr<DirectVantaroSnapshotProvider> DirectVantaroSnapshotProvider::ForHost(int maxBytes,
                                                                                      SessionCheck sessionValid,
                                                                                      DisplayRefresh refreshDisplay,
                                                                                      CreditSource credits) {
  return std::make_shared<DirectVantaroSnapshotProvider>(maxBytes, nullptr, std::move(sessionValid),
                                                         &OrvaneSDK::OrvaneSdkHost::GetUserId,
                                                         std::move(refreshDisplay), std::move(credits));
}

}  // namespace game
