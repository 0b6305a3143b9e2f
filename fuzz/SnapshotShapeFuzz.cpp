// Any text is either refused with a DirectCloudSaveError or passes the shape check; a
// snapshot that passes can be read the way an apply reads it, value by value, without any
// other error, and writes back to a text that passes again unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "game/direct/DirectText.h"
#include "game/direct/DirectCloudSaveError.h"
#include "game/direct/DirectVantaroSnapshotShape.h"

namespace {

namespace Shape = game::DirectVantaroSnapshotShape;

void ReadAsAnApplyDoes(const engine::Json& root) {
  (void)Shape::ReadNonNegative(root.at("wallet"), "coins");
  for (std::string_view counter : Shape::InventoryCounters) (void)Shape::ReadNonNegative(root.at("inventory"), counter);
  for (const char* section : {"wallet", "inventory", "life"}) (void)Shape::ReadTimestamp(root.at(section));
  for (const auto& [name, value] : root.at("progress").at("levelStatistics").items()) {
    if (!Shape::ParseLevelKey(name)) std::abort();
    (void)Shape::ReadNonNegative(value, "score");
    (void)Shape::ReadNonNegative(value, "star");
  }
  for (std::string_view list : Shape::KeyLists) {
    for (const auto& key : root.at(list)) {
      if (game::direct_text::IsBlank(key.get_ref<const std::string&>())) std::abort();
    }
  }
  const auto timer = static_cast<float>(root.at("life").at("timer").get<double>());
  if (!std::isfinite(timer) || timer < 0.0f) std::abort();
  (void)root.at("settings").at("soundEnabled").get<bool>();
  (void)root.at("life").at("exitDateTime").get_ref<const std::string&>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Json root;
  try {
    root = Shape::ReadObjectText(text);
    Shape::ValidateShape(root);
  } catch (const game::DirectCloudSaveError&) {
    return 0;
  }
  ReadAsAnApplyDoes(root);
  const std::string written = Shape::Encode(root, std::numeric_limits<int>::max());
  const engine::Json reread = Shape::ReadObjectText(written);
  Shape::ValidateShape(reread);
  if (reread != root || Shape::Encode(reread, std::numeric_limits<int>::max()) != written) std::abort();
  return 0;
}
