/*
 * Steps the coroutines of Counter with MoveNext and get_Current, through the runtime's call
 * functions or directly on the enumerator. A MoveNext that returns true has run the body to its
 * next yield, and false marks the end. The tests cover the yielded values, an exception raised in
 * the body, and a suspended frame that has to survive garbage collection.
 */
#include "Platform/Orrery/Tests/OrreryTestSupport.h"

namespace orrery_test
{
namespace
{
using CoroutineTest = OrreryTest;

TEST_F(CoroutineTest, AnEnumeratorRunsTheBodyToEachYield)
{
    int32_t limit = 3;
    void* arguments[] = {&limit};
    OrreryObject* exception = nullptr;
    OrreryObject* enumerator =
        orrery_api_call_method(TestMethod("Counter", "CountTo"), New<Counter>(), arguments, &exception);
    ASSERT_NE(enumerator, nullptr);
    OrreryClass* enumeratorInterface = ClassOf<IEnumerator>();
    EXPECT_TRUE(orrery_api_class_derives_from(orrery_api_class_of_object(enumerator), enumeratorInterface, true));

    // Through the interface methods, as the bridge steps coroutines.
    OrreryMethod* moveNext = orrery_api_virtual_target_of(enumerator, orrery_api_find_method(enumeratorInterface, "MoveNext", 0));
    OrreryMethod* current = orrery_api_virtual_target_of(enumerator, orrery_api_find_method(enumeratorInterface, "get_Current", 0));
    std::vector<int32_t> yielded;
    while (Unbox<bool>(orrery_api_call_method(moveNext, enumerator, nullptr, &exception)))
        yielded.push_back(Unbox<int32_t>(orrery_api_call_method(current, enumerator, nullptr, &exception)));
    EXPECT_EQ(yielded, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(exception, nullptr);
    // A finished enumerator stays finished: a further call returns false rather than counting
    // again from 1.
    EXPECT_FALSE(static_cast<CoroutineEnumerator*>(enumerator)->MoveNext());
}

TEST_F(CoroutineTest, AnExceptionInTheBodyComesOutOfMoveNextAndEndsTheCoroutine)
{
    Enumerator enumerator = New<Counter>()->FailAfterOne();
    OrreryMethod* moveNext = orrery_api_find_method(orrery_api_class_of_object(enumerator.Get()), "MoveNext", 0);
    OrreryObject* exception = nullptr;
    EXPECT_TRUE(Unbox<bool>(orrery_api_call_method(moveNext, enumerator.Get(), nullptr, &exception)));
    // The first step still succeeds. The second gives null instead of a boxed bool, because the
    // exception comes back through the out parameter.
    EXPECT_EQ(orrery_api_call_method(moveNext, enumerator.Get(), nullptr, &exception), nullptr);
    EXPECT_EQ(orrery_api_class_of_object(exception), ClassOf<InvalidOperationException>());
    EXPECT_EQ(MessageOf(exception), "stopped");
    EXPECT_FALSE(enumerator.Get()->MoveNext());
}

TEST_F(CoroutineTest, FramesLiveOnTheManagedHeapAcrossCollections)
{
    OrreryGCHandle handle = 0;
    // node and enumerator are locals of the callback, so this function's own frame holds no
    // pointer to them; the strong handle has to keep the frame alive, and the frame the node.
    RunOnFreshThread([&] {
        Node* node = New<Node>();
        node->m_Value = 5;
        Enumerator enumerator = New<Counter>()->HoldNode(node);
        enumerator.Get()->MoveNext();
        handle = orrery_api_make_strong_handle(enumerator.Get(), false);
    });
    for (int i = 0; i < 3; ++i)
    {
        orrery_api_collect_garbage();
        // New nodes holding -1 can take over freed memory, so a node collected too early could
        // show -1 instead of 5.
        for (int j = 0; j < 1000; ++j)
            New<Node>()->m_Value = -1;
    }
    auto* enumerator = static_cast<CoroutineEnumerator*>(orrery_api_handle_target(handle));
    ASSERT_TRUE(enumerator->MoveNext());
    auto* node = static_cast<Node*>(enumerator->get_Current());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_Value, 5);
    EXPECT_FALSE(enumerator->MoveNext());
    orrery_api_release_handle(handle);
}
}
}
