// Any bytes are either refused with a DirectCloudSaveError or read as a queue whose entries
// are known reasons at revisions from 1 to the queue's revision; such a queue writes to a
// text that reads back to the same queue and the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/direct/DirectCloudQueueDocument.h"
#include "game/direct/DirectCloudSaveError.h"

namespace {

namespace Queue = game::DirectCloudQueueDocument;

// The SHA-256 of "acc-1", the account every seed belongs to.
constexpr std::string_view kAccountHash = "cf9df9b99fc0a24be13747e9ba144c730c889af804bc1abbb1be8918e5cd30e2";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Queue::Document document;
  try {
    document = Queue::Parse(bytes, kAccountHash);
  } catch (const game::DirectCloudSaveError&) {
    return 0;
  }
  if (document.revision < 0 || document.accountHash != kAccountHash) std::abort();
  for (const auto& [reason, revision] : document.pending) {
    if (!Queue::IsReason(reason) || revision < 1 || revision > document.revision) std::abort();
  }
  const std::string written = Queue::Write(document);
  const Queue::Document reread = Queue::Parse(written, kAccountHash);
  if (reread.revision != document.revision || reread.pending != document.pending) std::abort();
  if (Queue::Write(reread) != written) std::abort();
  return 0;
}
