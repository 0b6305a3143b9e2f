#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace OrvaneSDK {

// An operation refused in the current state (the dispatcher not set up on the main
// thread, a blocking dispatch that failed or timed out). When it wraps a failure of the
// work it carried, Inner() holds that exception.
class InvalidOperationError : public std::logic_error {
 public:
  explicit InvalidOperationError(const std::string& message, std::exception_ptr inner = nullptr)
      : std::logic_error(message), inner_(std::move(inner)) {}

  [[nodiscard]] const std::exception_ptr& Inner() const noexcept { return inner_; }

 private:
  std::exception_ptr inner_;
};

}  // namespace OrvaneSDK
