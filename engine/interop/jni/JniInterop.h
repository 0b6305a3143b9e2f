#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/interop/JavaInterop.h"

namespace engine::interop {

class JniRuntime;

// How to start the JVM when the process has none yet.
struct JvmOptions {
  // Folders or jars the JVM loads classes from.
  std::vector<std::string> classPath;
  // Further JVM options ("-Xmx64m", "-Xcheck:jni").
  std::vector<std::string> extraOptions;
};

// The interop over a real JVM. A process holds at most one JVM and a JVM cannot be started
// twice, so every backend of the process shares one runtime: the first Start creates the
// JVM (or joins the one the process already runs), later calls reuse it and ignore their
// options. The JVM lives until the process ends.
//
// Classes are found by binary name through the class loader that was current when the
// runtime started. Methods are matched by name, argument count and argument types (a
// Boolean passes to boolean, Boolean or Object, a String to anything a String is, null
// to any reference); a method whose result is another primitive (int, long...) cannot be
// called. A static field of another type comes back as its boxed object. Threads that are
// not JVM threads are attached on their first call and detached when they end.
class JniInterop final : public JavaInterop {
 public:
  [[nodiscard]] static std::shared_ptr<JniInterop> Start(const JvmOptions& options);

  ObjectRef NewObject(std::string_view className, const Arguments& arguments) override;
  void CallVoid(const ObjectRef& target, std::string_view method, const Arguments& arguments) override;
  bool CallBool(const ObjectRef& target, std::string_view method, const Arguments& arguments) override;
  std::optional<std::string> CallString(const ObjectRef& target, std::string_view method,
                                        const Arguments& arguments) override;
  Value GetStaticField(std::string_view className, std::string_view field) override;
  ObjectRef NewProxy(std::string_view interfaceName, std::shared_ptr<InvocationHandler> handler) override;

  explicit JniInterop(JniRuntime& runtime) : runtime_(runtime) {}

 private:
  JniRuntime& runtime_;
};

}  // namespace engine::interop
