#pragma once

// The task the kit runs when a simulation step has finished: it only raises
// its done flag, which the main thread waits for while it runs pending jobs.
// The flag rises as the kit releases the task, its last touch of it, so the
// main thread may set the task up for the next step as soon as it sees it.

#include <atomic>

#include "Platform/PhysicsKit/PhysicsKit.h"

class CompletionTask final : public physkit::LightCpuTask
{
public:
    // The scene's task manager, one reference, no continuation, not done.
    void Initialize(physkit::Scene& scene);
    void Run() override {}
    void Release() override;
    const char* GetName() const override { return "Completion Task"; }
    // Runs pending jobs on this thread until the task has run.
    bool WaitUntilDone();
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    physkit::Scene* GetScene() const { return m_Scene; }

private:
    std::atomic<bool> m_Done{false};
    physkit::Scene* m_Scene = nullptr;
};
