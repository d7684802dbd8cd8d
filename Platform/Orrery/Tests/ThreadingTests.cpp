// The class library's queue, object locks, manual-reset events and the
// current synchronization context of each thread.
#include <atomic>
#include <thread>

#include "Platform/Orrery/ClassLibrary/Queue.h"
#include "Platform/Orrery/ClassLibrary/Threading.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"

namespace orrery_test
{
namespace
{
using ThreadingTest = OrreryTest;

TEST_F(ThreadingTest, AQueueKeepsItsOrderAcrossWrapAndGrowth)
{
    Queue<int32_t>* queue = Queue<int32_t>::New(3);
    queue->Enqueue(1);
    queue->Enqueue(2);
    EXPECT_EQ(queue->Dequeue(), 1);
    for (int32_t value = 3; value <= 6; ++value)
        queue->Enqueue(value);  // wraps, then grows
    EXPECT_EQ(queue->get_Count(), 5);
    for (int32_t expected = 2; expected <= 6; ++expected)
        EXPECT_EQ(queue->Dequeue(), expected);
    EXPECT_THROW(queue->Dequeue(), ManagedException);
}

TEST_F(ThreadingTest, AMonitorIsReentrantAndHoldsOffOtherThreads)
{
    Object* gate = New<Object>();
    auto* done = New<ManualResetEvent>();
    done->Construct(false);
    std::atomic<bool> entered{false};
    Monitor::Enter(gate);
    {
        MonitorScope again(gate);
    }
    std::thread other([&] {
        MonitorScope scope(gate);
        entered = true;
        done->Set();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered) << "still held after the inner scope";
    Monitor::Exit(gate);
    done->WaitOne();
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_THROW(Monitor::Enter(nullptr), ManagedException);
}

TEST_F(ThreadingTest, EachAttachedThreadHasItsOwnContext)
{
    EXPECT_EQ(SynchronizationContext::get_Current(), nullptr);
    auto* context = New<SynchronizationContext>();
    SynchronizationContext::SetSynchronizationContext(context);
    EXPECT_EQ(SynchronizationContext::get_Current(), context);
    SynchronizationContext* seenByWorker = context;
    std::thread worker([&] {
        ManagedThread* thread = orrery_api_attach_thread(orrery_api_current_domain());
        seenByWorker = SynchronizationContext::get_Current();
        orrery_api_detach_thread(thread);
    });
    worker.join();
    EXPECT_EQ(seenByWorker, nullptr);
    SynchronizationContext::SetSynchronizationContext(nullptr);
}
}
}
