#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/interop/InProcessInterop.h"
#include "engine/interop/jni/JniInterop.h"
#include "tests/engine/interop/InProcessHostMirror.h"

namespace {

using engine::interop::Arguments;
using engine::interop::InvocationHandler;
using engine::interop::JavaInterop;
using engine::interop::ObjectRef;
using engine::interop::Value;

std::shared_ptr<JavaInterop> InProcess() {
  auto interop = std::make_shared<engine::interop::InProcessInterop>();
  tests::interop::RegisterHostMirror(interop);
  return interop;
}

// The process's one JVM, started by the first benchmark that needs it.
std::shared_ptr<JavaInterop> Jvm() {
  static std::shared_ptr<JavaInterop> jvm = engine::interop::JniInterop::Start({{VANTARO_INTEROP_TEST_CLASSES}, {}});
  return jvm;
}

std::shared_ptr<JavaInterop> Backend(benchmark::State& state) {
  return state.range(0) == 0 ? InProcess() : Jvm();
}

class Reply final : public InvocationHandler {
 public:
  Value Invoke(std::string_view, const Arguments& arguments) override {
    return "answer to " + std::get<std::string>(arguments.at(0));
  }
};

// What one bridge operation with a String argument and no result costs ("markCloudDirty").
void BM_InteropVoidCallWithString(benchmark::State& state) {
  std::shared_ptr<JavaInterop> interop = Backend(state);
  ObjectRef host = interop->NewObject(tests::interop::kHostClass, {});
  const Arguments arguments{std::string("local_data_changed")};
  for (auto _ : state) interop->CallVoid(host, "note", arguments);
}
BENCHMARK(BM_InteropVoidCallWithString)->ArgName("jni")->Arg(0)->Arg(1);

// What one bridge operation answering a String costs ("getLocalizedProductPrice").
void BM_InteropStringCall(benchmark::State& state) {
  std::shared_ptr<JavaInterop> interop = Backend(state);
  ObjectRef host = interop->NewObject(tests::interop::kHostClass, {});
  const Arguments arguments{std::string("coins_100")};
  for (auto _ : state) benchmark::DoNotOptimize(interop->CallString(host, "greet", arguments));
}
BENCHMARK(BM_InteropStringCall)->ArgName("jni")->Arg(0)->Arg(1);

// What one call from Java into a C++ proxy costs, String in and String out ("buildSnapshot",
// "onHostEvent"): the host asks 1000 times per iteration, on its own calling thread.
void BM_InteropProxyCallFromJava(benchmark::State& state) {
  constexpr int kCallsPerIteration = 1000;
  std::shared_ptr<JavaInterop> interop = Backend(state);
  ObjectRef host = interop->NewObject(tests::interop::kHostClass, {});
  ObjectRef listener = interop->NewProxy(tests::interop::kListenerInterface, std::make_shared<Reply>());
  const Arguments arguments{listener, std::to_string(kCallsPerIteration)};
  for (auto _ : state) benchmark::DoNotOptimize(interop->CallString(host, "askRepeatedly", arguments));
  state.counters["per_proxy_call"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kCallsPerIteration, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InteropProxyCallFromJava)->ArgName("jni")->Arg(0)->Arg(1);

}  // namespace
