/*
 * Holds both JavaInterop backends to one contract: each test runs once against the in-process C++
 * mirror of the Java host and once against a real JVM. The fixture takes a backend, makes a new
 * host object through it and then speaks to that host by class and method name, with Value lists
 * as arguments. Calls in the other direction go from the host through a proxy to EchoListener. The
 * JVM is shared by the whole process while the in-process backend is made anew for each test, so
 * tests keep their state in host objects and not in the backend.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/engine/interop/InteropBackends.h"

namespace tests::interop {
namespace {

using engine::interop::Arguments;
using engine::interop::InteropError;
using engine::interop::InvocationHandler;
using engine::interop::JavaException;
using engine::interop::JavaInterop;
using engine::interop::ObjectRef;
using engine::interop::Value;

// Answers "reply " + text, accepts "yes", and fails on "boom".
class EchoListener final : public InvocationHandler {
 public:
  // The text is looked at before the method name, so "boom" fails whichever method is called. A
  // missing argument throws from at() and one that is not a string throws from std::get. There are
  // no members, so calls from several threads at once need no lock.
  Value Invoke(std::string_view method, const Arguments& arguments) override {
    const auto& text = std::get<std::string>(arguments.at(0));
    if (text == "boom") throw std::runtime_error("listener failed on boom");
    if (method == "onMessage") return "reply " + text;
    if (method == "accept") return text == "yes";
    throw std::logic_error("unexpected listener method " + std::string(method));
  }
};

// The tests are templates derived from this one, so its members depend on the type parameter and
// have to be reached through this->.
template <typename Backend>
class InteropContractTest : public ::testing::Test {
 protected:
  InteropContractTest() : interop(Backend::Make()), host(interop->NewObject(kHostClass, {})) {}

  ObjectRef NewListener() { return interop->NewProxy(kListenerInterface, std::make_shared<EchoListener>()); }

  // Declared before host because members are initialised in this order and host is made through
  // interop. On teardown host is therefore released first.
  std::shared_ptr<JavaInterop> interop;
  ObjectRef host;
};

using Backends = ::testing::Types<InProcessBackend, JniBackend>;
class BackendNames {
 public:
  // The index that gtest passes is ignored. Any type other than JniBackend is named InProcess, so
  // a third backend needs a branch of its own here.
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, JniBackend> ? "Jni" : "InProcess";
  }
};
TYPED_TEST_SUITE(InteropContractTest, Backends, BackendNames);

TYPED_TEST(InteropContractTest, CallsReturnEachResultType) {
  // Two records, so that an answer of "second" tells the latest entry from the first.
  this->interop->CallVoid(this->host, "record", {std::string("first")});
  this->interop->CallVoid(this->host, "record", {std::string("second")});
  EXPECT_TRUE(this->interop->CallBool(this->host, "hasRecorded", {}));
  EXPECT_EQ(this->interop->CallString(this->host, "lastRecorded", {}), "second");
  // Text outside ASCII and outside the BMP survives both directions.
  EXPECT_EQ(this->interop->CallString(this->host, "greet", {std::string("Zoë \xF0\x9F\x8E\x88")}),
            "hello Zoë \xF0\x9F\x8E\x88");
}

// The fixture's host was made with an empty argument list and answers "anonymous", so both forms
// of construction are covered.
TYPED_TEST(InteropContractTest, ConstructorsTakeArguments) {
  ObjectRef named = this->interop->NewObject(kHostClass, {std::string("named")});
  EXPECT_EQ(this->interop->CallString(named, "getName", {}), "named");
  EXPECT_EQ(this->interop->CallString(this->host, "getName", {}), "anonymous");
}

// A null String must stay apart from an empty one, hence the optional result. The new host has
// recorded nothing yet, which makes lastRecorded null as well.
TYPED_TEST(InteropContractTest, NullStringIsNullopt) {
  EXPECT_EQ(this->interop->CallString(this->host, "nothing", {}), std::nullopt);
  EXPECT_EQ(this->interop->CallString(this->host, "lastRecorded", {}), std::nullopt);
  EXPECT_FALSE(this->interop->CallBool(this->host, "hasRecorded", {}));
}

TYPED_TEST(InteropContractTest, BooleanAndNullArgumentsArrive) {
  struct Case {
    const char* method;
    // std::monostate stands for Java's null. The last row passes false to isNull to show that a
    // false Boolean is not taken for null.
    Value argument;
    bool expected;
  };
  const Case cases[] = {
      {"negate", true, false},
      {"negate", false, true},
      {"isNull", std::monostate{}, true},
      {"isNull", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(this->interop->CallBool(this->host, c.method, {c.argument}), c.expected) << c.method;
  }
}

TYPED_TEST(InteropContractTest, ObjectArgumentsPassTheSameObject) {
  // The fixture's host is itself called "anonymous", so this separate object matches it by name
  // and the one called "other" does not.
  ObjectRef twin = this->interop->NewObject(kHostClass, {std::string("anonymous")});
  ObjectRef other = this->interop->NewObject(kHostClass, {std::string("other")});
  EXPECT_TRUE(this->interop->CallBool(this->host, "sameName", {twin}));
  EXPECT_FALSE(this->interop->CallBool(this->host, "sameName", {other}));
}

TYPED_TEST(InteropContractTest, StaticFieldsAreRead) {
  // Wrapping the expected side in Value compares the type held as well as the content, and lets a
  // null field be told from an empty string.
  EXPECT_EQ(this->interop->GetStaticField(kHostClass, "VERSION"), Value(std::string("host-1")));
  EXPECT_EQ(this->interop->GetStaticField(kHostClass, "ENABLED"), Value(true));
  EXPECT_EQ(this->interop->GetStaticField(kHostClass, "NOTHING"), Value(std::monostate{}));
}

TYPED_TEST(InteropContractTest, JavaThrowBecomesJavaException) {
  try {
    this->interop->CallVoid(this->host, "fail", {std::string("host is closed")});
    // Reached only if nothing was thrown. An exception of an unrelated type passes the handler
    // below and is reported by gtest as a failure.
    FAIL() << "fail returned";
  } catch (const JavaException& error) {
    EXPECT_STREQ(error.what(), "host is closed");
    EXPECT_EQ(error.JavaClass(), "java.lang.IllegalStateException");
  }
}

TYPED_TEST(InteropContractTest, NothingToCallIsInteropError) {
  // Local references let the lambdas name both without this->. Each lambda delays its call until
  // the loop runs it inside EXPECT_THROW.
  JavaInterop& interop = *this->interop;
  const ObjectRef& host = this->host;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"missing class", [&] { (void)interop.NewObject("org.vantaro.testhost.Missing", {}); }},
      {"missing method", [&] { interop.CallVoid(host, "noSuchMethod", {}); }},
      {"wrong argument count", [&] { (void)interop.CallString(host, "greet", {}); }},
      {"null target", [&] { interop.CallVoid(nullptr, "record", {std::string("x")}); }},
      {"String result asked as boolean", [&] { (void)interop.CallBool(host, "greet", {std::string("x")}); }},
      {"boolean result asked as String", [&] { (void)interop.CallString(host, "hasRecorded", {}); }},
      {"missing static field", [&] { (void)interop.GetStaticField(kHostClass, "MISSING"); }},
      {"instance field read as static", [&] { (void)interop.GetStaticField(kHostClass, "label"); }},
      {"missing static field's class", [&] { (void)interop.GetStaticField("org.vantaro.testhost.Missing", "X"); }},
      {"proxy without handler", [&] { (void)interop.NewProxy(kListenerInterface, nullptr); }},
  };
  for (const auto& [what, call] : cases) {
    // EXPECT_THROW is not fatal, so one case that fails does not hide the ones after it.
    EXPECT_THROW(call(), InteropError) << what;
  }
}

TYPED_TEST(InteropContractTest, ProxyAnswersCallsFromAnotherThread) {
  ObjectRef listener = this->NewListener();
  // Together the three calls take both answering branches of the handler, and "yes" and "no" rule
  // out a boolean that is always the same.
  EXPECT_EQ(this->interop->CallString(this->host, "askFromThread", {listener, std::string("hi")}), "reply hi");
  EXPECT_TRUE(this->interop->CallBool(this->host, "acceptFromThread", {listener, std::string("yes")}));
  EXPECT_FALSE(this->interop->CallBool(this->host, "acceptFromThread", {listener, std::string("no")}));
}

TYPED_TEST(InteropContractTest, ProxyAnswersManyConcurrentCallsEachCorrectly) {
  // Only kCalls is sent to the host, so this number has to agree with the count of threads the
  // host starts.
  constexpr int kThreads = 8;
  constexpr int kCalls = 200;
  ObjectRef listener = this->NewListener();
  std::optional<std::string> answers =
      this->interop->CallString(this->host, "askConcurrently", {listener, std::to_string(kCalls)});
  ASSERT_TRUE(answers.has_value());
  std::istringstream lines(*answers);
  std::string line;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kCalls; ++i) {
      ASSERT_TRUE(std::getline(lines, line)) << "answers end at " << t << ":" << i;
      ASSERT_EQ(line, "reply " + std::to_string(t) + ":" + std::to_string(i));
    }
  }
  // A line left over would mean more answers than calls.
  EXPECT_FALSE(std::getline(lines, line));
}

TYPED_TEST(InteropContractTest, HandlerThrowReachesTheJavaCallerWithItsMessage) {
  ObjectRef listener = this->NewListener();
  EXPECT_EQ(this->interop->CallString(this->host, "askCatching", {listener, std::string("boom")}),
            "caught listener failed on boom");
  // A second call on the same proxy shows that it still answers after its handler has thrown.
  EXPECT_EQ(this->interop->CallString(this->host, "askCatching", {listener, std::string("calm")}),
            "answered reply calm");
}

TYPED_TEST(InteropContractTest, LastHandleReleasesTheObject) {
  ObjectRef watched = this->interop->NewObject(kHostClass, {});
  this->interop->CallVoid(this->host, "watch", {watched});
  // The copy of the handle in the argument list went away with the previous statement, so this
  // drops the last one on this side. The next call expects the answer at once, with no retry.
  watched.reset();
  EXPECT_TRUE(this->interop->CallBool(this->host, "watchedCollected", {}));
}

TYPED_TEST(InteropContractTest, DroppedProxyReleasesItsHandler) {
  auto handler = std::make_shared<EchoListener>();
  std::weak_ptr<EchoListener> alive = handler;
  // The handler is moved into the proxy, leaving the test just a weak pointer. If that pointer is
  // still alive after the call, it is the proxy's side that keeps the handler.
  ObjectRef proxy = this->interop->NewProxy(kListenerInterface, std::move(handler));
  EXPECT_EQ(this->interop->CallString(this->host, "askFromThread", {proxy, std::string("x")}), "reply x");
  EXPECT_FALSE(alive.expired());
  proxy.reset();
  // A JVM hands the handler back once a collection has found the proxy unreachable.
  for (int attempt = 0; attempt < 500 && !alive.expired(); ++attempt) {
    this->interop->CallVoid(this->host, "collectGarbage", {});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(alive.expired());
}

}  // namespace
}  // namespace tests::interop
