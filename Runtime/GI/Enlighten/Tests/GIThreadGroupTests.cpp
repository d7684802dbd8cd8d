// The GI solver's thread group: its tasks run on its own threads while the
// caller waits, its set-up lines, a clean stop of idle threads, the solver's
// passes through it, and the worker thread count rule.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GI/Enlighten/GIThreadGroup.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Exercises GIThreadGroup directly with hand-made tasks, as an idle group that only starts and
// stops, and underneath a gisolver::UpdateManager, then checks the function that picks the thread
// count. In the direct test, the task callback writes into a record array reached through the
// task's user data. Each task has its own record, and the caller reads the records after RunTasks
// has returned, so plain fields are enough.
struct TaskRecord
{
    CurrentThread::ThreadID ranOn = 0;
    int calls = 0;
};

// Asks to be called three times, remembering the thread.
bool RecordThread(gisolver::Task& task)
{
    // userData is the base of the whole record array and first selects the element, so tasks
    // covering i to i + 1 never write to the same record.
    auto& record = static_cast<TaskRecord*>(task.userData)[task.first];
    record.ranOn = Thread::GetCurrentThreadID();
    // True asks for another call. The count is not reset between runs: the first run ends at the
    // third call, and the second ends at once because 4 < 3 is false.
    return ++record.calls < 3;
}
}  // namespace

TEST(GIThreadGroupTest, EachTaskRunsOnAWorkerWhileTheCallerWaits)
{
    for (int threads : {1, 3})
    {
        SCOPED_TRACE(threads);
        GIThreadGroup group(threads);
        group.StartThreads();
        ASSERT_TRUE(group.AreThreadsRunning());
        // Sized for the larger thread count. RunTasks is given no length, so the loop below fills
        // one task per thread.
        TaskRecord records[3];
        gisolver::Task tasks[3];
        for (int i = 0; i < threads; ++i)
            tasks[i] = gisolver::Task{&RecordThread, records, uint32_t(i), uint32_t(i + 1)};
        for (int run = 0; run < 2; ++run)
            group.RunTasks(tasks);
        for (int i = 0; i < threads; ++i)
        {
            EXPECT_EQ(records[i].calls, 4) << "run to its end twice (3 calls, then 1 more)";
            EXPECT_NE(records[i].ranOn, Thread::GetCurrentThreadID());
        }
        group.StopThreads();
        EXPECT_FALSE(group.AreThreadsRunning());
    }
}

TEST(GIThreadGroupTest, StartingPrintsTheSetUpLineAndEachThreadsPriority)
{
    // The first letter is left off so that the text occurs in both "Thread" and "thread".
    LogCapture log("hread");
    {
        GIThreadGroup group(2);
        group.StartThreads();
        // An idle group: each thread is woken through its start semaphore and joined.
    }
    const std::string text = log.GetConsoleText();
    EXPECT_NE(text.find("Setting up 2 worker threads for Enlighten."), std::string::npos) << text;
    size_t lines = 0;
    // The space after the 1 keeps a priority such as 10 from being counted.
    for (size_t at = text.find("-> priority: 1 "); at != std::string::npos; at = text.find("-> priority: 1 ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << text;
}

TEST(GIThreadGroupTest, TheSolversPassesRunThroughTheGroupsThreads)
{
    // Declared before the manager, which is given its address, so the group is destroyed after it.
    GIThreadGroup group(2);
    gisolver::UpdateManager manager(&group);
    manager.StartWorker();
    EXPECT_TRUE(group.AreThreadsRunning());
    gisolver::RadiosityData data;
    data.positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0)};
    data.normals = {Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    // Row i spans rowStart[i] to rowStart[i + 1], so each of the two points has one source: the
    // other point, at weight 0.5. Point 0 emits 1, which gives point 1 the 0.5 expected at the
    // end.
    data.rowStart = {0, 1, 2};
    data.sources = {1, 0};
    data.weights = {0.5f, 0.5f};
    for (uint64_t id = 1; id <= 3; ++id)
    {
        auto system = std::make_unique<gisolver::RadiositySystem>(Hash128(id, 0), data);
        system->SetEmission({{1, 1, 1}, {0, 0, 0}});
        system->SetAlbedo({{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}});
        manager.AddSystem(std::move(system));
    }
    manager.UpdatePass();
    manager.Flush();
    manager.StopWorker();
    EXPECT_FALSE(group.AreThreadsRunning()) << "the group stops with the worker";
    for (uint64_t id = 1; id <= 3; ++id)
        EXPECT_FLOAT_EQ(manager.FindSystem(Hash128(id, 0))->GetIrradiance()[1].r, 0.5f) << id;
}

TEST(GIThreadGroupTest, TheWorkerCountFollowsTheTiersCPUUsage)
{
    struct Case
    {
        int processors;
        int percent;
        int threads;
    };
    // The share is cut to a whole number and kept between 1 and the processor count: 4 at 30% is
    // 1.2 and gives 1, 150% of 8 stays at 8, and zero or negative shares still give 1.
    const Case cases[] = {{8, 25, 2}, {8, 100, 8}, {8, 150, 8}, {8, 0, 1}, {8, -20, 1}, {4, 30, 1}, {6, 50, 3}, {1, 100, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CalculateGIWorkerThreadCount(c.processors, c.percent), c.threads) << c.processors << " " << c.percent;
}
