/*
 * Keeps the process's one JVM runtime and translates between its objects and C++ values. Start
 * creates or joins the JVM once, and the constructor then gathers the reflection members, the
 * class loader and the proxy handler class that later calls rely on. A class is described by
 * reflection on first use and cached by name; calls pick a fitting callable from that description,
 * convert their arguments and turn a pending Java throw into a C++ exception. In the other
 * direction, a Java proxy carries a pointer to a heap box, and two native methods use it to run
 * the C++ handler and to free it. Local references live in frames, and whatever outlasts a call or
 * crosses threads is a global reference.
 */
#include "engine/interop/jni/JniRuntime.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/interop/jni/JniStrings.h"

namespace engine::interop {

// The class file bytes that DefineHandlerClass gives to the JVM. The class must declare the native
// methods and the newProxy method with the exact names and signatures used there, so the two
// change together.
extern const unsigned char kNativeInvocationHandlerClass[];
extern const std::size_t kNativeInvocationHandlerClassSize;

namespace {

// DefineClass wants slashes in the name, while Class.forName wants dots, so the name is spelled a
// second time in DefineHandlerClass.
constexpr const char* kHandlerClassName = "org/vantaro/interop/NativeInvocationHandler";
// The static bit in what getModifiers returns: a public static member gives 0x0009, and 0x0009 &
// 0x0008 is not zero.
constexpr jint kModifierStatic = 0x0008;

// Held for the whole of Start, so two threads starting at once cannot both create a JVM.
std::mutex startMutex;
JniRuntime* started = nullptr;

// Attaches a thread that is not a JVM thread on its first call and detaches it when the
// thread ends. JVM threads (Java threads calling into C++) are left as they are.
class ThreadAttachment {
 public:
  // As a thread_local's destructor this runs on the ending thread itself, which matters because
  // JNI can only detach the current thread.
  ~ThreadAttachment() {
    if (attachedHere_) vm_->DetachCurrentThread();
  }

  JNIEnv* Env(JavaVM* vm) {
    if (env_ != nullptr) return env_;
    void* env = nullptr;
    // Asks before attaching: a thread the JVM already knows returns JNI_OK and is not marked for
    // detaching.
    jint status = vm->GetEnv(&env, JNI_VERSION_10);
    if (status == JNI_EDETACHED) {
      // A daemon thread does not hold up the JVM's shutdown.
      if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) {
        throw InteropError("could not attach this thread to the JVM");
      }
      // Set only after a successful attach. After a failure env_ is still null, so the next call
      // tries again and the destructor detaches nothing.
      vm_ = vm;
      attachedHere_ = true;
    } else if (status != JNI_OK) {
      throw InteropError("the JVM does not offer JNI version 10");
    }
    env_ = static_cast<JNIEnv*>(env);
    return env_;
  }

