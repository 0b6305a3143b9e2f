/*
 * Composes the message once, at construction, and keeps the path and error number for callers that
 * need more than text.
 */
#include "engine/storage/StorageError.h"

#include <cstring>

namespace engine {
namespace {

std::string Compose(std::string_view what, const std::filesystem::path& path, int osError) {
  std::string message(what);
  message += " '";
  message += path.string();
  message += "'";
  // Zero means no system error, so the message then ends after the quoted path.
  if (osError != 0) {
    message += ": ";
    message += std::strerror(osError);
  }
  return message;
}

}  // namespace

StorageError::StorageError(std::string_view what, const std::filesystem::path& path, int osError)
    : std::runtime_error(Compose(what, path, osError)), path_(path), osError_(osError) {}

}  // namespace engine
