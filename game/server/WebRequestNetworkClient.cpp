/*
 * Runs HTTP requests on libcurl's multi interface from frame-driven routines. Send sets up a
 * transfer, attaches it to the client's multi handle and suspends; its wait condition calls Poll,
 * which lets Perform advance the client's transfers once per frame and mark the finished ones.
 * `running_` maps each attached easy handle to its transfer, and an entry must go whenever its
 * handle is detached. WaitForRunningTransfers drives the same Perform without waiting for a new
 * frame.
 */
#include "game/server/WebRequestNetworkClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

#include "engine/routine/Wait.h"
#include "engine/time/Time.h"

namespace game {
namespace {

// If the initialisation throws, call_once leaves the flag unset, so the next client tries again.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl failed to initialise");
  });
}

// libcurl delivers a body in chunks without a terminating zero, hence the explicit length.
// Returning any other number than the bytes offered would abort the transfer.
std::size_t AppendDownload(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Every client alive, for WaitForRunningTransfers. Main thread only, like the clients.
std::set<WebRequestNetworkClient*>& LiveClients() {
  static std::set<WebRequestNetworkClient*> clients;
  return clients;
}

}  // namespace

// Owns the easy handle, the header list and the buffers libcurl writes into. libcurl keeps raw
// pointers to `download` and `errorText`, so a transfer must not move while it runs.
struct WebRequestNetworkClient::Transfer {
  WebRequestNetworkClient* owner;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string download;
  char errorText[CURL_ERROR_SIZE] = {};
  bool done = false;
  CURLcode result = CURLE_OK;

  explicit Transfer(WebRequestNetworkClient* client) : owner(client), easy(curl_easy_init()) {
    if (easy == nullptr) throw std::runtime_error("libcurl could not create a transfer");
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    // Erase finds an entry only when the routine was destroyed mid-transfer; Perform has already
    // detached a finished one. The handle has to leave the multi handle before its cleanup, and
    // the headers are freed last because the handle refers to them.
    if (owner->running_.erase(easy) > 0) curl_multi_remove_handle(static_cast<CURLM*>(owner->multi_), easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

WebRequestNetworkClient::WebRequestNetworkClient() {
  InitCurlOnce();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("libcurl could not create a multi handle");
  // The connection cache otherwise shrinks as finished transfers leave the multi handle,
  // and a burst of calls would open its connections anew each time.
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAXCONNECTS, 64L);
  LiveClients().insert(this);
}

WebRequestNetworkClient::~WebRequestNetworkClient() {
  LiveClients().erase(this);
  // Only detaches: the easy handles belong to their transfers, and the multi handle must be empty
  // before its own cleanup.
  for (auto& [easy, transfer] : running_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  running_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebRequestNetworkClient::Poll() {
  const std::int64_t frame = engine::Time::frameCount();
  // Every waiting routine calls Poll, so with ten requests open the first call of a frame does the
  // work and nine return here.
  if (frame == lastPolledFrame_) return;
  lastPolledFrame_ = frame;
  Perform();
}

void WebRequestNetworkClient::Perform() {
  auto* multi = static_cast<CURLM*>(multi_);
  int stillRunning = 0;
  curl_multi_perform(multi, &stillRunning);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto found = running_.find(message->easy_handle);
    if (found == running_.end()) continue;
    // The result is copied out before the handle is removed, because libcurl's message does not
    // survive curl_multi_remove_handle.
    found->second->done = true;
    found->second->result = message->data.result;
    curl_multi_remove_handle(multi, message->easy_handle);
    running_.erase(found);
  }
}

bool WebRequestNetworkClient::WaitForRunningTransfers(std::chrono::milliseconds limit) {
  // One deadline covers all clients: with a limit of 500 ms, a first client that takes 300 leaves
  // 200 for the rest.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (WebRequestNetworkClient* client : LiveClients()) {
    while (!client->running_.empty()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      // Sleeps until a socket is ready, 20 ms at most or less when the deadline is nearer. Perform
      // is called directly since Poll would do nothing the second time in a frame.
      curl_multi_poll(static_cast<CURLM*>(client->multi_), nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 20)),
                      nullptr);
      client->Perform();
    }
  }
  return true;
}

engine::Routine WebRequestNetworkClient::Send(NetworkRequest request, Callback onCompleted) {
  // The routine's frame owns the transfer, so destroying the suspended routine also detaches and
  // frees it.
  auto transfer = std::make_unique<Transfer>(this);
  CURL* easy = transfer->easy;
  curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  // Limits the whole transfer, connecting included; libcurl takes 0 as no limit.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(request.TimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendDownload);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->download);
  // A proxy from the environment must not see loopback traffic.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  if (request.Method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (request.Method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
  }
  if (!request.Body.empty()) {
    // The size must be set before the copy: libcurl then copies that many bytes, and a zero byte
    // inside the body doesn't cut it short.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.Body.c_str());
  } else if (request.Method == "POST") {
    // Without a size of 0, libcurl would ask its read callback for the body of an empty POST.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
  }
  for (const auto& [name, value] : request.Headers) {
    transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
  }
  // Large bodies would otherwise wait for a "100 Continue" the server may never send.
  transfer->headers = curl_slist_append(transfer->headers, "Expect:");
  // libcurl doesn't copy the list, so it stays in the transfer until the handle is gone.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

  NetworkResponse response;
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    response.ErrorMessage = "libcurl refused the transfer";
  } else {
    running_[easy] = transfer.get();
    Transfer* watched = transfer.get();
    co_await engine::WaitUntil([this, watched] {
      Poll();
      return watched->done;
    });
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.StatusCode = status;
    response.Body = std::move(transfer->download);
    // Success speaks of the transport alone: a 404 that arrives whole gives Success true and
    // StatusCode 404. Without any response the status is 0.
    response.Success = transfer->result == CURLE_OK;
    if (!response.Success) {
      response.ErrorMessage =
          transfer->errorText[0] != '\0' ? transfer->errorText : curl_easy_strerror(transfer->result);
    }
  }
  // Reached on both paths, so a refused transfer is reported through the callback as well.
  onCompleted(response);
  transfer.reset();
}

}  // namespace game
