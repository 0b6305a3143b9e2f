/*
 * Carries the calls of the backend interface to a real JVM through JNI, leaving class lookup,
 * overload choice and conversions to the shared runtime. An instance call builds a short-lived
 * MethodCall: its constructor finds the method and converts the arguments, then Void, Boolean or
 * String runs it. The JNI work happens inside a local reference frame, so the references a call
 * makes go away when it returns or throws. An object handed out gets a global reference of its own
 * before the frame is popped.
 */
#include "engine/interop/jni/JniInterop.h"

#include "engine/interop/jni/JniRuntime.h"

namespace engine::interop {
namespace {

// Enough for the arguments, the result and the conversions of one call.
constexpr jint kCallFrame = 16;

// The cast gives null both for an empty handle and for an object made by another backend, so the
// two cases share one error.
const JniObject& AsJava(const ObjectRef& target, std::string_view method) {
  auto* object = dynamic_cast<const JniObject*>(target.get());
  if (object == nullptr) {
    throw InteropError("cannot call " + std::string(method) + " on a null or foreign object");
  }
  return *object;
}

std::string Joined(std::string_view owner, std::string_view member) {
  std::string text(owner);
  text += '.';
  text += member;
  return text;
}

// One instance method call, from finding the method to converting the Java throw.
class MethodCall {
 public:
  // Members are built in declaration order: frame_ needs env_, and the references made by Pass
  // must land in frame_. If a later step throws, frame_ is already built and its destructor still
  // pops it.
  MethodCall(JniRuntime& runtime, const ObjectRef& target, std::string_view method, const Arguments& arguments)
      : runtime_(runtime), env_(runtime.Env()), frame_(env_, kCallFrame), target_(AsJava(target, method)), method_(method) {
    // Points into the description held by the target object, which the caller's handle keeps alive
    // during the call.
    type_ = &target_.Class(runtime_, env_);
    auto found = type_->methods.find(method);
    if (found == type_->methods.end()) throw InteropError("no method " + What());
    callable_ = &runtime_.Choose(env_, found->second, arguments, [&] { return "method " + What(); });
    values_ = runtime_.Pass(env_, *callable_, arguments);
  }

  [[nodiscard]] ResultKind Result() const { return callable_->result; }
  [[nodiscard]] std::string What() const { return Joined(type_->name, method_); }

  void Void() {
    // JNI needs the call function that fits the declared return type, so a boolean or object
    // result is fetched and dropped rather than called as void. Another primitive is refused
    // before any Java code runs.
    if (Result() == ResultKind::OtherPrimitive) Refuse("void");
    if (Result() == ResultKind::Boolean) {
      (void)Boolean();
      return;
    }
    if (Result() == ResultKind::Reference) {
      (void)Object();
      return;
    }
    env_->CallVoidMethodA(target_.Ref(), callable_->id, values_.data());
    runtime_.ThrowIfJavaThrew(env_);
  }

  bool Boolean() {
    if (Result() == ResultKind::Reference) {
      jobject boxed = Object();
      // A boxed result can only be judged after the call, so the Java method has already run when
      // a null or a non-Boolean is refused here.
      if (boxed == nullptr || !runtime_.IsBoolean(env_, boxed)) Refuse("boolean");
      return runtime_.Unbox(env_, boxed);
    }
    if (Result() != ResultKind::Boolean) Refuse("boolean");
    jboolean result = env_->CallBooleanMethodA(target_.Ref(), callable_->id, values_.data());
    runtime_.ThrowIfJavaThrew(env_);
    return result == JNI_TRUE;
  }

  std::optional<std::string> String() {
    // A method declared to return Object passes this test, and the object it really returned is
    // checked below.
    if (Result() != ResultKind::Reference) Refuse("String");
    jobject result = Object();
    if (result == nullptr) return std::nullopt;
    if (!runtime_.IsString(env_, result)) Refuse("String");
    return runtime_.ToUtf8(env_, static_cast<jstring>(result));
  }

