/*
 * Runs real threads to check naming, quitting, joining, priorities and the mutex. RecordThread
 * notes what a thread sees of itself and ends; SpinUntilQuit keeps a thread alive until the test
 * signals it to quit, so its state can be examined without a race. Results are mostly read after
 * WaitForExit, which makes the other thread's plain writes visible; where a test looks earlier, it
 * uses atomics or an entry that cannot have ended yet.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <pthread.h>

#include "Runtime/Core/Threads/Mutex.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
struct ThreadProbe
{
    void* userData = nullptr;
    // Larger than the 15 characters the platform keeps, so a cut seen in a test does not come from
    // this buffer.
    char name[32] = {};
    Thread::ThreadID id = 0;
};

void* RecordThread(void* data)
{
    ThreadProbe* probe = static_cast<ThreadProbe*>(data);
    probe->userData = data;
    pthread_getname_np(pthread_self(), probe->name, sizeof(probe->name));
    probe->id = Thread::GetCurrentThreadID();
    return data;
}

// Takes the Thread itself as its data. It returns only after a quit signal, so tests that use it
// must end with WaitForExit(true); with false they would wait forever.
void* SpinUntilQuit(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    while (!thread->IsQuitSignaled())
        Thread::Sleep(0.001);
    return nullptr;
}

TEST(Thread, RunsItsEntryNamedOnItsOwnThreadAndStopsRunning)
{
    ThreadProbe probe;
    Thread thread;
    thread.SetName("Short Name");
    thread.Run(RecordThread, &probe);
    thread.WaitForExit(false);

    EXPECT_EQ(&probe, probe.userData);
    EXPECT_STREQ("Short Name", probe.name);
    EXPECT_NE(Thread::GetCurrentThreadID(), probe.id);
    EXPECT_FALSE(thread.IsRunning());
    // The join clears the platform record as well as the running state.
    EXPECT_FALSE(thread.GetPlatformThread().HasThread());
}

TEST(Thread, NamesLongerThanThePlatformAllowsAreCut)
{
    ThreadProbe probe;
    Thread thread;
    thread.SetName("BatchDeleteObjects");
    thread.Run(RecordThread, &probe);
    thread.WaitForExit(false);
    // The 18 characters are cut to 15, which with the terminator fill the 16 bytes Linux allows
    // for a thread name.
    EXPECT_STREQ("BatchDeleteObje", probe.name);
}

TEST(Thread, TruncatedNamesKeepWholeUtf8Characters)
{
    char out[kMaxPlatformThreadNameLength + 1];
    EXPECT_EQ(6u, TruncateThreadName("Worker", out, sizeof(out)));
    EXPECT_STREQ("Worker", out);
    // "Fourteen bytes" followed by a two-byte character that would straddle the limit.
    EXPECT_EQ(14u, TruncateThreadName("Fourteen bytes\xC3\xA9!", out, sizeof(out)));
    EXPECT_STREQ("Fourteen bytes", out);
    char small[4];
    // The returned length leaves out the terminator: 4 bytes hold 3 characters and the zero.
    EXPECT_EQ(3u, TruncateThreadName("Worker", small, sizeof(small)));
    EXPECT_STREQ("Wor", small);
}

TEST(Thread, WaitForExitSignalsQuitToARunningEntry)
{
    Thread thread;
    thread.Run(SpinUntilQuit, &thread);
    // No race here: the entry cannot return before the quit signal that WaitForExit(true) sends
    // below.
    EXPECT_TRUE(thread.IsRunning());
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, RunAgainClearsTheQuitFlag)
{
    Thread thread;
    ThreadProbe probe;
    thread.Run(RecordThread, &probe);
    thread.WaitForExit(true);
    // A quit flag left over from the earlier wait would make SpinUntilQuit return on its first
    // check.
    thread.Run(SpinUntilQuit, &thread);
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(true);
}

TEST(Thread, DestructorJoinsAThreadNotWaitedFor)
{
    // Declared outside the inner scope because the thread writes to it until the destructor has
    // joined. The entry sleeps before storing 1, so a destructor that did not wait would leave 0
    // to be read.
    std::atomic<int> finished{0};
    {
        Thread thread;
        thread.Run([](void* data) -> void* {
            Thread::Sleep(0.01);
            static_cast<std::atomic<int>*>(data)->store(1);
            return nullptr;
        }, &finished);
    }
    EXPECT_EQ(1, finished.load());
}

void* JoinSelf(void* data)
{
    static_cast<Thread*>(data)->WaitForExit(false);
    return nullptr;
}

TEST(Thread, AThreadJoiningItselfDoesNotWait)
{
    // Captures from before the thread starts, since the error is logged on that thread.
    LogCapture log;
    Thread thread;
    thread.SetName("SelfJoiner");
    thread.Run(JoinSelf, &thread);
    // The refused self-join keeps the handle, so this wait from outside still joins the thread and
    // clears the record.
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.GetPlatformThread().HasThread());
    ASSERT_EQ(1u, log.GetEntries().size());
    EXPECT_EQ("***Thread 'SelfJoiner' tried to join itself!***", log.GetEntries()[0].message);
    EXPECT_EQ(kLogModeError, log.GetEntries()[0].mode);
}

TEST(Thread, PrioritiesMapToQualityOfServiceClasses)
{
    // Indexed by priority: 2 and 3 share the default class 21, as do the values outside 0 to 5
    // checked below.
    const int expected[] = {9, 17, 21, 21, 25, 33};
    for (int priority = 0; priority < 6; ++priority)
        EXPECT_EQ(expected[priority], PlatformThread::QualityOfServiceClassForPriority(priority)) << priority;
    EXPECT_EQ(21, PlatformThread::QualityOfServiceClassForPriority(-1));
    EXPECT_EQ(21, PlatformThread::QualityOfServiceClassForPriority(6));
}

TEST(Thread, PrioritiesMapToSchedulingPriorities)
{
    // Policy range 10..50, initial priority 30.
    struct Case
    {
        int priority;
        int scheduling;
    } cases[] = {{0, 10}, {1, 20}, {2, 30}, {3, 10}, {4, 50}, {5, 50}, {7, 10}};
    // Priority 1 gives 10 + (30 - 10) / 2 = 20; 3 and the out-of-range 7 fall to the minimum.
    for (const Case& c : cases)
        EXPECT_EQ(c.scheduling, PlatformThread::SchedulingPriorityFor(c.priority, 10, 50, 30)) << c.priority;
}

TEST(Thread, SchedulingPriorityFollowsTheThreadPriority)
{
    int policy;
    sched_param parameters;
    pthread_getschedparam(pthread_self(), &policy, &parameters);
    // The new threads inherit this thread's policy, so its range applies to them too.
    int minimum = sched_get_priority_min(policy);
    int maximum = sched_get_priority_max(policy);

    struct Case
    {
        int priority;
        int scheduling;
    } cases[] = {{0, minimum}, {3, minimum}, {4, maximum}};
    for (const Case& c : cases)
    {
        Thread thread;
        thread.SetPriority(c.priority);
        thread.Run(SpinUntilQuit, &thread);
        int runningPolicy;
        // Asked while the entry is still spinning: after the join the handle is cleared and names
        // no thread.
        pthread_getschedparam(thread.GetPlatformThread().GetHandle(), &runningPolicy, &parameters);
        EXPECT_EQ(c.scheduling, parameters.sched_priority) << c.priority;
        thread.WaitForExit(true);
    }
}

// A thread that changes its own priority as it starts does so while its
// creator still reads the priority and sets up the scheduling record.
TEST(Thread, AThreadMaySetItsOwnPriorityAsItStarts)
{
    int policy;
    sched_param parameters;
    pthread_getschedparam(pthread_self(), &policy, &parameters);
    Thread thread;
    thread.Run(
        [](void* self) -> void* {
            static_cast<Thread*>(self)->SetPriority(0);
            return nullptr;
        },
        &thread);
    thread.WaitForExit(false);
    EXPECT_EQ(0, thread.GetPriority());
    // The creator's own priority is recorded before the thread starts, so the change made inside
    // the thread does not alter it.
    EXPECT_EQ(parameters.sched_priority, thread.GetPlatformThread().GetInitialSchedulingPriority());
}

TEST(Thread, AnExplicitStackSizeTakesNoQualityOfServiceClass)
{
    Thread withStack;
    withStack.Run(SpinUntilQuit, &withStack, 256 * 1024);
    EXPECT_EQ(0, withStack.GetPlatformThread().GetRequestedQualityOfServiceClass());
    withStack.WaitForExit(true);

    Thread withClass;
    // Priority 4 maps to class 25; without a stack size the class is requested.
    withClass.SetPriority(4);
    withClass.Run(SpinUntilQuit, &withClass);
    EXPECT_EQ(25, withClass.GetPlatformThread().GetRequestedQualityOfServiceClass());
    withClass.WaitForExit(true);
}

TEST(Mutex, IsRecursiveAndExcludesOtherThreads)
{
    Mutex mutex;
    mutex.Lock();
    // The second hold by the same thread. It is counted, which is why two unlocks are needed
    // before the other thread can get in.
    EXPECT_TRUE(mutex.TryLock());

    // Starts at -1 so that an entry that never ran cannot pass for a refused lock (0) or an
    // acquired one (1).
    std::atomic<int> acquiredElsewhere{-1};
    Thread other;
    struct Context
    {
        Mutex* mutex;
        std::atomic<int>* result;
    } context = {&mutex, &acquiredElsewhere};
    auto tryFromOtherThread = [](void* data) -> void* {
        Context* c = static_cast<Context*>(data);
        bool acquired = c->mutex->TryLock();
        // Releases what it took, on the same thread, so the mutex is free again when the thread
        // ends.
        if (acquired)
            c->mutex->Unlock();
        c->result->store(acquired ? 1 : 0);
        return nullptr;
    };
    other.Run(tryFromOtherThread, &context);
    other.WaitForExit(false);
    EXPECT_EQ(0, acquiredElsewhere.load());

    mutex.Unlock();
    mutex.Unlock();
    other.Run(tryFromOtherThread, &context);
    other.WaitForExit(false);
    EXPECT_EQ(1, acquiredElsewhere.load());
}

TEST(Mutex, BlockUntilUnlockedWaitsForTheHolder)
{
    struct Context
    {
        Mutex mutex;
        std::atomic<bool> locked{false};
        std::atomic<bool> released{false};
    } context;
    Thread holder;
    holder.Run([](void* data) -> void* {
        Context* c = static_cast<Context*>(data);
        Mutex::AutoLock lock(c->mutex);
        c->locked = true;
        Thread::Sleep(0.02);
        // Set while the lock is still held; the guard unlocks only when the entry returns. If
        // BlockUntilUnlocked came back too early, the test would see false.
        c->released = true;
        return nullptr;
    }, &context);
    // Without this wait the mutex might not be taken yet, and BlockUntilUnlocked would have
    // nothing to wait for.
    while (!context.locked)
        Thread::Sleep(0);
    context.mutex.BlockUntilUnlocked();
    EXPECT_TRUE(context.released.load());
    holder.WaitForExit(false);
}
}
