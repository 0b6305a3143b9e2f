#pragma once

#include <string>
#include <string_view>

namespace engine {

// Named places where a test may have the process die unannounced, as a phone kills an app
// (no destructors, no flush, no exit handlers): the code that must survive such a death
// marks its critical moments with CrashPoint("name"), and a kill test arms one name.
// Unarmed, a crash point costs one relaxed atomic load. Thread-safe.

// Arms `name`: the next CrashPoint(name) on any thread kills the process with SIGKILL.
// An empty name disarms.
void ArmCrashPoint(std::string_view name);
void DisarmCrashPoint();
[[nodiscard]] std::string ArmedCrashPoint();

void CrashPoint(std::string_view name);

// True while a point is armed or an observer is set: code whose point names cost work to
// build (a file name joined in) asks first, so that an ordinary run pays one atomic load.
[[nodiscard]] bool CrashPointsWatched() noexcept;

// Reached-point observer for tests that must not die: called with each point's name as it
// is passed (armed or not), before any kill. Null removes it.
using CrashPointObserver = void (*)(std::string_view name);
void SetCrashPointObserver(CrashPointObserver observer);

}  // namespace engine
