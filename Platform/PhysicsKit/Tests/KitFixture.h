/*
 * Test classes derive from PhysicsKitTest, whose constructor builds foundation, physics and scene
 * in that order over an allocator, an error recorder and a dispatcher that it owns. Bodies made by
 * AddBody go into the scene and into m_Actors, and the destructor releases that list before
 * tearing the kit down in reverse. Step drives the scene and reports whether the step was accepted
 * and its results fetched. Tests then read poses, recorded errors and submitted task counts
 * straight from the shared members.
 */
#pragma once

// The kit test fixture: the kit on a heap allocator that counts its blocks,
// errors recorded, a dispatcher that runs tasks at once, and one scene with
// gravity stepped through the completion protocol.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace kittest
{
class HeapAllocator final : public physkit::AllocatorCallback
{
public:
    void* Allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        // std::aligned_alloc wants a size that is a multiple of the alignment, so the size is
        // rounded up to 16: 20 becomes 35 & ~15 = 32.
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void Deallocate(void* pointer) override
    {
        --live;
        std::free(pointer);
    }
    int live = 0;
};

class RecordingErrors final : public physkit::ErrorCallback
{
public:
    void ReportError(uint32_t code, const char* message, const char*, int) override
    {
        codes.push_back(code);
        messages.emplace_back(message);
    }
    std::vector<uint32_t> codes;
    std::vector<std::string> messages;
};

class InlineDispatcher final : public physkit::CpuDispatcher
{
public:
    void SubmitTask(physkit::BaseTask& task) override
    {
        ++submitted;
        // Run comes before Release, and both finish before SubmitTask returns, so submitted work
        // is over without any wait.
        task.Run();
        task.Release();
    }
    uint32_t GetWorkerCount() const override { return 1; }
    int submitted = 0;
};

class Completion final : public physkit::LightCpuTask
{
public:
    void Run() override { done = true; }
    const char* GetName() const override { return "Completion"; }
    bool done = false;
};

class PhysicsKitTest : public testing::Test
{
protected:
    PhysicsKitTest()
    {
        m_Foundation = physkit::CreateFoundation(physkit::kVersion, m_Allocator, m_Errors);
        m_Physics = physkit::CreatePhysics(physkit::kVersion, *m_Foundation, {}, false, nullptr);
        physkit::SceneDesc desc;
        desc.gravity = {0.0f, -9.81f, 0.0f};
        desc.cpuDispatcher = &m_Dispatcher;
        m_Scene = m_Physics->CreateScene(desc);
    }
    ~PhysicsKitTest() override
    {
        // Derived destructors have already run here, so whatever they own must be released there
        // for the block count to reach zero.
        for (physkit::Actor* actor : m_Actors)
            actor->Release();
        m_Scene->Release();
        m_Physics->Release();
        m_Foundation->Release();
        EXPECT_EQ(m_Allocator.live, 0) << "every kit block is returned";
    }
    physkit::RigidDynamic& AddBody(const physkit::Vec3& position)
    {
        physkit::RigidDynamic* body = m_Physics->CreateRigidDynamic({position, {}});
        m_Scene->AddActor(*body);
        m_Actors.push_back(body);
        return *body;
    }
    // One step through the completion protocol: the caller's reference goes after simulate.
    bool Step(float step)
    {
        Completion completion;
        completion.SetContinuation(*m_Scene->GetTaskManager(), nullptr);
        if (!m_Scene->Simulate(step, &completion, nullptr, 0, true))
            return false;
        EXPECT_FALSE(completion.done) << "the kit holds its own reference until the step is over";
        // This drops the last reference, which runs the completion at once. It must happen before
        // Step returns, because the completion lives on the stack.
        completion.RemoveReference();
        EXPECT_TRUE(completion.done);
        return m_Scene->FetchResults(true, nullptr);
    }

    HeapAllocator m_Allocator;
    RecordingErrors m_Errors;
    InlineDispatcher m_Dispatcher;
    physkit::Foundation* m_Foundation = nullptr;
    physkit::Physics* m_Physics = nullptr;
    physkit::Scene* m_Scene = nullptr;
    std::vector<physkit::Actor*> m_Actors;
};

}
