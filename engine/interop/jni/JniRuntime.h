#pragma once

#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interop/JavaInterop.h"
#include "engine/interop/jni/JniInterop.h"

// The machinery under JniInterop: the one JVM, the classes and methods it uses, thread
// attachment, local frames, string and value conversion, and Java throws turned into C++.
namespace engine::interop {

// Opens a local reference frame for one call and frees every local made in it.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity);
  ~LocalFrame();
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// A Java object held by a global reference, dropped when the last handle goes.
struct ClassInfo;
class JniRuntime;

class JniObject final : public JavaObject {
 public:
  JniObject(JNIEnv* env, jobject local);
  ~JniObject() override;
  [[nodiscard]] jobject Ref() const noexcept { return ref_; }
  // The object's class, looked up on first use.
  const ClassInfo& Class(JniRuntime& runtime, JNIEnv* env) const;

 private:
  jobject ref_;
  mutable std::once_flag classOnce_;
  mutable std::shared_ptr<const ClassInfo> class_;
};

// How one parameter takes a boxed value.
struct Parameter {
  bool primitiveBoolean = false;  // `boolean`: takes a bool only
  bool primitiveOther = false;    // int, long...: nothing boxed fits
  bool takesBoolean = false;      // a reference type a java.lang.Boolean is
  bool takesString = false;       // a reference type a java.lang.String is
  jclass type = nullptr;          // global reference, for object arguments
};

enum class ResultKind { Void, Boolean, Reference, OtherPrimitive };

// A constructor or instance method, ready to call through its id.
struct Callable {
  jmethodID id = nullptr;
  std::vector<Parameter> parameters;
  ResultKind result = ResultKind::Void;
};

// What the runtime knows of one class: read once, never changed afterwards.
struct ClassInfo {
  std::string name;
  jclass type = nullptr;  // global reference
  bool isInterface = false;
  std::vector<Callable> constructors;
  std::map<std::string, std::vector<Callable>, std::less<>> methods;
};

class JniRuntime {
 public:
  // Creates the process's JVM or joins the running one; the runtime is never destroyed.
  static JniRuntime& Start(const JvmOptions& options);

  // This thread's environment, attaching the thread on its first call.
  JNIEnv* Env();

  // Classes by binary name; InteropError when there is no such class.
  std::shared_ptr<const ClassInfo> ClassNamed(JNIEnv* env, std::string_view name);
  std::shared_ptr<const ClassInfo> ClassOf(JNIEnv* env, jobject object);

  // The first callable of `candidates` whose parameters take `arguments`; InteropError
  // naming `what` (built only then) when there is none.
  template <typename What>
  const Callable& Choose(JNIEnv* env, const std::vector<Callable>& candidates, const Arguments& arguments,
                         What what) const {
    bool countMatched = false;
    if (const Callable* callable = Find(env, candidates, arguments, countMatched)) return *callable;
    std::string count = std::to_string(arguments.size());
    if (!countMatched) throw InteropError("no " + what() + " taking " + count + " arguments");
    throw InteropError(what() + " does not take these " + count + " arguments");
  }
  // jvalues for `callable` (locals of the caller's frame).
  std::vector<jvalue> Pass(JNIEnv* env, const Callable& callable, const Arguments& arguments) const;

  // Java value to boxed value and back (the jobject returned is a local).
  Value ToValue(JNIEnv* env, jobject object) const;
  jobject ToJava(JNIEnv* env, const Value& value) const;
  std::string ToUtf8(JNIEnv* env, jstring text) const;
  jstring ToJavaString(JNIEnv* env, std::string_view utf8) const;
  bool IsString(JNIEnv* env, jobject object) const { return env->IsInstanceOf(object, stringClass_); }
  bool IsBoolean(JNIEnv* env, jobject object) const { return env->IsInstanceOf(object, booleanClass_); }
  bool Unbox(JNIEnv* env, jobject boxed) const { return ReflectBool(env, boxed, booleanValue_); }
  std::string NameOfClass(JNIEnv* env, jclass type) const;

  // Throws JavaException when Java code threw during the last call, clearing it.
  void ThrowIfJavaThrew(JNIEnv* env) const;
  // Throws InteropError (what + the Java reason) when a lookup threw, clearing it.
  void ThrowIfLookupFailed(JNIEnv* env, const std::string& what) const;

  jobject NewProxyObject(JNIEnv* env, jclass interfaceType, std::shared_ptr<InvocationHandler> handler);
  jobject StaticFieldValue(JNIEnv* env, jclass type, std::string_view field);

 private:
  // Calls of the reflection API, which must not throw; a throw is an InteropError.
  template <typename... A>
  jobject Reflect(JNIEnv* env, jobject target, jmethodID method, A... arguments) const {
    jobject result = env->CallObjectMethod(target, method, arguments...);
    ThrowIfLookupFailed(env, "a reflective call failed");
    return result;
  }
  template <typename... A>
  bool ReflectBool(JNIEnv* env, jobject target, jmethodID method, A... arguments) const {
    jboolean result = env->CallBooleanMethod(target, method, arguments...);
    ThrowIfLookupFailed(env, "a reflective call failed");
    return result == JNI_TRUE;
  }

  explicit JniRuntime(JavaVM* vm);
  std::shared_ptr<ClassInfo> Describe(JNIEnv* env, jclass type, std::string name) const;
  Callable Describe(JNIEnv* env, jobject executable, bool isConstructor) const;
  Parameter DescribeParameter(JNIEnv* env, jclass type) const;
  const Callable* Find(JNIEnv* env, const std::vector<Callable>& candidates, const Arguments& arguments,
                       bool& countMatched) const;
  bool Takes(JNIEnv* env, const Parameter& parameter, const Value& value) const;
  struct Thrown {
    std::string className;
    std::string message;
    bool missingClass = false;
  };
  std::optional<Thrown> TakeThrown(JNIEnv* env) const;
  jclass GlobalClass(JNIEnv* env, const char* name);
  void DefineHandlerClass(JNIEnv* env);

  JavaVM* vm_;
  jobject loader_ = nullptr;
  jclass classClass_, stringClass_, booleanClass_, throwableClass_, methodClass_, constructorClass_,
      fieldClass_, modifierClass_, classNotFound_, noClassDef_, handlerClass_ = nullptr;
  jmethodID forName_, getName_, isInterface_, isPrimitive_, isAssignableFrom_, getMethods_,
      getConstructors_, methodParameters_, constructorParameters_, returnType_, methodModifiers_,
      methodName_, getField_, fieldGet_, fieldModifiers_, getMessage_, booleanValueOf_, booleanValue_, newProxy_;
  jclass booleanPrimitive_, voidPrimitive_;

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const ClassInfo>, std::less<>> classes_;
};

}  // namespace engine::interop
