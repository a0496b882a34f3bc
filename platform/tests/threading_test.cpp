// Events, threads and critical sections under real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/critical_section.h"
#include "platform/event.h"
#include "platform/thread.h"

namespace {

using platform::Event;
using platform::WaitResult;

// Generous bound for "this should happen": only a hang makes it run out.
constexpr uint32_t kLongWaitMs = 10000;

// Polls with a pause of 1 ms, up to 10000 times, until exactly this many threads are waiting.
// Callers use it before Set, so that the threads are known to be blocked when the event fires.
bool WaitForWaiters(const Event& event, uint32_t count)
{
    for (int tries = 0; tries < 10000; ++tries) {
        if (event.WaitingCount() == count)
            return true;
        platform::Sleep(1);
    }
    return false;
}

TEST(Event, SetFollowedAtOnceByResetReleasesEveryWaiter)
{
    constexpr int kWaiters = 6;
    // A lost wake-up depends on timing, so the race is run 20 times with a new event each time.
    for (int round = 0; round < 20; ++round) {
        Event event(false);
        std::vector<platform::Thread> threads(kWaiters);
        std::atomic<int> signalled{0};
        for (auto& thread : threads) {
            ASSERT_TRUE(thread.Start([&] {
                if (event.Wait(platform::kWaitInfinite) == WaitResult::Signalled)
                    ++signalled;
            }));
        }
        // Without this, a thread arriving after Reset would find the event unset and wait without
        // limit.
        ASSERT_TRUE(WaitForWaiters(event, kWaiters));
        event.Set();
        // Follows at once, so a waiter may wake when the event is already unset; it must still
        // report Signalled because it was waiting at Set.
        event.Reset();
        // The bounded wait comes before Join, so a waiter that was missed shows up as a failed
        // assertion.
        for (auto& thread : threads)
            ASSERT_TRUE(thread.WaitForExit(kLongWaitMs));
        for (auto& thread : threads)
            thread.Join();
        EXPECT_EQ(signalled.load(), kWaiters);
        EXPECT_FALSE(event.IsSet());
    }
}

TEST(Event, WaitTimesOutUnlessSet)
{
    Event event(false);
    // A timeout of 0 tests the state without blocking.
    EXPECT_EQ(event.Wait(0), WaitResult::TimedOut);
    EXPECT_EQ(event.Wait(30), WaitResult::TimedOut);

    event.Set();  // manual reset: stays set for every later wait
    EXPECT_EQ(event.Wait(0), WaitResult::Signalled);
    EXPECT_EQ(event.Wait(30), WaitResult::Signalled);
    event.Reset();
    EXPECT_EQ(event.Wait(10), WaitResult::TimedOut);

    Event initiallySet(true);
    EXPECT_EQ(initiallySet.Wait(0), WaitResult::Signalled);
}

TEST(Event, TimedWaitIsReleasedBySetFromAnotherThread)
{
    Event event(false);
    platform::Thread thread;
    // Starts as the opposite of the expected result, so the check passes only if the body stored
    // Signalled. Reading it after Join needs no atomic.
    WaitResult result = WaitResult::TimedOut;
    ASSERT_TRUE(thread.Start([&] { result = event.Wait(kLongWaitMs); }));
    ASSERT_TRUE(WaitForWaiters(event, 1));
    event.Set();
    thread.Join();
    EXPECT_EQ(result, WaitResult::Signalled);
}

TEST(Thread, WaitForExitTimesOutWhileTheBodyRunsAndJoinWaitsForIt)
{
    Event release(false);
    std::atomic<bool> finished{false};
    platform::Thread thread;
    EXPECT_TRUE(thread.WaitForExit(0));  // nothing started
    ASSERT_TRUE(thread.Start([&] {
        release.Wait();
        finished = true;
    }));
    EXPECT_FALSE(thread.Start([] {}));  // one body at a time
    // The body is still held by the release event, so the 20 ms must run out.
    EXPECT_FALSE(thread.WaitForExit(20));
    release.Set();
    EXPECT_TRUE(thread.WaitForExit(kLongWaitMs));
    // After Join the object holds no thread, which is why it is not joinable and refuses a
    // priority below.
    thread.Join();
    EXPECT_TRUE(finished.load());
    EXPECT_FALSE(thread.Joinable());
    EXPECT_FALSE(thread.SetPriority(platform::ThreadPriority::Normal));  // no thread any more
}

TEST(Thread, StartedThreadTakesALowerPriority)
{
    if (platform::CurrentThreadPriority() != platform::ThreadPriority::Normal)
        GTEST_SKIP() << "the test runs at a lowered priority already";
    platform::Thread thread;
    platform::ThreadPriority seen = platform::ThreadPriority::Normal;
    // Holds the body back until the priority has been changed; otherwise it could read the old one
    // first.
    Event go(false);
    ASSERT_TRUE(thread.Start([&] {
        go.Wait();
        seen = platform::CurrentThreadPriority();
    }));
    ASSERT_TRUE(thread.SetPriority(platform::ThreadPriority::Lowest));
    go.Set();
    thread.Join();
    EXPECT_EQ(seen, platform::ThreadPriority::Lowest);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    platform::CriticalSection section;
    platform::CriticalSectionGuard outer(section);
    {
        // Leaving this block undoes one of two entries, so the section must still be held when the
        // other thread tries.
        platform::CriticalSectionGuard inner(section);  // the same thread enters again
    }
    bool otherEntered = true;
    platform::Thread other;
    ASSERT_TRUE(other.Start([&] {
        // TryEnter returns at once where a blocking entry would deadlock: this thread holds the
        // section while it joins the other.
        otherEntered = section.TryEnter();
        if (otherEntered)
            section.Leave();
    }));
    other.Join();
    EXPECT_FALSE(otherEntered);

    // Gives up the last entry before the guard's scope ends. The joined Thread object can then
    // start a second body, which must get in.
    outer.Leave();
    ASSERT_TRUE(other.Start([&] {
        otherEntered = section.TryEnter();
        if (otherEntered)
            section.Leave();
    }));
    other.Join();
    EXPECT_TRUE(otherEntered);
}

}  // namespace
