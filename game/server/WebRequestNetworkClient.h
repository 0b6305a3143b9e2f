#pragma once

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

 private:
  struct Transfer;
  friend struct Transfer;

  void* multi_;  // CURLM*
  std::int64_t lastPolledFrame_ = -1;
  std::map<void*, Transfer*> running_;  // by CURL* easy handle
};

}  // namespace game
