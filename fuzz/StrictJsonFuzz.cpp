// Any text either reads or is refused with JsonError; whatever reads writes back to a text
// that reads to the same value and the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/json/StrictJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Json value;
  try {
    value = engine::ReadJson(text);
  } catch (const engine::JsonError&) {
    return 0;
  }
  const std::string written = engine::WriteCompact(value);
  const engine::Json reread = engine::ReadJson(written);
  if (reread != value || engine::WriteCompact(reread) != written) std::abort();
  if (value.is_object() != [&] {
        try {
          (void)engine::ReadObject(text);
          return true;
        } catch (const engine::JsonError&) {
          return false;
        }
      }()) {
    std::abort();
  }
  return 0;
}