 private:
  jobject Object() {
    jobject result = env_->CallObjectMethodA(target_.Ref(), callable_->id, values_.data());
    runtime_.ThrowIfJavaThrew(env_);
    return result;
  }

  [[noreturn]] void Refuse(const char* wanted) const {
    throw InteropError(What() + " gives no " + wanted + " result");
  }

  JniRuntime& runtime_;
  JNIEnv* env_;
  LocalFrame frame_;
  const JniObject& target_;
  // A view of the caller's text, so a MethodCall must not outlive the call it serves.
  std::string_view method_;
  const ClassInfo* type_ = nullptr;
  const Callable* callable_ = nullptr;
  std::vector<jvalue> values_;
};

}  // namespace

std::shared_ptr<JniInterop> JniInterop::Start(const JvmOptions& options) {
  return std::make_shared<JniInterop>(JniRuntime::Start(options));
}

ObjectRef JniInterop::NewObject(std::string_view className, const Arguments& arguments) {
  JNIEnv* env = runtime_.Env();
  LocalFrame frame(env, kCallFrame);
  std::shared_ptr<const ClassInfo> type = runtime_.ClassNamed(env, className);
  // An interface has no constructors, so this check gives a clearer error than a failed choice
  // among none.
  if (type->isInterface) throw InteropError("cannot create " + type->name + ", an interface");
  const Callable& constructor =
      runtime_.Choose(env, type->constructors, arguments, [&] { return "public constructor of " + type->name; });
  std::vector<jvalue> values = runtime_.Pass(env, constructor, arguments);
  jobject made = env->NewObjectA(type->type, constructor.id, values.data());
  runtime_.ThrowIfJavaThrew(env);
  if (made == nullptr) throw InteropError("the JVM made no " + type->name);
  // JniObject takes its global reference before the frame's destructor frees the local one.
  return std::make_shared<JniObject>(env, made);
}

void JniInterop::CallVoid(const ObjectRef& target, std::string_view method, const Arguments& arguments) {
  MethodCall(runtime_, target, method, arguments).Void();
}

bool JniInterop::CallBool(const ObjectRef& target, std::string_view method, const Arguments& arguments) {
  return MethodCall(runtime_, target, method, arguments).Boolean();
}

std::optional<std::string> JniInterop::CallString(const ObjectRef& target, std::string_view method,
                                                  const Arguments& arguments) {
  // The temporary lives until the end of the statement, so the text is copied out before its frame
  // is popped.
  return MethodCall(runtime_, target, method, arguments).String();
}

Value JniInterop::GetStaticField(std::string_view className, std::string_view field) {
  JNIEnv* env = runtime_.Env();
  LocalFrame frame(env, kCallFrame);
  std::shared_ptr<const ClassInfo> type = runtime_.ClassNamed(env, className);
  // The class lookup stays outside the try, so a missing class keeps its own message. A
  // JavaException is not an InteropError and passes through unchanged.
  try {
    return runtime_.ToValue(env, runtime_.StaticFieldValue(env, type->type, field));
  } catch (const InteropError&) {
    throw InteropError("no static field " + Joined(className, field));
  }
}

ObjectRef JniInterop::NewProxy(std::string_view interfaceName, std::shared_ptr<InvocationHandler> handler) {
  if (!handler) throw InteropError("a proxy for " + std::string(interfaceName) + " needs a handler");
  JNIEnv* env = runtime_.Env();
  LocalFrame frame(env, kCallFrame);
  std::shared_ptr<const ClassInfo> type = runtime_.ClassNamed(env, interfaceName);
  if (!type->isInterface) throw InteropError(type->name + " is not an interface");
  return std::make_shared<JniObject>(env, runtime_.NewProxyObject(env, type->type, std::move(handler)));
}

}  // namespace engine::interop
