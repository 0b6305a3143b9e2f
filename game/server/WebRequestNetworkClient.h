#pragma once

#include <chrono>
#include <cstdint>
#include <map>

#include "game/server/NetworkClient.h"

namespace game {

// HTTP over one libcurl multi handle, driven from the routine that sends: each routine
// pass advances every transfer without blocking, so the request never holds up the frame
// and the callback runs on the main thread. The client must outlive the routines it gave
// out; a routine stopped mid-transfer abandons its transfer cleanly. Main thread only.
class WebRequestNetworkClient : public INetworkClient {
 public:
  WebRequestNetworkClient();
  ~WebRequestNetworkClient() override;
  WebRequestNetworkClient(const WebRequestNetworkClient&) = delete;
  WebRequestNetworkClient& operator=(const WebRequestNetworkClient&) = delete;

  [[nodiscard]] engine::Routine Send(NetworkRequest request, Callback onCompleted) override;

  // Advances every running transfer once per frame (further calls in the same frame do
  // nothing) and records the finished ones.
  void Poll();

  // Blocks until every transfer of every client has finished on the wire, at most `limit`
  // of real time; false when one has not. The routines see them finished on their next
  // pass. For a loop on a simulated clock, whose frames must not outrun the network.
  [[nodiscard]] static bool WaitForRunningTransfers(std::chrono::milliseconds limit);

 private:
  struct Transfer;
  friend struct Transfer;

  // Advances the transfers and marks the finished ones done.
  void Perform();

  void* multi_;  // CURLM*
  std::int64_t lastPolledFrame_ = -1;
  std::map<void*, Transfer*> running_;  // by CURL* easy handle
};

}  // namespace game
