#pragma once

#include <memory>

#include "engine/interop/InProcessInterop.h"

namespace tests::interop {

inline constexpr const char* kHostClass = "org.vantaro.testhost.InteropHost";
inline constexpr const char* kListenerInterface = "org.vantaro.testhost.InteropHost$Listener";

// Registers with `interop` a C++ class that behaves as the Java test host does, under the
// same names, so that one suite can hold both backends to the same contract.
void RegisterHostMirror(const std::shared_ptr<engine::interop::InProcessInterop>& interop);

}  // namespace tests::interop
