#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace game {

// A refusal of the cloud-save side of the host channel (snapshots, the pending queue, the
// write gate). `what()` is exactly the upper-case code the host boundary matches on
// ("SNAPSHOT_OWNER", "CLOUD_QUEUE_ENTRY"); `detail()` says what was found, for logs.
class DirectCloudSaveError : public std::runtime_error {
 public:
  enum class Kind {
    InvalidData,       // the text or file is wrong
    InvalidOperation,  // the game cannot serve the request now
    Argument,          // a caller passed an unusable argument
  };

  DirectCloudSaveError(Kind kind, const std::string& code, std::string detail = {})
      : std::runtime_error(code), kind_(kind), detail_(std::move(detail)) {}

  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  [[nodiscard]] std::string code() const { return what(); }
  [[nodiscard]] const std::string& detail() const noexcept { return detail_; }

 private:
  Kind kind_;
  std::string detail_;
};

}  // namespace game
