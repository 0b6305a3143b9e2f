/*
 * Plays the Java side inside the process: classes are factories found by name, and objects and
 * proxies answer calls through a virtual Invoke. The typed calls go through Call, which checks the
 * target and translates exceptions, and then unpack the result. One mutex guards both registries
 * but is never held while a factory or an Invoke runs.
 */
#include "engine/interop/InProcessInterop.h"

#include <exception>
#include <utility>

namespace engine::interop {
namespace {

std::string Joined(std::string_view owner, std::string_view member) {
  // Static fields are stored and looked up under this joined key, "Owner.member"; error texts use
  // the same form.
  std::string text(owner);
  text += '.';
  text += member;
  return text;
}

// Runs `body` as Java code would run: what it throws reaches the caller as a Java exception,
// unless it already is one or is a fault of the interop itself.
template <typename Body>
auto AsJavaCode(Body&& body) -> decltype(body()) {
  // Handlers are tried in order, so the two rethrows must come before std::exception, which would
  // otherwise rewrap any type derived from it. Something thrown that isn't a std::exception passes
  // through unchanged.
  try {
    return body();
  } catch (const JavaException&) {
    throw;
  } catch (const InteropError&) {
    throw;
  } catch (const std::exception& error) {
    throw JavaException("java.lang.RuntimeException", error.what());
  }
}

// A proxy's calls go straight to its handler; what the handler throws is what a Java
// caller of a reflective proxy would see thrown.
class InProcessProxy final : public InProcessObject {
 public:
  InProcessProxy(std::string interfaceName, std::shared_ptr<InvocationHandler> handler)
      : interfaceName_(std::move(interfaceName)), handler_(std::move(handler)) {}

  Value Invoke(std::string_view method, const Arguments& arguments) override {
    // A proxy is an InProcessObject itself, so calls on it take the same path through Call as
    // those on registered objects.
    return handler_->Invoke(method, arguments);
  }

 private:
  std::string interfaceName_;
  std::shared_ptr<InvocationHandler> handler_;
};

InProcessObject& AsInProcess(const ObjectRef& target, std::string_view method) {
  // The cast gives null both for an empty reference and for an object of another backend, so one
  // test covers the two.
  auto* object = dynamic_cast<InProcessObject*>(target.get());
  if (object == nullptr) {
    throw InteropError("cannot call " + std::string(method) + " on a null or foreign object");
  }
  return *object;
}

const char* TypeNameOf(const Value& value) {
  // The case numbers must follow the order of Value's alternatives; whatever comes after the first
  // three is reported as an object.
  switch (value.index()) {
    case 0: return "null";
    case 1: return "boolean";
    case 2: return "String";
    default: return "object";
  }
}

}  // namespace

void InProcessObject::NoSuchMethod(std::string_view className, std::string_view method) {
  throw InteropError("no method " + Joined(className, method));
}

void InProcessInterop::RegisterClass(std::string className, Factory factory) {
  std::lock_guard lock(mutex_);
  classes_[std::move(className)] = std::move(factory);
}

void InProcessInterop::RegisterStaticField(std::string className, std::string field, Value value) {
  std::lock_guard lock(mutex_);
  staticFields_[Joined(className, field)] = std::move(value);
}

bool InProcessInterop::HasClass(std::string_view className) const {
  std::lock_guard lock(mutex_);
  // The map's transparent comparison lets a string_view be looked up without building a string.
  return classes_.find(className) != classes_.end();
}

ObjectRef InProcessInterop::NewObject(std::string_view className, const Arguments& arguments) {
  Factory factory;
  {
    std::lock_guard lock(mutex_);
    auto found = classes_.find(className);
    if (found == classes_.end()) throw InteropError("no class " + std::string(className));
    // Copied so that it stays valid after the lock is released, even if another thread registers
    // the same name again meanwhile.
    factory = found->second;
  }
  // The factory runs outside the lock: a constructor may itself look up other classes.
  std::shared_ptr<InProcessObject> made = AsJavaCode([&] { return factory(arguments); });
  // A factory that returns null counts as a fault of the interop, not as a Java exception.
  if (!made) throw InteropError("class " + std::string(className) + " made no object");
  return made;
}

Value InProcessInterop::Call(const ObjectRef& target, std::string_view method, const Arguments& arguments) {
  // No lock is taken here, so the method called may itself use this interop, for instance to make
  // objects.
  InProcessObject& object = AsInProcess(target, method);
  return AsJavaCode([&] { return object.Invoke(method, arguments); });
}

void InProcessInterop::CallVoid(const ObjectRef& target, std::string_view method, const Arguments& arguments) {
  (void)Call(target, method, arguments);
}

bool InProcessInterop::CallBool(const ObjectRef& target, std::string_view method, const Arguments& arguments) {
  Value result = Call(target, method, arguments);
  // Null isn't accepted as false: an empty result throws, with "null" as the type in the message.
  if (auto* flag = std::get_if<bool>(&result)) return *flag;
  throw InteropError(std::string(method) + " returned " + TypeNameOf(result) + ", not boolean");
}

std::optional<std::string> InProcessInterop::CallString(const ObjectRef& target, std::string_view method,
                                                        const Arguments& arguments) {
  Value result = Call(target, method, arguments);
  // Null is a valid String result and becomes nullopt, distinct from an empty string.
  if (std::holds_alternative<std::monostate>(result)) return std::nullopt;
  if (auto* text = std::get_if<std::string>(&result)) return std::move(*text);
  throw InteropError(std::string(method) + " returned " + TypeNameOf(result) + ", not String");
}

Value InProcessInterop::GetStaticField(std::string_view className, std::string_view field) {
  std::lock_guard lock(mutex_);
  auto found = staticFields_.find(Joined(className, field));
  if (found == staticFields_.end()) throw InteropError("no static field " + Joined(className, field));
  // Returns a copy, made while the lock is still held, so a later registration doesn't change what
  // the caller has.
  return found->second;
}

ObjectRef InProcessInterop::NewProxy(std::string_view interfaceName, std::shared_ptr<InvocationHandler> handler) {
  // Refused at creation, because Invoke uses the handler without checking it.
  if (!handler) throw InteropError("a proxy for " + std::string(interfaceName) + " needs a handler");
  return std::make_shared<InProcessProxy>(std::string(interfaceName), std::move(handler));
}

}  // namespace engine::interop
