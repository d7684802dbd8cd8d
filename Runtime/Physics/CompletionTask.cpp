/*
 * Lowers a done flag in Initialize, raises it in Release, and lets the waiting thread run jobs
 * between checks.
 */
#include "Runtime/Physics/CompletionTask.h"

#include <thread>

#include "Runtime/Core/Jobs/Jobs.h"

void CompletionTask::Initialize(physkit::Scene& scene)
{
    m_Done.store(false, std::memory_order_relaxed);
    m_Scene = &scene;
    SetContinuation(*scene.GetTaskManager(), nullptr);
}

void CompletionTask::Release()
{
    LightCpuTask::Release();
    // Release order pairs with the acquire load in IsDone.
    m_Done.store(true, std::memory_order_release);
}

bool CompletionTask::WaitUntilDone()
{
    while (!IsDone())
    {
        if (!RunJobSystemStep())
            std::this_thread::yield();
    }
    return true;
}
