#include "engine/storage/SecretFile.h"

#include "engine/storage/RegularFile.h"
#include "engine/storage/StorageError.h"
#include "engine/text/AsciiText.h"

namespace engine {

std::optional<std::string> ReadSecretFile(const std::filesystem::path& file) {
  // Far more than any key; a larger file is not a key file.
  constexpr std::size_t kMaxBytes = 64 * 1024;
  std::optional<std::string> text;
  try {
    text = RegularFile::Read(file, kMaxBytes);
  } catch (const StorageError&) {
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  while (!text->empty() && IsAsciiBlank(std::string_view(&text->back(), 1))) text->pop_back();
  return text;
}

}  // namespace engine
