#pragma once

#include <memory>

#include "engine/interop/InProcessInterop.h"
#include "engine/interop/jni/JniInterop.h"
#include "tests/engine/interop/InProcessHostMirror.h"

namespace tests::interop {

// The process's one JVM, started on first use with the test host on its class path.
inline std::shared_ptr<engine::interop::JniInterop> TestJvm() {
  static std::shared_ptr<engine::interop::JniInterop> jvm =
      engine::interop::JniInterop::Start({{VANTARO_INTEROP_TEST_CLASSES}, {"-Xcheck:jni"}});
  return jvm;
}

struct InProcessBackend {
  static std::shared_ptr<engine::interop::JavaInterop> Make() {
    auto interop = std::make_shared<engine::interop::InProcessInterop>();
    RegisterHostMirror(interop);
    return interop;
  }
};

struct JniBackend {
  static std::shared_ptr<engine::interop::JavaInterop> Make() { return TestJvm(); }
};

}  // namespace tests::interop
