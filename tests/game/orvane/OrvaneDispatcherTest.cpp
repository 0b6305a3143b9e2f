/*
 * Checks how work from other threads reaches the engine main thread, either queued for the next
 * frame or as a blocking dispatch whose caller waits for the outcome. The thread that initializes
 * the dispatcher first counts as the main one, so the tests do that before anything else. Queued
 * work runs only when the engine steps a frame. A plain thread joined at once therefore shows a
 * stalled main loop, while HostThread keeps frames running as its work waits. Host events enter
 * through the listener that the host class attached and end up in the fixture's delivered list.
 */
#include "game/orvane/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/orvane/DispatcherDriver.h"
#include "game/orvane/InvalidOperationError.h"
#include "tests/game/orvane/HostThread.h"
#include "tests/game/orvane/OrvaneFixture.h"

namespace {

using OrvaneSDK::MainThreadDispatcher;
using orvane_test::HostThread;

class OrvaneDispatcherTest : public orvane_test::OrvaneFixture {
 protected:
  // Calls the listener on the current thread, as the Java side would. The listener must have been
  // fetched by InitializeWithListener before.
  void PostEvent(const std::string& event, const std::string& payload) {
    (void)listener->Invoke("onHostEvent", {event, payload});
  }

  // The listener is looked up among the recorded Java calls, so the host has to be initialized
  // before it can be found.
  void InitializeWithListener() {
    InitializeHost();
    listener = EventListener();
    ASSERT_NE(listener, nullptr);
  }

  std::shared_ptr<engine::interop::InvocationHandler> listener;
};

TEST_F(OrvaneDispatcherTest, HostEventsPostedBetweenFramesArriveNextFrameInArrivalOrder) {
  InitializeWithListener();
  PostEvent("BootstrapProgress", R"({"stage":"config_validating"})");
  // Joining at once fixes the arrival order, so the events of this thread come after the first
  // one, which was posted from the main thread.
  std::thread([&] {
    PostEvent("LoginStateChanged", "{}");
    PostEvent("BootstrapReady", "{}");
  }).join();
  // Even the event posted on the main thread waits for a frame; the listener does not deliver
  // inline.
  EXPECT_TRUE(delivered.empty());

  engine.StepFrame();
  ASSERT_EQ(delivered.size(), 3u);
  EXPECT_EQ(delivered[0], (Delivered{"BootstrapProgress", R"({"stage":"config_validating"})"}));
  EXPECT_EQ(delivered[1].event, "LoginStateChanged");
  EXPECT_EQ(delivered[2].event, "BootstrapReady");

  PostEvent("CloudSyncStateChanged", R"({"state":"IDLE"})");
  engine.StepFrame();
  // Three events from the first frame and one new one make four, so a drained event is not
  // delivered again.
  ASSERT_EQ(delivered.size(), 4u);
  EXPECT_EQ(delivered[3].event, "CloudSyncStateChanged");
}

TEST_F(OrvaneDispatcherTest, TheQueueDrainsCompletelyAndAFailingActionDoesNotStopIt) {
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  std::vector<std::string> ran;
  // The nested action goes to the back of the queue and still runs in the same frame. The single
  // step below runs "first", then the throwing action, then "after the failure", and last the
  // action added while draining.
  MainThreadDispatcher::Enqueue([&] {
    ran.push_back("first");
    MainThreadDispatcher::Enqueue([&] { ran.push_back("added while draining"); });
  });
  MainThreadDispatcher::Enqueue([] { throw std::runtime_error("GIFT_CODE"); });
  // A null action is accepted and must not stop the actions queued behind it.
  MainThreadDispatcher::Enqueue(nullptr);
  MainThreadDispatcher::Enqueue([&] { ran.push_back("after the failure"); });

  engine::log::Capture capture;
  engine.StepFrame();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "after the failure", "added while draining"}));
  EXPECT_TRUE(capture.Contains("[OrvaneSDK] dispatch error: GIFT_CODE"));
}

TEST_F(OrvaneDispatcherTest, WorkIsDroppedWhileNoDriverExistsAndANewDriverIsMadeOnInitialize) {
  InitializeWithListener();
  engine::GameObject* holder = engine::GameObject::Find("OrvaneSdkDispatcher");
  ASSERT_NE(holder, nullptr);
  // The holder has to survive scene loads, or the queue would lose its driver with the first scene
  // change.
  EXPECT_TRUE(holder->dontDestroyOnLoad());
  // A frame is stepped after this call before the test relies on the driver being gone.
  engine::Destroy(holder);
  engine.StepFrame();

  // This message is looked for on stderr and not through engine::log::Capture.
  testing::internal::CaptureStderr();
  std::thread([&] { PostEvent("BootstrapReady", "{}"); }).join();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("[OrvaneSDK] dispatcher is not initialized; initialize OrvaneSdkHost on engine main thread "
                        "before callbacks."),
            std::string::npos);

  // Initializing again on the same thread succeeds and replaces the lost driver.
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  ASSERT_NE(engine::GameObject::Find("OrvaneSdkDispatcher"), nullptr);
  // The event posted while no driver existed was dropped and not held back, so two frames with the
  // new driver deliver nothing.
  engine.StepFrames(2);
  EXPECT_TRUE(delivered.empty());
  // The listener attached earlier works with the new driver; the host is not initialized a second
  // time.
  PostEvent("BootstrapReady", "{}");
  engine.StepFrame();
  EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(OrvaneDispatcherTest, ADriverAlreadyInTheSceneIsUsedAndNoOtherIsMade) {
  // The driver sits on an object with another name, so it has to be found by its component and not
  // by the holder's name.
  engine::GameObject* scene = engine::GameObject::Create("Start");
  scene->AddComponent<OrvaneSDK::DispatcherDriver>();
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  EXPECT_EQ(engine::GameObject::Find("OrvaneSdkDispatcher"), nullptr);
  int ran = 0;
  MainThreadDispatcher::Enqueue([&] { ++ran; });
  engine.StepFrame();
  EXPECT_EQ(ran, 1);
}

