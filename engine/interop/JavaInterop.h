#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::interop {

// What a Java object looks like from C++: an opaque handle owned by the backend that made
// it. Copying the handle shares the object; the last copy lets the backend release it (a
// JNI backend drops its global reference then). Handles may be used from any thread.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
};
using ObjectRef = std::shared_ptr<JavaObject>;

// A boxed value passed to or returned from Java: null, a Boolean, a String or an object.
// Strings are UTF-8 on this side; the backend converts them.
using Value = std::variant<std::monostate, bool, std::string, ObjectRef>;
using Arguments = std::vector<Value>;

// The Java side threw. `JavaClass` is the thrown class's name ("java.lang.IllegalStateException"),
// `what()` its message (the class name when the message is null).
class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClass, const std::string& message)
      : std::runtime_error(message), javaClass_(std::move(javaClass)) {}
  [[nodiscard]] const std::string& JavaClass() const noexcept { return javaClass_; }

 private:
  std::string javaClass_;
};

// The interop itself failed (no such class, method, field or interface; a backend fault).
// Distinct from JavaException, which only ever means that Java code threw.
class InteropError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// C++ code implementing a Java interface. Invoke is called on whatever thread the Java side
// calls from (host threads included), so implementations must be thread-safe. An exception
// thrown here reaches the Java caller as a Java exception carrying its message.
class InvocationHandler {
 public:
  virtual ~InvocationHandler() = default;
  // `method` is the Java method name; the result must match the method's return type
  // (monostate for void, bool for boolean, std::string or monostate for String).
  virtual Value Invoke(std::string_view method, const Arguments& arguments) = 0;
};

// One way of reaching Java. Methods are found by name and argument count; arguments are
// boxed values in the order given. Every call may throw JavaException (the callee threw)
// or InteropError (nothing to call). All members are safe to call from any thread.
class JavaInterop {
 public:
  virtual ~JavaInterop() = default;

  [[nodiscard]] virtual ObjectRef NewObject(std::string_view className, const Arguments& arguments) = 0;
  virtual void CallVoid(const ObjectRef& target, std::string_view method, const Arguments& arguments) = 0;
  [[nodiscard]] virtual bool CallBool(const ObjectRef& target, std::string_view method,
                                      const Arguments& arguments) = 0;
  // nullopt is a Java null.
  [[nodiscard]] virtual std::optional<std::string> CallString(const ObjectRef& target, std::string_view method,
                                                              const Arguments& arguments) = 0;
  [[nodiscard]] virtual Value GetStaticField(std::string_view className, std::string_view field) = 0;
  // An object implementing the Java interface `interfaceName` (binary name, with '$' for
  // nested interfaces) whose calls go to `handler`. The proxy keeps the handler alive.
  [[nodiscard]] virtual ObjectRef NewProxy(std::string_view interfaceName,
                                           std::shared_ptr<InvocationHandler> handler) = 0;
};

// The process's backend. The app installs the in-process registry at start-up; a phone
// build installs the JNI backend. Current() throws InteropError when none is installed.
void InstallInterop(std::shared_ptr<JavaInterop> interop);
[[nodiscard]] JavaInterop& CurrentInterop();
[[nodiscard]] bool HasInterop() noexcept;

}  // namespace engine::interop
