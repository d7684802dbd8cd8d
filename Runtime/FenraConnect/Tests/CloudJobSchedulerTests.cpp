// The cloud job scheduler: one worker, jobs in the order they were queued
// from any thread, a shutdown that drains the queue, and refusals while stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/FenraConnect/CloudWebService/CloudJobScheduler.h"

using namespace FenraEngine::CloudWebService;

namespace
{
struct JobLog
{
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
};

struct JobPayload
{
    JobLog* log;
    int number;
};

void RecordJob(void* userData)
{
    auto* payload = static_cast<JobPayload*>(userData);
    if (payload->log->running.fetch_add(1) != 0)
        payload->log->overlapped = true;
    std::this_thread::yield();
    {
        std::lock_guard<std::mutex> lock(payload->log->mutex);
        payload->log->order.push_back(payload->number);
    }
    payload->log->running.fetch_sub(1);
}
}

TEST(CloudJobSchedulerTest, StartsOnceAndRefusesWhileStopped)
{
    CloudJobScheduler scheduler;
    JobLog log;
    JobPayload payload{&log, 1};
    EXPECT_FALSE(scheduler.ScheduleJob(&RecordJob, &payload));
    EXPECT_FALSE(scheduler.Shutdown());
    EXPECT_TRUE(scheduler.Initialize());
    EXPECT_FALSE(scheduler.Initialize());
    EXPECT_TRUE(scheduler.IsStarted());
    EXPECT_TRUE(scheduler.Shutdown());
    EXPECT_FALSE(scheduler.Shutdown());
    EXPECT_FALSE(scheduler.ScheduleJob(&RecordJob, &payload));
    EXPECT_TRUE(log.order.empty());
}

TEST(CloudJobSchedulerTest, AShutdownRunsEveryQueuedJobInOrder)
{
    JobLog log;
    std::vector<JobPayload> payloads;
    for (int i = 0; i < 10; ++i)
        payloads.push_back({&log, i});
    {
        CloudJobScheduler scheduler;
        ASSERT_TRUE(scheduler.Initialize());
        for (JobPayload& payload : payloads)
            EXPECT_TRUE(scheduler.ScheduleJob(&RecordJob, &payload));
        EXPECT_TRUE(scheduler.Shutdown());
        EXPECT_EQ(log.order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_FALSE(scheduler.ScheduleJob(&RecordJob, &payloads[0]));
    }
    EXPECT_EQ(log.order.size(), 10u);
}

TEST(CloudJobSchedulerTest, JobsFromSeveralThreadsRunOneAtATime)
{
    JobLog log;
    constexpr int kThreads = 3;
    constexpr int kJobsEach = 200;
    std::vector<JobPayload> payloads;
    for (int i = 0; i < kThreads * kJobsEach; ++i)
        payloads.push_back({&log, i});
    CloudJobScheduler scheduler;
    ASSERT_TRUE(scheduler.Initialize());
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            for (int j = 0; j < kJobsEach; ++j)
                scheduler.ScheduleJob(&RecordJob, &payloads[t * kJobsEach + j]);
        });
    for (std::thread& producer : producers)
        producer.join();
    ASSERT_TRUE(scheduler.Shutdown());
    EXPECT_FALSE(log.overlapped);
    ASSERT_EQ(log.order.size(), size_t(kThreads * kJobsEach));
    // Each producer's jobs keep their order among the others'.
    std::vector<int> last(kThreads, -1);
    for (int number : log.order)
    {
        EXPECT_GT(number, last[number / kJobsEach]);
        last[number / kJobsEach] = number;
    }
}

TEST(CloudJobSchedulerTest, DestroyingAStartedSchedulerStopsItsWorker)
{
    JobLog log;
    JobPayload payload{&log, 7};
    {
        CloudJobScheduler scheduler;
        ASSERT_TRUE(scheduler.Initialize());
        scheduler.ScheduleJob(&RecordJob, &payload);
    }
    EXPECT_EQ(log.order, std::vector<int>{7});
}
