/*
 * Checks what is asked of the JVM backend alone: threads attached and detached, argument types
 * refused up front, and one JVM behind repeated starts. The fixture shares the process's JVM but
 * makes a new host for each test, so nothing recorded in one test is seen by the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "tests/engine/interop/InteropBackends.h"

namespace tests::interop {
namespace {

using engine::interop::InteropError;
using engine::interop::ObjectRef;

class SilentListener final : public engine::interop::InvocationHandler {
 public:
  engine::interop::Value Invoke(std::string_view, const engine::interop::Arguments&) override { return {}; }
};

class JniInteropTest : public ::testing::Test {
 protected:
  std::shared_ptr<engine::interop::JniInterop> jvm = TestJvm();
  ObjectRef host = jvm->NewObject(kHostClass, {});
};

TEST_F(JniInteropTest, ThreadIsAttachedWhileItRunsAndDetachedWhenItEnds) {
  std::string name;
  bool aliveInside = false;
  std::thread caller([&] {
    name = jvm->CallString(host, "currentThreadName", {}).value_or("");
    aliveInside = jvm->CallBool(host, "isThreadAlive", {name});
  });
  // The thread must have ended before the second query, which then comes from the test's own
  // thread. The name is checked for being empty because value_or("") would otherwise hide a null
  // answer.
  caller.join();
  ASSERT_FALSE(name.empty());
  EXPECT_TRUE(aliveInside);
  EXPECT_FALSE(jvm->CallBool(host, "isThreadAlive", {name}));
}

TEST_F(JniInteropTest, BooleanPassesToAPrimitiveParameter) {
  EXPECT_EQ(jvm->CallString(host, "flag", {true}), "on");
  EXPECT_EQ(jvm->CallString(host, "flag", {false}), "off");
}

TEST_F(JniInteropTest, ArgumentsOfTheWrongTypeAreRefusedBeforeJavaRuns) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"String for Boolean", [&] { (void)jvm->CallBool(host, "negate", {std::string("true")}); }},
      {"Boolean for String", [&] { jvm->CallVoid(host, "record", {true}); }},
      {"null for boolean", [&] { (void)jvm->CallString(host, "flag", {std::monostate{}}); }},
      {"String for InteropHost", [&] { (void)jvm->CallBool(host, "sameName", {std::string("x")}); }},
      {"malformed UTF-8", [&] { jvm->CallVoid(host, "record", {std::string("\xC3(")}); }},
  };
  for (const auto& [what, call] : cases) {
    EXPECT_THROW(call(), InteropError) << what;
  }
  // Two of the cases above call record, so an empty record shows that neither reached the Java
  // method.
  EXPECT_FALSE(jvm->CallBool(host, "hasRecorded", {}));
}

TEST_F(JniInteropTest, InterfacesAndClassesAreNotConfused) {
  EXPECT_THROW((void)jvm->NewObject(kListenerInterface, {}), InteropError);
  EXPECT_THROW((void)jvm->NewProxy(kHostClass, std::make_shared<SilentListener>()), InteropError);
}

TEST_F(JniInteropTest, LaterStartsShareTheRunningJvm) {
  auto again = engine::interop::JniInterop::Start({});
  // Written through one handle and read through the other on the same host object, which works
  // only if both lead to the same JVM.
  jvm->CallVoid(host, "record", {std::string("shared")});
  EXPECT_EQ(again->CallString(host, "lastRecorded", {}), "shared");
}

}  // namespace
}  // namespace tests::interop
