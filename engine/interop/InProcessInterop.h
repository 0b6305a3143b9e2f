#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/interop/JavaInterop.h"

namespace engine::interop {

// A "Java" object living in this process: the desktop stand-ins derive from it and are
// registered under the Java class names the game asks for. Invoke runs on the calling
// thread; throwing JavaException stands for the Java side throwing, and any other
// exception escaping it reaches the caller as a JavaException of "java.lang.RuntimeException".
class InProcessObject : public JavaObject {
 public:
  // Returns the boxed result; unknown methods throw InteropError (see NoSuchMethod).
  virtual Value Invoke(std::string_view method, const Arguments& arguments) = 0;

 protected:
  [[noreturn]] static void NoSuchMethod(std::string_view className, std::string_view method);
};

// The in-process backend: a registry of classes by Java name, static fields, and proxies
// that call straight into their C++ handler. Thread-safe.
class InProcessInterop final : public JavaInterop {
 public:
  using Factory = std::function<std::shared_ptr<InProcessObject>(const Arguments& arguments)>;

  // A later registration of the same name replaces the earlier one.
  void RegisterClass(std::string className, Factory factory);
  void RegisterStaticField(std::string className, std::string field, Value value);
  [[nodiscard]] bool HasClass(std::string_view className) const;

  ObjectRef NewObject(std::string_view className, const Arguments& arguments) override;
  void CallVoid(const ObjectRef& target, std::string_view method, const Arguments& arguments) override;
  bool CallBool(const ObjectRef& target, std::string_view method, const Arguments& arguments) override;
  std::optional<std::string> CallString(const ObjectRef& target, std::string_view method,
                                        const Arguments& arguments) override;
  Value GetStaticField(std::string_view className, std::string_view field) override;
  ObjectRef NewProxy(std::string_view interfaceName, std::shared_ptr<InvocationHandler> handler) override;

 private:
  Value Call(const ObjectRef& target, std::string_view method, const Arguments& arguments);

  mutable std::mutex mutex_;
  std::map<std::string, Factory, std::less<>> classes_;
  std::map<std::string, Value, std::less<>> staticFields_;
};

}  // namespace engine::interop
