/*
 * Stands in for the Java side so that bridge code can be tested without a virtual machine. Calls
 * on an object run through Answer, which records the call, throws if the method is listed in
 * `throws`, and otherwise looks up its result; the typed calls then narrow that value. NewProxy
 * keeps the native handler next to the handle it returns, so a test can take the handle from a
 * recorded call, pass it to HandlerOf and call back as Java would. Describe turns recorded
 * arguments into text for comparison.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/interop/JavaInterop.h"

namespace orvane_test {

using engine::interop::Arguments;
using engine::interop::InvocationHandler;
using engine::interop::ObjectRef;
using engine::interop::Value;

// Two handles with the same className are still different objects, since handles are compared by
// pointer.
struct FakeObject : engine::interop::JavaObject {
  explicit FakeObject(std::string name) : className(std::move(name)) {}
  std::string className;
};

// A Java side that records every call and answers from per-method tables: `results`
// (a missing entry answers null, false for a boolean) and `throws` (the message of a
// JavaException to throw instead).
class FakeJavaInterop final : public engine::interop::JavaInterop {
 public:
  struct Call {
    ObjectRef target;
    std::string method;
    Arguments arguments;
  };
  struct Proxy {
    std::string interfaceName;
    std::shared_ptr<InvocationHandler> handler;
  };

  ObjectRef NewObject(std::string_view className, const Arguments& arguments) override {
    std::lock_guard lock(mutex_);
    created.emplace_back(className);
    // Construction uses the key "new " plus the class name in `throws`. The attempt is recorded
    // first, so a failed one is listed too.
    Fail("new " + std::string(className));
    (void)arguments;
    return std::make_shared<FakeObject>(std::string(className));
  }
  void CallVoid(const ObjectRef& target, std::string_view method, const Arguments& arguments) override {
    (void)Answer(target, method, arguments);
  }
  bool CallBool(const ObjectRef& target, std::string_view method, const Arguments& arguments) override {
    Value answer = Answer(target, method, arguments);
    // An answer of another type counts as false, as a missing one does.
    const bool* flag = std::get_if<bool>(&answer);
    return flag != nullptr && *flag;
  }
  std::optional<std::string> CallString(const ObjectRef& target, std::string_view method,
                                        const Arguments& arguments) override {
    Value answer = Answer(target, method, arguments);
    if (const auto* text = std::get_if<std::string>(&answer)) return *text;
    // Null and any answer that isn't a string come back as no value.
    return std::nullopt;
  }
  Value GetStaticField(std::string_view className, std::string_view field) override {
    std::lock_guard lock(mutex_);
    staticReads.push_back(std::string(className) + "." + std::string(field));
    // The same value answers whatever class and field are asked for, and `throws` isn't consulted.
    return activity;
  }
  ObjectRef NewProxy(std::string_view interfaceName, std::shared_ptr<InvocationHandler> handler) override {
    std::lock_guard lock(mutex_);
    proxies.push_back({std::string(interfaceName), handler});
    auto made = std::make_shared<FakeObject>("proxy " + std::string(interfaceName));
    // Pushed together with the entry in `proxies` under one lock, so equal indexes belong
    // together; HandlerOf relies on this.
    proxyObjects.push_back(made);
    return made;
  }

  // The handler behind a proxy object passed to the bridge.
  std::shared_ptr<InvocationHandler> HandlerOf(const Value& argument) {
    std::lock_guard lock(mutex_);
    const auto* object = std::get_if<ObjectRef>(&argument);
    // An argument that isn't an object handle leaves `object` null, and the loop doesn't run.
    for (std::size_t i = 0; object != nullptr && i < proxyObjects.size(); ++i) {
      if (proxyObjects[i] == *object) return proxies[i].handler;
    }
    return nullptr;
  }

  std::vector<std::string> Methods() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Call& call : calls) names.push_back(call.method);
    return names;
  }

  // The tables and records are public and read by tests without the lock, so they should be filled
  // before, and read after, other threads make calls.
  std::map<std::string, Value> results;
  std::map<std::string, std::string> throws;
  Value activity = std::make_shared<FakeObject>("android.app.Activity");
  std::vector<std::string> created;
  std::vector<std::string> staticReads;
  std::vector<Call> calls;
  std::vector<Proxy> proxies;
  std::vector<ObjectRef> proxyObjects;

 private:
  // Results are keyed by method name alone, so the same method on two targets gives the same
  // answer. The call is recorded before Fail can throw.
  Value Answer(const ObjectRef& target, std::string_view method, const Arguments& arguments) {
    std::lock_guard lock(mutex_);
    calls.push_back({target, std::string(method), arguments});
    Fail(std::string(method));
    auto found = results.find(std::string(method));
    return found != results.end() ? found->second : Value{};
  }
  // Runs with mutex_ already held by its caller and must not lock it again, because std::mutex
  // isn't recursive.
  void Fail(const std::string& key) {
    auto found = throws.find(key);
    if (found != throws.end()) throw engine::interop::JavaException("java.lang.IllegalStateException", found->second);
  }

  std::mutex mutex_;
};

// Arguments as text: strings quoted, booleans, null, and "object" for handles.
inline std::string Describe(const Arguments& arguments) {
  std::string text;
  for (const Value& value : arguments) {
    // The comma goes in before each value but the first: true, the string a and null become true,
    // "a", null.
    if (!text.empty()) text += ", ";
    if (std::holds_alternative<std::monostate>(value)) text += "null";
    if (const auto* flag = std::get_if<bool>(&value)) text += *flag ? "true" : "false";
    if (const auto* string = std::get_if<std::string>(&value)) text += '"' + *string + '"';
    if (std::holds_alternative<ObjectRef>(value)) text += "object";
  }
  return text;
}

}  // namespace orvane_test