 private:
  JavaVM* vm_ = nullptr;
  JNIEnv* env_ = nullptr;
  bool attachedHere_ = false;
};

JavaVM* CreateOrJoinJvm(const JvmOptions& options) {
  JavaVM* vm = nullptr;
  jsize count = 0;
  // Room for one JVM is enough, as a process holds at most one. When it exists, the options are
  // not looked at.
  if (JNI_GetCreatedJavaVMs(&vm, 1, &count) == JNI_OK && count > 0) return vm;

  std::vector<std::string> texts;
  std::string classPath = "-Djava.class.path=";
  // The folders "a.jar" and "lib" give "-Djava.class.path=a.jar:lib"; an empty list leaves the
  // property empty.
  for (std::size_t i = 0; i < options.classPath.size(); ++i) {
    if (i > 0) classPath += ':';
    classPath += options.classPath[i];
  }
  texts.push_back(classPath);
  texts.insert(texts.end(), options.extraOptions.begin(), options.extraOptions.end());
  std::vector<JavaVMOption> jvmOptions;
  // Each option points into a string of texts, so texts must be complete before this loop and stay
  // unchanged until JNI_CreateJavaVM returns. A later push_back could move the strings.
  for (std::string& text : texts) jvmOptions.push_back(JavaVMOption{text.data(), nullptr});

  JavaVMInitArgs arguments{};
  arguments.version = JNI_VERSION_10;
  arguments.nOptions = static_cast<jint>(jvmOptions.size());
  arguments.options = jvmOptions.data();
  // An option the JVM does not know makes the start fail instead of being skipped.
  arguments.ignoreUnrecognized = JNI_FALSE;
  void* env = nullptr;
  jint status = JNI_CreateJavaVM(&vm, &env, &arguments);
  if (status != JNI_OK) throw InteropError("the JVM did not start (JNI status " + std::to_string(status) + ")");
  // The creating thread is attached by the JVM; from here on it follows the same rule as
  // every other thread, attached on use and detached when it ends.
  vm->DetachCurrentThread();
  return vm;
}

// Declared ahead of their definitions because DefineHandlerClass takes the addresses of both
// functions.
jobject JNICALL InvokeNative(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray arguments);
void JNICALL ReleaseNative(JNIEnv*, jclass, jlong handle);

// What a proxy's Java handler owns. The handle reaches the calling and the releasing threads
// through Java, whose ordering (thread starts, the collector finding the proxy unreachable)
// C++ cannot see, so the box also orders its uses in C++ terms (and for ThreadSanitizer):
// `boxesMade` orders every box's creation before any use of it on any thread, and `calls`
// orders each call before the box's release.
struct HandlerBox {
  std::shared_ptr<InvocationHandler> handler;
  // Only the ordering of the updates matters; the count itself is never used.
  std::atomic<unsigned> calls{0};
};
// Each change is a read-modify-write, so an acquire load that sees 3 is ordered after all three
// increments, not just the last one.
std::atomic<unsigned> boxesMade{0};

}  // namespace

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
  // A failed push leaves an OutOfMemoryError pending, which is cleared because the failure is
  // reported in C++ instead. As the constructor throws, the destructor does not run and no frame
  // is popped that was never pushed.
  if (env_->PushLocalFrame(capacity) != 0) {
    env_->ExceptionClear();
    throw InteropError("the JVM is out of local references");
  }
}

// Passing null carries no reference out of the frame, so anything that must survive needs a global
// reference before this point.
LocalFrame::~LocalFrame() { env_->PopLocalFrame(nullptr); }

// The global reference is what lets the object outlive the caller's frame and be used on other
// threads. A null local also gives a null global, so it ends in the same error.
JniObject::JniObject(JNIEnv* env, jobject local) : ref_(env->NewGlobalRef(local)) {
  if (ref_ == nullptr) throw InteropError("the JVM is out of global references");
}

JniObject::~JniObject() {
  try {
    // The last handle may be dropped on any thread, so this may attach the thread first. A
    // destructor must not throw, hence the catch.
    if (started != nullptr) started->Env()->DeleteGlobalRef(ref_);
  } catch (const InteropError&) {
    // A thread that cannot attach cannot release: the reference then lasts as the JVM does.
  }
}

const ClassInfo& JniObject::Class(JniRuntime& runtime, JNIEnv* env) const {
  // Looked up on the first call only. If ClassOf throws, the once flag stays unset and the next
  // call tries again. The returned reference is good for as long as this object lives.
  std::call_once(classOnce_, [&] { class_ = runtime.ClassOf(env, ref_); });
  return *class_;
}

JniRuntime& JniRuntime::Start(const JvmOptions& options) {
  std::lock_guard lock(startMutex);
  // If the constructor throws, started stays null, so a later Start tries again and joins the JVM
  // when one was already created.
  if (started == nullptr) started = new JniRuntime(CreateOrJoinJvm(options));
  return *started;
}

JNIEnv* JniRuntime::Env() {
  // One attachment for each thread, since a JNIEnv pointer is valid only on the thread it was
  // obtained on.
  thread_local ThreadAttachment attachment;
  return attachment.Env(vm_);
}

