#pragma once

#include <string_view>

#include "engine/interop/InProcessInterop.h"

namespace platform::host {

// What stands for the Android activity on the desktop: the game only hands it to the
// host's "initialize", which needs a non-null object, so it answers no method.
class DesktopActivity final : public engine::interop::InProcessObject {
 public:
  static constexpr std::string_view ClassName = "android.app.Activity";

  engine::interop::Value Invoke(std::string_view method, const engine::interop::Arguments&) override {
    NoSuchMethod(ClassName, method);
  }
};

}  // namespace platform::host
