/*
 * Checks how AsyncOperation runs, skips or cancels its completion callback and when it lets go of
 * its managed wrapper. The fixture registers two counting callbacks that share one Notifications
 * record, so a test can tell a completion that ran from one that was skipped while its user data
 * was still cleaned up.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{
class TestOperation : public AsyncOperation
{
public:
    using AsyncOperation::AsyncOperation;
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1.0f; }
};

struct Notifications
{
    int completions = 0;
    int cleanups = 0;
    Object* lastTarget = nullptr;
};

void CountCompletion(Object* target, void* userData)
{
    auto* notifications = static_cast<Notifications*>(userData);
    ++notifications->completions;
    notifications->lastTarget = target;
}

void CountCleanup(void* userData)
{
    ++static_cast<Notifications*>(userData)->cleanups;
}

// The fixture owns the reference a new operation starts with and gives it up in TearDown, so a
// test must not release m_Operation itself.
class AsyncOperationTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectTestClasses(); }
    void SetUp() override { m_Operation = FENRA_NEW(TestOperation, kMemTest)(kMemTest); }
    void TearDown() override { m_Operation->Release(); }

    TestOperation* m_Operation = nullptr;
    Notifications m_Notifications;
};

// The first invoke uses up the registration. The second finds nothing to run, which keeps both
// counts at 1.
TEST_F(AsyncOperationTest, CompletionReachesItsTargetOnceAndCleansUpOnce)
{
    TestObjectBase* target = ProduceTestObject<TestObjectBase>();
    m_Operation->SetCompletionCallback(&CountCompletion, target, &m_Notifications, &CountCleanup);
    m_Operation->InvokeCompletionEvent();
    m_Operation->InvokeCompletionEvent();
    EXPECT_EQ(m_Notifications.completions, 1);
    EXPECT_EQ(m_Notifications.cleanups, 1);
    EXPECT_EQ(m_Notifications.lastTarget, target);
    EXPECT_FALSE(m_Operation->HasCompletionCallback());
    DestroyAndFreeObject(target);
}

TEST_F(AsyncOperationTest, AVanishedTargetSkipsTheCallbackButNotTheCleanup)
{
    TestObjectBase* target = ProduceTestObject<TestObjectBase>();
    m_Operation->SetCompletionCallback(&CountCompletion, target, &m_Notifications, &CountCleanup);
    // The target dies between registration and invoke, so the operation must find out at invoke
    // time that it is gone. The user data still needs its cleanup.
    DestroyAndFreeObject(target);
    m_Operation->InvokeCompletionEvent();
    EXPECT_EQ(m_Notifications.completions, 0);
    EXPECT_EQ(m_Notifications.cleanups, 1);
}

TEST_F(AsyncOperationTest, CancellingDropsTheCallbackAndReleasesTheUserData)
{
    TestObjectBase* target = ProduceTestObject<TestObjectBase>();
    m_Operation->SetCompletionCallback(&CountCompletion, target, &m_Notifications, &CountCleanup);
    m_Operation->CancelCompletion();
    // Neither a second cancel nor a later invoke may run the cleanup again; either would raise the
    // count to 2.
    m_Operation->CancelCompletion();
    m_Operation->InvokeCompletionEvent();
    EXPECT_EQ(m_Notifications.completions, 0);
    EXPECT_EQ(m_Notifications.cleanups, 1);
    DestroyAndFreeObject(target);
}

TEST_F(AsyncOperationTest, TheManagedWrapperIsLetGoAfterCompletionAndAtDestruction)
{
    FakeManagedRuntime runtime;
    FakeManagedWrapper wrapper;
    m_Operation->SetManagedWrapper(wrapper.AsScriptingObject());
    EXPECT_EQ(m_Operation->GetManagedWrapper(), wrapper.AsScriptingObject());
    m_Operation->InvokeCompletionEvent();
    EXPECT_EQ(m_Operation->GetManagedWrapper(), nullptr);
    ASSERT_EQ(runtime.releasedHandles.size(), 1u);

    // A wrapper bound to an operation that never completes goes with the last reference.
    TestOperation* other = FENRA_NEW(TestOperation, kMemTest)(kMemTest);
    other->SetManagedWrapper(wrapper.AsScriptingObject());
    // The count goes from 1 to 2 and back to 1, so the first Release keeps the handle and only the
    // one after it frees the operation.
    other->AddRef();
    other->Release();
    EXPECT_EQ(runtime.releasedHandles.size(), 1u);
    other->Release();
    EXPECT_EQ(runtime.releasedHandles.size(), 2u);
}
}
