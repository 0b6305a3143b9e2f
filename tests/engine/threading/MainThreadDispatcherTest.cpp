/*
 * Checks a queue that takes work from any thread and runs it on the thread that calls Drain. The
 * tests cover the order of work, including work queued by running work, the reporting of
 * exceptions, and several producers filling the queue while it is drained. Drain returns how many
 * items it ran, so the counts show what was queued as well as what ran.
 */
#include "engine/threading/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

TEST(MainThreadDispatcherTest, RunsInOrderIncludingWorkAddedWhileDraining) {
  engine::MainThreadDispatcher dispatcher;
  std::vector<std::string> ran;
  dispatcher.Enqueue([&] {
    ran.push_back("first");
    // Would deadlock if the lock were held while work runs.
    EXPECT_EQ(dispatcher.Pending(), 1u);
    // Work added during a drain goes behind "second", which was already waiting, and still runs in
    // the same Drain call.
    dispatcher.Enqueue([&] {
      ran.push_back("added while draining");
      dispatcher.Enqueue([&] { ran.push_back("added by added"); });
    });
  });
  dispatcher.Enqueue([&] { ran.push_back("second"); });
  // An empty function is dropped: it is missing from the Pending count of 1 seen by the first item
  // and from the 4 items drained.
  dispatcher.Enqueue(nullptr);

  EXPECT_EQ(dispatcher.Drain(), 4u);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "added while draining", "added by added"}));
  EXPECT_EQ(dispatcher.Pending(), 0u);
  EXPECT_EQ(dispatcher.Drain(), 0u);
}

TEST(MainThreadDispatcherTest, AFailingItemIsReportedAndTheRestStillRun) {
  engine::log::Capture capture;
  engine::MainThreadDispatcher logging;
  int ran = 0;
  logging.Enqueue([] { throw std::runtime_error("REWARD_AMOUNT"); });
  // Something that is not a std::exception has no message, so it is logged as an unknown
  // exception.
  logging.Enqueue([] { throw 7; });
  logging.Enqueue([&] { ++ran; });
  // Items that threw are counted as well.
  EXPECT_EQ(logging.Drain(), 3u);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(capture.Contains("main-thread work failed: REWARD_AMOUNT"));
  EXPECT_TRUE(capture.Contains("main-thread work failed: unknown exception"));

  std::vector<std::string> reported;
  // The reporter itself throws, and that must neither leave Drain nor stop the item after it.
  engine::MainThreadDispatcher custom([&](std::string_view message) {
    reported.emplace_back(message);
    throw std::logic_error("reporter failed too");
  });
  custom.Enqueue([] { throw std::runtime_error("boom"); });
  custom.Enqueue([&] { ++ran; });
  EXPECT_EQ(custom.Drain(), 2u);
  EXPECT_EQ(reported, std::vector<std::string>{"boom"});
  EXPECT_EQ(ran, 2);
}

TEST(MainThreadDispatcherTest, WorkFromManyThreadsRunsOnceOnTheDrainingThreadInEachProducersOrder) {
  constexpr int kProducers = 4;
  constexpr int kItemsEach = 2000;
  engine::MainThreadDispatcher dispatcher;
  const auto mainThread = std::this_thread::get_id();
  // Starting at -1 lets each producer's item 0 pass the check lastSeen[p] == i - 1.
  std::vector<int> lastSeen(kProducers, -1);
  // The counters and flags need no lock because only queued work touches them, and it runs on the
  // draining thread.
  int total = 0;
  bool inOrder = true;
  bool onMainThread = true;
  std::atomic<int> producersDone{0};

  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kItemsEach; ++i) {
        // p and i are copied because the work may run after the producer's loop has moved on or
        // ended; the rest outlives the work and is captured by reference.
        dispatcher.Enqueue([&, p, i] {
          inOrder = inOrder && lastSeen[p] == i - 1;
          onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
          lastSeen[p] = i;
          ++total;
        });
      }
      producersDone.fetch_add(1);
    });
  }
  // Draining while the producers still add makes both sides use the queue at once.
  while (producersDone.load() < kProducers) {
    (void)dispatcher.Drain();
    std::this_thread::yield();
  }
  // Items may have been queued after the loop's last Drain, so a final one runs once no producer
  // is left.
  for (auto& producer : producers) producer.join();
  (void)dispatcher.Drain();

  EXPECT_EQ(total, kProducers * kItemsEach);
  EXPECT_TRUE(inOrder);
  EXPECT_TRUE(onMainThread);
}