TEST_F(OrvaneDispatcherTest, TheMainThreadIsTheFirstToInitializeAndOthersAreRefused) {
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  engine::log::Capture capture;
  // Starts as true so that the false checked below can only come from the refused call.
  bool accepted = true;
  std::thread([&] {
    accepted = MainThreadDispatcher::InitializeOnMainThread();
    // Called off the main thread this must not throw, since an exception leaving a thread's
    // function ends the process.
    MainThreadDispatcher::EnsureExists();
  }).join();
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(capture.Contains("[OrvaneSDK] dispatcher initialization requires engine main thread."));
  // The refused attempt does not take the main-thread role away from this thread.
  EXPECT_TRUE(MainThreadDispatcher::IsMainThread());
}

TEST_F(OrvaneDispatcherTest, ABlockingDispatchRunsOnTheMainThreadAndWrapsAFailure) {
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  const std::thread::id mainId = std::this_thread::get_id();
  std::thread::id ranOn;
  bool answered = false;
  // The host thread blocks inside the call until a frame runs its action, so frames must be
  // stepped while it waits. The limit of 60 seconds is far longer than that should take.
  HostThread host([&] {
    answered = MainThreadDispatcher::TryEnqueueBlocking([&] { ranOn = std::this_thread::get_id(); }, 60'000);
  });
  // Success also means that the thread was joined, so the plain variables it wrote can be read
  // without a lock.
  ASSERT_TRUE(host.StepFramesUntilFinished(engine));
  EXPECT_TRUE(answered);
  EXPECT_EQ(ranOn, mainId);

  std::string message;
  std::string inner;
  HostThread failing([&] {
    try {
      MainThreadDispatcher::EnqueueBlocking([] { throw std::runtime_error("SNAPSHOT_OWNER"); });
    } catch (const OrvaneSDK::InvalidOperationError& error) {
      message = error.what();
      try {
        // The wrapper has a fixed message; the original exception keeps its type and text and is
        // reached by rethrowing the inner one.
        std::rethrow_exception(error.Inner());
      } catch (const std::runtime_error& cause) {
        inner = cause.what();
      }
    }
  });
  ASSERT_TRUE(failing.StepFramesUntilFinished(engine));
  EXPECT_EQ(message, "Engine main-thread dispatch failed.");
  EXPECT_EQ(inner, "SNAPSHOT_OWNER");
}

TEST_F(OrvaneDispatcherTest, OnTheMainThreadABlockingDispatchRunsInlineAndItsErrorIsUnwrapped) {
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  int ran = 0;
  // With a limit of zero and no frame stepped, a queued action could not have run, so the count of
  // 1 shows that it ran inline.
  EXPECT_TRUE(MainThreadDispatcher::TryEnqueueBlocking([&] { ++ran; }, 0));
  EXPECT_EQ(ran, 1);
  // Inline there is no thread to cross, so the caller gets the original exception type and not
  // InvalidOperationError.
  EXPECT_THROW((void)MainThreadDispatcher::TryEnqueueBlocking([] { throw std::out_of_range("inline"); }, 0),
               std::out_of_range);
  // A null action counts as done.
  EXPECT_TRUE(MainThreadDispatcher::TryEnqueueBlocking(nullptr, 0));
}

TEST_F(OrvaneDispatcherTest, ATimedOutDispatchIsSkippedWhenTheMainThreadComesBack) {
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  engine::log::Capture capture;
  std::atomic<int> ran{0};
  // Starts as true so that the false below must come from the timeout.
  bool answered = true;
  // No frame runs while the host thread waits, as when the game is in the background.
  std::thread([&] { answered = MainThreadDispatcher::TryEnqueueBlocking([&] { ++ran; }, 5); }).join();
  EXPECT_FALSE(answered);
  EXPECT_TRUE(capture.Contains("[OrvaneSDK] main-thread dispatch timed out after 5ms (the engine main loop is "
                               "probably paused); the queued work is discarded on resume"));
  // By now the caller has returned, and its action may hold references to locals that are gone.
  // The action must therefore be skipped when frames run again, and the count stays 0.
  engine.StepFrames(2);
  EXPECT_EQ(ran.load(), 0);
}

TEST_F(OrvaneDispatcherTest, ABlockingDispatchWithoutADriverIsRefused) {
  ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
  engine::Destroy(engine::GameObject::Find("OrvaneSdkDispatcher"));
  engine.StepFrame();
  std::string message;
  // A lost driver is reported by an exception at once, unlike a timeout, which returns false. It
  // is caught inside the thread because it must not leave the thread's function.
  std::thread([&] {
    try {
      (void)MainThreadDispatcher::TryEnqueueBlocking([] {}, 10);
    } catch (const OrvaneSDK::InvalidOperationError& error) {
      message = error.what();
    }
  }).join();
  EXPECT_EQ(message, "OrvaneSDK dispatcher is not initialized on engine main thread.");
}

}  // namespace