jclass JniRuntime::GlobalClass(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  if (local == nullptr) ThrowIfLookupFailed(env, std::string("no JVM class ") + name);
  // The class reference found by FindClass is local and would end with the frame, while these
  // classes are used by later calls on any thread.
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// The steps build on each other: the member lookups need the classes, error reports need getName_
// and getMessage_, and the handler class needs both forName_ and loader_.
JniRuntime::JniRuntime(JavaVM* vm) : vm_(vm) {
  JNIEnv* env = Env();
  LocalFrame frame(env, 32);
  classClass_ = GlobalClass(env, "java/lang/Class");
  stringClass_ = GlobalClass(env, "java/lang/String");
  booleanClass_ = GlobalClass(env, "java/lang/Boolean");
  throwableClass_ = GlobalClass(env, "java/lang/Throwable");
  methodClass_ = GlobalClass(env, "java/lang/reflect/Method");
  constructorClass_ = GlobalClass(env, "java/lang/reflect/Constructor");
  fieldClass_ = GlobalClass(env, "java/lang/reflect/Field");
  modifierClass_ = GlobalClass(env, "java/lang/reflect/Modifier");
  classNotFound_ = GlobalClass(env, "java/lang/ClassNotFoundException");
  noClassDef_ = GlobalClass(env, "java/lang/NoClassDefFoundError");

  // The signature text reads as (String, boolean, ClassLoader) giving Class. Method ids stay valid
  // while their class is loaded, which the global class references ensure.
  forName_ = env->GetStaticMethodID(classClass_, "forName",
                                    "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
  getName_ = env->GetMethodID(classClass_, "getName", "()Ljava/lang/String;");
  isInterface_ = env->GetMethodID(classClass_, "isInterface", "()Z");
  isPrimitive_ = env->GetMethodID(classClass_, "isPrimitive", "()Z");
  isAssignableFrom_ = env->GetMethodID(classClass_, "isAssignableFrom", "(Ljava/lang/Class;)Z");
  getMethods_ = env->GetMethodID(classClass_, "getMethods", "()[Ljava/lang/reflect/Method;");
  getConstructors_ = env->GetMethodID(classClass_, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
  getField_ = env->GetMethodID(classClass_, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  methodParameters_ = env->GetMethodID(methodClass_, "getParameterTypes", "()[Ljava/lang/Class;");
  constructorParameters_ = env->GetMethodID(constructorClass_, "getParameterTypes", "()[Ljava/lang/Class;");
  returnType_ = env->GetMethodID(methodClass_, "getReturnType", "()Ljava/lang/Class;");
  methodModifiers_ = env->GetMethodID(methodClass_, "getModifiers", "()I");
  methodName_ = env->GetMethodID(methodClass_, "getName", "()Ljava/lang/String;");
  fieldGet_ = env->GetMethodID(fieldClass_, "get", "(Ljava/lang/Object;)Ljava/lang/Object;");
  fieldModifiers_ = env->GetMethodID(fieldClass_, "getModifiers", "()I");
  getMessage_ = env->GetMethodID(throwableClass_, "getMessage", "()Ljava/lang/String;");
  booleanValueOf_ = env->GetStaticMethodID(booleanClass_, "valueOf", "(Z)Ljava/lang/Boolean;");
  booleanValue_ = env->GetMethodID(booleanClass_, "booleanValue", "()Z");
  ThrowIfLookupFailed(env, "the JVM lacks a reflection member");

  jfieldID booleanType = env->GetStaticFieldID(booleanClass_, "TYPE", "Ljava/lang/Class;");
  // Boolean.TYPE is the class object of the primitive boolean, a different object from
  // java.lang.Boolean. FindClass cannot find a primitive by name, so it is read from the field.
  booleanPrimitive_ = static_cast<jclass>(env->NewGlobalRef(env->GetStaticObjectField(booleanClass_, booleanType)));
  jclass voidClass = env->FindClass("java/lang/Void");
  jfieldID voidType = env->GetStaticFieldID(voidClass, "TYPE", "Ljava/lang/Class;");
  voidPrimitive_ = static_cast<jclass>(env->NewGlobalRef(env->GetStaticObjectField(voidClass, voidType)));
  ThrowIfLookupFailed(env, "the JVM lacks its primitive classes");

  // Classes are looked up through the loader current at start, not through FindClass: a
  // thread attached from C++ would otherwise see only the system class path.
  jclass threadClass = env->FindClass("java/lang/Thread");
  jmethodID currentThread = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
  jmethodID contextLoader = env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
  jobject thread = env->CallStaticObjectMethod(threadClass, currentThread);
  ThrowIfLookupFailed(env, "the JVM has no current thread");
  jobject loader = Reflect(env, thread, contextLoader);
  // A thread may have no context class loader; the system loader then takes its place.
  if (loader == nullptr) {
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID systemLoader = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    loader = env->CallStaticObjectMethod(loaderClass, systemLoader);
  }
  ThrowIfLookupFailed(env, "the JVM has no class loader");
  // Kept as a global reference because later lookups use it from other threads.
  loader_ = env->NewGlobalRef(loader);
  DefineHandlerClass(env);
}

void JniRuntime::DefineHandlerClass(JNIEnv* env) {
  // Defined in loader_, the same loader that forName is given, so the fallback below can find a
  // class that is already there.
  jclass handler = env->DefineClass(kHandlerClassName, loader_,
                                    reinterpret_cast<const jbyte*>(kNativeInvocationHandlerClass),
                                    static_cast<jsize>(kNativeInvocationHandlerClassSize));
  if (handler == nullptr) {
    // A process that joined a JVM where another runtime already defined it.
    env->ExceptionClear();
    jstring name = ToJavaString(env, "org.vantaro.interop.NativeInvocationHandler");
    handler = static_cast<jclass>(env->CallStaticObjectMethod(classClass_, forName_, name, JNI_TRUE, loader_));
    ThrowIfLookupFailed(env, "the proxy handler class could not be defined");
  }
  handlerClass_ = static_cast<jclass>(env->NewGlobalRef(handler));
  // In these signatures J is the long that carries the box's address. The first method takes the
  // handle, the method name and an Object array and returns an Object; the second takes the handle
  // alone.
  const JNINativeMethod natives[] = {
      {const_cast<char*>("invokeNative"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
       reinterpret_cast<void*>(&InvokeNative)},
      {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&ReleaseNative)},
  };
  // The count must equal the number of entries above. The binding must be done before a proxy is
  // used, since its calls end in these functions.
  if (env->RegisterNatives(handlerClass_, natives, 2) != JNI_OK) {
    ThrowIfLookupFailed(env, "the proxy handler's native methods could not be bound");
  }
  newProxy_ = env->GetStaticMethodID(handlerClass_, "newProxy", "(Ljava/lang/Class;J)Ljava/lang/Object;");
  ThrowIfLookupFailed(env, "the proxy handler class has no newProxy");
}

std::shared_ptr<const ClassInfo> JniRuntime::ClassNamed(JNIEnv* env, std::string_view name) {
  {
    // The lock covers just the cache lookup. Two threads may therefore both miss and describe the
    // same class.
    std::lock_guard lock(mutex_);
    auto found = classes_.find(name);
    if (found != classes_.end()) return found->second;
  }
  LocalFrame frame(env, 16);
  jstring javaName = ToJavaString(env, name);
  // JNI_TRUE also initializes the class, so its static initializer may run here and throw.
  auto type = static_cast<jclass>(env->CallStaticObjectMethod(classClass_, forName_, javaName, JNI_TRUE, loader_));
  std::optional<Thrown> thrown = TakeThrown(env);
  // A class that is not there is an interop failure, while a throw from an initializer is Java's
  // own and keeps its class and message.
  if (thrown && thrown->missingClass) throw InteropError("no class " + std::string(name));
  if (thrown) throw JavaException(thrown->className, thrown->message);
  // Described outside the lock: describing runs Java code, which may call back into C++.
  std::shared_ptr<const ClassInfo> info = Describe(env, type, std::string(name));
  std::lock_guard lock(mutex_);
  // When another thread was quicker, emplace leaves its entry in place and returns that one, so
  // both callers share a single description.
  return classes_.emplace(info->name, info).first->second;
}

std::shared_ptr<const ClassInfo> JniRuntime::ClassOf(JNIEnv* env, jobject object) {
  LocalFrame frame(env, 4);
  // The object's actual class, not the type it was declared as, so the methods of a subclass are
  // found too.
  jclass type = env->GetObjectClass(object);
  // Asked for before the lock is taken, because getName is a call into Java.
  std::string name = NameOfClass(env, type);
  {
    std::lock_guard lock(mutex_);
    auto found = classes_.find(name);
    if (found != classes_.end()) return found->second;
  }
  std::shared_ptr<const ClassInfo> info = Describe(env, type, name);
  std::lock_guard lock(mutex_);
  return classes_.emplace(info->name, info).first->second;
}

std::string JniRuntime::NameOfClass(JNIEnv* env, jclass type) const {
  auto name = static_cast<jstring>(env->CallObjectMethod(type, getName_));
  ThrowIfLookupFailed(env, "a class has no name");
  std::string text = ToUtf8(env, name);
  env->DeleteLocalRef(name);
  return text;
}

std::shared_ptr<ClassInfo> JniRuntime::Describe(JNIEnv* env, jclass type, std::string name) const {
  auto info = std::make_shared<ClassInfo>();
  info->name = std::move(name);
  info->type = static_cast<jclass>(env->NewGlobalRef(type));
  info->isInterface = ReflectBool(env, type, isInterface_);
  // getConstructors and getMethods list public members only, and getMethods includes inherited
  // ones.
  auto constructors = static_cast<jobjectArray>(Reflect(env, type, getConstructors_));
  ThrowIfLookupFailed(env, "cannot list the constructors of " + info->name);
  for (jsize i = 0, n = env->GetArrayLength(constructors); i < n; ++i) {
    // A frame for each round keeps the number of live local references small, however many members
    // the class has.
    LocalFrame frame(env, 8);
    info->constructors.push_back(Describe(env, env->GetObjectArrayElement(constructors, i), true));
  }
  auto methods = static_cast<jobjectArray>(Reflect(env, type, getMethods_));
  ThrowIfLookupFailed(env, "cannot list the methods of " + info->name);
  for (jsize i = 0, n = env->GetArrayLength(methods); i < n; ++i) {
    LocalFrame frame(env, 8);
    jobject method = env->GetObjectArrayElement(methods, i);
    jint modifiers = env->CallIntMethod(method, methodModifiers_);
    ThrowIfLookupFailed(env, "cannot read the modifiers of a method of " + info->name);
    // Static methods are left out, as the callers work on a target object. The frame is popped on
    // this path too.
    if ((modifiers & kModifierStatic) != 0) continue;
    auto methodName = static_cast<jstring>(Reflect(env, method, methodName_));
    // Overloads gather in one list under their shared name, and Find later chooses among them.
    info->methods[ToUtf8(env, methodName)].push_back(Describe(env, method, false));
  }
  env->DeleteLocalRef(constructors);
  env->DeleteLocalRef(methods);
  ThrowIfLookupFailed(env, "cannot describe the methods of " + info->name);
  return info;
}

Callable JniRuntime::Describe(JNIEnv* env, jobject executable, bool isConstructor) const {
  Callable callable;
  // FromReflectedMethod accepts a Method or a Constructor, so one routine serves both.
  callable.id = env->FromReflectedMethod(executable);
  auto types = static_cast<jobjectArray>(
      Reflect(env, executable, isConstructor ? constructorParameters_ : methodParameters_));
  for (jsize i = 0, n = env->GetArrayLength(types); i < n; ++i) {
    auto type = static_cast<jclass>(env->GetObjectArrayElement(types, i));
    callable.parameters.push_back(DescribeParameter(env, type));
    // Freed on each round, because the caller's frame was only asked for 8 references and a
    // parameter list can be longer.
    env->DeleteLocalRef(type);
  }
  if (!isConstructor) {
    auto result = static_cast<jclass>(Reflect(env, executable, returnType_));
    // References to one class can differ in value, so they are compared with IsSameObject. Void
    // and boolean must be tested first, since isPrimitive is true for them as well and they would
    // end up as OtherPrimitive.
    if (env->IsSameObject(result, voidPrimitive_)) {
      callable.result = ResultKind::Void;
    } else if (env->IsSameObject(result, booleanPrimitive_)) {
      callable.result = ResultKind::Boolean;
    } else if (ReflectBool(env, result, isPrimitive_)) {
      callable.result = ResultKind::OtherPrimitive;
    } else {
      callable.result = ResultKind::Reference;
    }
  }
  return callable;
}

Parameter JniRuntime::DescribeParameter(JNIEnv* env, jclass type) const {
  Parameter parameter;
  // Tested before isPrimitive, which is true for boolean too.
  if (env->IsSameObject(type, booleanPrimitive_)) {
    parameter.primitiveBoolean = true;
  } else if (ReflectBool(env, type, isPrimitive_)) {
    parameter.primitiveOther = true;
  } else {
    // An Object parameter takes both a Boolean and a String, a CharSequence parameter only a
    // String. Working this out once spares the calls into Java when arguments are matched.
    parameter.takesBoolean = ReflectBool(env, type, isAssignableFrom_, booleanClass_);
    parameter.takesString = ReflectBool(env, type, isAssignableFrom_, stringClass_);
    // Set for reference types only; Takes reads a null type as a parameter that cannot hold null
    // or an object.
    parameter.type = static_cast<jclass>(env->NewGlobalRef(type));
  }
  return parameter;
}

bool JniRuntime::Takes(JNIEnv* env, const Parameter& parameter, const Value& value) const {
  // The case numbers follow the order of the alternatives in Value: null, bool, string, object.
  // Reordering the variant breaks this switch and the one in ToJava.
  switch (value.index()) {
    case 0: return parameter.type != nullptr;
    case 1: return parameter.primitiveBoolean || parameter.takesBoolean;
    case 2: return parameter.takesString;
    default: {
      const auto& object = std::get<ObjectRef>(value);
      // An empty handle counts as a Java null, just like monostate.
      if (object == nullptr) return parameter.type != nullptr;
      auto* java = dynamic_cast<const JniObject*>(object.get());
      // An object of another backend simply does not fit, so the search moves on to the next
      // candidate.
      return java != nullptr && parameter.type != nullptr && env->IsInstanceOf(java->Ref(), parameter.type);
    }
  }
}

// Returns the first candidate that fits, in list order. countMatched tells a wrong number of
// arguments from wrong types; it is only ever set to true here, so the caller must start it at
// false.
const Callable* JniRuntime::Find(JNIEnv* env, const std::vector<Callable>& candidates, const Arguments& arguments,
                                 bool& countMatched) const {
  for (const Callable& callable : candidates) {
    if (callable.parameters.size() != arguments.size()) continue;
    countMatched = true;
    bool fits = true;
    // Stops at the first argument that does not fit. With no parameters and no arguments the loop
    // is skipped and the candidate fits.
    for (std::size_t i = 0; i < arguments.size() && fits; ++i) fits = Takes(env, callable.parameters[i], arguments[i]);
    if (fits) return &callable;
  }
  return nullptr;
}

// Expects a callable that Takes accepted for these arguments; otherwise std::get<bool> could
// throw. The references it makes belong to the caller's frame, which must stay open until the call
// is done.
std::vector<jvalue> JniRuntime::Pass(JNIEnv* env, const Callable& callable, const Arguments& arguments) const {
  std::vector<jvalue> values(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A jvalue is a union, so the member written must match the parameter. Passing true to a
    // boolean fills z, while passing it to an Object fills l with a boxed Boolean.
    if (callable.parameters[i].primitiveBoolean) {
      values[i].z = std::get<bool>(arguments[i]) ? JNI_TRUE : JNI_FALSE;
    } else {
      values[i].l = ToJava(env, arguments[i]);
    }
  }
  return values;
}

// Strings and Booleans are copied out into C++ values. Another object, such as an Integer, comes
// back as a handle with its own global reference, so the caller may free the local one.
Value JniRuntime::ToValue(JNIEnv* env, jobject object) const {
  if (object == nullptr) return std::monostate{};
  if (IsString(env, object)) return ToUtf8(env, static_cast<jstring>(object));
  if (IsBoolean(env, object)) return Unbox(env, object);
  return ObjectRef(std::make_shared<JniObject>(env, object));
}

jobject JniRuntime::ToJava(JNIEnv* env, const Value& value) const {
  switch (value.index()) {
    case 0: return nullptr;
    case 1: {
      jobject boxed = env->CallStaticObjectMethod(booleanClass_, booleanValueOf_, std::get<bool>(value) ? JNI_TRUE : JNI_FALSE);
      ThrowIfLookupFailed(env, "the JVM could not box a boolean");
      return boxed;
    }
    case 2: return ToJavaString(env, std::get<std::string>(value));
    default: {
      const auto& object = std::get<ObjectRef>(value);
      if (object == nullptr) return nullptr;
      auto* java = dynamic_cast<const JniObject*>(object.get());
      if (java == nullptr) throw InteropError("an object of another backend cannot pass to the JVM");
      // A fresh local reference, so the non-null results are all local to the current frame and do
      // not depend on how long the handle lives.
      return env->NewLocalRef(java->Ref());
    }
  }
}

std::string JniRuntime::ToUtf8(JNIEnv* env, jstring text) const {
  // Goes through UTF-16 because JNI's own UTF functions use a modified form, in which U+1F600
  // takes six bytes instead of the four of standard UTF-8.
  std::u16string units(static_cast<std::size_t>(env->GetStringLength(text)), u'\0');
  env->GetStringRegion(text, 0, static_cast<jsize>(units.size()), reinterpret_cast<jchar*>(units.data()));
  return Utf16ToUtf8(units.data(), units.size());
}

jstring JniRuntime::ToJavaString(JNIEnv* env, std::string_view utf8) const {
  std::u16string units = Utf8ToUtf16(utf8);
  // The length counts UTF-16 units, not bytes or characters. As it is passed explicitly, a zero
  // unit inside the text does not end the string.
  jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (text == nullptr) ThrowIfLookupFailed(env, "the JVM could not make a string");
  return text;
}

// Returns nullopt when nothing is pending. Otherwise the Java exception is cleared and its details
// are copied out, so the caller can go on using JNI or throw in C++.
std::optional<JniRuntime::Thrown> JniRuntime::TakeThrown(JNIEnv* env) const {
  if (!env->ExceptionCheck()) return std::nullopt;
  jthrowable throwable = env->ExceptionOccurred();
  // Must come before the calls below, since JNI allows very few functions while an exception is
  // pending.
  env->ExceptionClear();
  LocalFrame frame(env, 8);
  Thrown thrown;
  jclass type = env->GetObjectClass(throwable);
  auto name = static_cast<jstring>(env->CallObjectMethod(type, getName_));
  thrown.className = env->ExceptionCheck() || name == nullptr ? "java.lang.Throwable" : ToUtf8(env, name);
  env->ExceptionClear();
  // getMessage can be overridden and may itself throw. That second exception is dropped and the
  // class name stands in, as it does for a null message.
  auto message = static_cast<jstring>(env->CallObjectMethod(throwable, getMessage_));
  if (env->ExceptionCheck() || message == nullptr) {
    env->ExceptionClear();
    thrown.message = thrown.className;
  } else {
    thrown.message = ToUtf8(env, message);
  }
  thrown.missingClass = env->IsInstanceOf(throwable, classNotFound_) || env->IsInstanceOf(throwable, noClassDef_);
  // Obtained before the frame was pushed, so popping the frame would not free it.
  env->DeleteLocalRef(throwable);
  return thrown;
}

// For calls that run the program's own Java code: the throw is passed on as a JavaException.
void JniRuntime::ThrowIfJavaThrew(JNIEnv* env) const {
  if (std::optional<Thrown> thrown = TakeThrown(env)) throw JavaException(thrown->className, thrown->message);
}

// For the runtime's own lookups and conversions: the same throw becomes an InteropError, with text
// such as "no class name (java.lang.Error: message)". Without a pending exception it does nothing.
void JniRuntime::ThrowIfLookupFailed(JNIEnv* env, const std::string& what) const {
  if (std::optional<Thrown> thrown = TakeThrown(env)) {
    throw InteropError(what + " (" + thrown->className + ": " + thrown->message + ")");
  }
}

jobject JniRuntime::NewProxyObject(JNIEnv* env, jclass interfaceType, std::shared_ptr<InvocationHandler> handler) {
  // The Java handler owns this copy from here on and gives it back through release.
  auto* owned = new HandlerBox{std::move(handler)};
  boxesMade.fetch_add(1, std::memory_order_release);
  // The box's address travels as a Java long and BoxOf turns it back. The increment above comes
  // first, so that a use of the handle on another thread can be ordered after the box was filled.
  jobject proxy = env->CallStaticObjectMethod(handlerClass_, newProxy_, interfaceType,
                                              static_cast<jlong>(reinterpret_cast<std::uintptr_t>(owned)));
  ThrowIfJavaThrew(env);
  return proxy;
}

jobject JniRuntime::StaticFieldValue(JNIEnv* env, jclass type, std::string_view field) {
  jstring name = ToJavaString(env, field);
  // getField finds public fields only, including inherited ones.
  jobject reflected = env->CallObjectMethod(type, getField_, name);
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    throw InteropError("no public field " + std::string(field));
  }
  jint modifiers = env->CallIntMethod(reflected, fieldModifiers_);
  ThrowIfLookupFailed(env, "cannot read the modifiers of field " + std::string(field));
  // Checked before the read, because Field.get with a null object throws a NullPointerException
  // for an instance field.
  if ((modifiers & kModifierStatic) == 0) throw InteropError("field " + std::string(field) + " is not static");
  // The null stands for the missing target object. A primitive comes back boxed, so an int field
  // gives an Integer.
  jobject value = env->CallObjectMethod(reflected, fieldGet_, nullptr);
  ThrowIfJavaThrew(env);
  return value;
}

namespace {

// The handle must come from NewProxyObject and its box must not have been released yet.
HandlerBox& BoxOf(jlong handle) { return *reinterpret_cast<HandlerBox*>(static_cast<std::uintptr_t>(handle)); }

// Runs the box's handler on this thread, ordered after the box's creation and before its release.
Value InvokeHandler(HandlerBox& box, std::string_view method, const Arguments& arguments) {
  (void)boxesMade.load(std::memory_order_acquire);
  // Counted in a destructor, so a call whose handler throws is recorded as well.
  struct Done {
    HandlerBox& box;
    ~Done() { box.calls.fetch_add(1, std::memory_order_release); }
  } done{box};
  return box.handler->Invoke(method, arguments);
}

// This only leaves the exception pending; Java sees it once the native method returns. If the
// class cannot be found, the exception from FindClass stays pending and reaches the caller
// instead.
void ThrowIntoJava(JNIEnv* env, const char* message) {
  jclass type = env->FindClass("java/lang/RuntimeException");
  if (type != nullptr) env->ThrowNew(type, message);
}

// A proxy method called from Java: runs the C++ handler on the calling Java thread. Nothing
// C++ may unwind through the JVM's frames, so every failure becomes a Java throw here.
jobject JNICALL InvokeNative(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray arguments) {
  try {
    JniRuntime& runtime = *started;
    Arguments values;
    // A null array means a call without arguments, and the handler gets an empty list.
    if (arguments != nullptr) {
      for (jsize i = 0, n = env->GetArrayLength(arguments); i < n; ++i) {
        jobject element = env->GetObjectArrayElement(arguments, i);
        values.push_back(runtime.ToValue(env, element));
        // ToValue has already copied the value or taken a global reference, and freeing the
        // element here keeps long lists from piling up local references.
        env->DeleteLocalRef(element);
      }
    }
    std::string name = runtime.ToUtf8(env, method);
    Value result = InvokeHandler(BoxOf(handle), name, values);
    // The result is a local reference or null, which is what a native method must return to Java.
    return runtime.ToJava(env, result);
  } catch (const std::exception& error) {
    // A JavaException caught here arrives as a RuntimeException with the same message, not as its
    // original class.
    ThrowIntoJava(env, error.what());
  } catch (...) {
    ThrowIntoJava(env, "a C++ proxy handler threw a non-standard exception");
  }
  // Reached only with an exception pending, so Java ignores this value.
  return nullptr;
}

// Must run once for a box and after its last call, since the handle is invalid afterwards. The
// first load orders this thread after the box's creation, the second after the calls it sees
// counted.
void JNICALL ReleaseNative(JNIEnv*, jclass, jlong handle) {
  (void)boxesMade.load(std::memory_order_acquire);
  HandlerBox* box = &BoxOf(handle);
  (void)box->calls.load(std::memory_order_acquire);
  // Drops the box's share of the handler. If it was the last one, the handler's destructor runs on
  // this thread, whichever thread Java released the proxy from.
  delete box;
}

}  // namespace

}  // namespace engine::interop
