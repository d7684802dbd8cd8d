#include "Runtime/Physics/CompletionTask.h"

#include <thread>

#include "Runtime/Core/Jobs/Jobs.h"

void CompletionTask::Initialize(physkit::Scene& scene)
{
    m_Done.store(false, std::memory_order_relaxed);
    m_Scene = &scene;
    SetContinuation(*scene.GetTaskManager(), nullptr);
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
