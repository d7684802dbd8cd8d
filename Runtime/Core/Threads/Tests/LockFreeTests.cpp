/*
 * Checks the tagged pointer, the stack and the queue, first on one thread with exact tags and node
 * addresses, then with several threads sharing them. The stress tests hand their threads a pointer
 * to a struct local to the test, wait for the threads to end, and only then count nodes or compare
 * sums. In the queue tests ownership moves: a dequeue returns the former dummy and keeps the
 * element's node as the new dummy, so the node to free is the one returned, not the one enqueued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/CpuYield.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Core/Threads/LockFreeStack.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
TEST(AtomicTaggedPointer, SwapsPointerAndTagTogether)
{
    int a = 0, b = 0;
    AtomicTaggedPointer word;
    EXPECT_EQ(nullptr, word.LoadPointer());
    EXPECT_EQ(0u, word.LoadTag());

    word.Store(&a, 7);
    TaggedPointer both = word.Load();
    EXPECT_EQ(&a, both.pointer);
    EXPECT_EQ(7u, both.tag);

    // Same pointer, stale tag: refused.
    EXPECT_EQ(nullptr, word.TakeIfEqual(&a, 6));
    // A successful take leaves null and raises the tag by one, from 7 to 8.
    EXPECT_EQ(&a, word.TakeIfEqual(&a, 7));
    EXPECT_EQ(nullptr, word.LoadPointer());
    EXPECT_EQ(8u, word.LoadTag());

    void* expected = &b;
    // The word holds null, not &b, so the exchange fails and writes the actual pointer into
    // expected.
    EXPECT_FALSE(word.CompareExchangePointer(expected, &a, 8));
    EXPECT_EQ(nullptr, expected);
    // Now the pointer matches and only the tag is stale (7 against 8); that alone must make the
    // exchange fail.
    EXPECT_FALSE(word.CompareExchangePointer(expected, &b, 7));
    EXPECT_TRUE(word.CompareExchangePointer(expected, &b, 8));
    expected = &b;
    // This exchange compares the tag but does not raise it: after two successful swaps it is still
    // 8.
    EXPECT_TRUE(word.CompareExchangePointer(expected, &a, 8));
    EXPECT_EQ(8u, word.LoadTag());

    TaggedPointer old = word.ExchangeWithNull(20);
    EXPECT_EQ(&a, old.pointer);
    EXPECT_EQ(8u, old.tag);
    EXPECT_EQ(20u, word.LoadTag());

    word.Clear();
    EXPECT_EQ(0u, word.LoadTag());
}

TEST(LockFreeStack, PopsLastInFirstOutAndBumpsTheTagOnEveryChange)
{
    LockFreeStack* stack = LockFreeStack::Create();
    LockFreeNode nodes[4];

    EXPECT_TRUE(stack->IsEmpty());
    // A pop that finds nothing is not a change, so the tag stays 0.
    EXPECT_EQ(nullptr, stack->Pop());
    EXPECT_EQ(0u, stack->GetTag());

    stack->Push(&nodes[0]);
    EXPECT_EQ(1u, stack->GetTag());
    // A prepared chain 1 -> 2 -> 3 goes on top in one step.
    nodes[1].next = &nodes[2];
    nodes[2].next = &nodes[3];
    // Three nodes go on with a single swap, so the tag rises by one only. The link of nodes[3] is
    // not prepared here: PushRange points it at the old top, nodes[0].
    stack->PushRange(&nodes[1], &nodes[3]);
    EXPECT_EQ(2u, stack->GetTag());

    EXPECT_EQ(&nodes[1], stack->Pop());
    EXPECT_EQ(&nodes[2], stack->Pop());
    EXPECT_EQ(4u, stack->GetTag());

    // What remains is nodes[3] -> nodes[0]. Taking both is one change (tag 4 to 5), and the second
    // PopAll below finds nothing and leaves it at 5.
    LockFreeNode* rest = stack->PopAll();
    EXPECT_EQ(&nodes[3], rest);
    EXPECT_EQ(&nodes[0], rest->next);
    EXPECT_EQ(nullptr, rest->next->next);
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(5u, stack->GetTag());
    EXPECT_EQ(nullptr, stack->PopAll());
    EXPECT_EQ(5u, stack->GetTag());

    LockFreeStack::Destroy(stack);
}

// Gives nodes on the test's stack the same 16-byte alignment that the heap nodes here ask for.
struct alignas(16) Item : LockFreeQueueNode
{
};

TEST(LockFreeQueue, DequeueHandsBackTheDummyCarryingThePayload)
{
    LockFreeQueue* queue = LockFreeQueue::Create(kMemThread);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->Dequeue());

    Item item;
    int value = 0;
    item.SetPayload(0, &value);
    item.SetPayload(1, nullptr);
    item.SetPayload(2, &item);
    queue->Enqueue(&item);
    EXPECT_FALSE(queue->IsEmpty());

    LockFreeQueueNode* taken = queue->Dequeue();
    ASSERT_NE(nullptr, taken);
    // The payload has moved into the old dummy, so the address differs from &item while slots 0
    // and 2 hold what was set in item.
    EXPECT_NE(&item, taken);
    EXPECT_EQ(&value, taken->GetPayload(0));
    EXPECT_EQ(&item, taken->GetPayload(2));
    EXPECT_TRUE(queue->IsEmpty());

    // The element's node is now the dummy: the queue owns it, the caller owns the old dummy.
    FENRA_FREE(kMemThread, taken);
    Item second;
    second.SetPayload(0, &second);
    queue->Enqueue(&second);
    LockFreeQueueNode* again = queue->Dequeue();
    // The item node became the dummy in the first dequeue, so it is the one handed back now,
    // carrying the payload of `second`.
    EXPECT_EQ(&item, again);
    EXPECT_EQ(&second, again->GetPayload(0));
    // The queue's dummy is now `second`; give the queue a heap node back before destroying it.
    LockFreeQueueNode* heapNode = FENRA_NEW_ALIGNED(LockFreeQueueNode, kMemThread, 16)();
    queue->Enqueue(heapNode);
    EXPECT_EQ(&second, queue->Dequeue());
    LockFreeQueue::Destroy(queue, kMemThread);
}

// Six heap nodes are in play: five elements and the dummy from Create. The five dequeues return
// the dummy and nodes 0 to 3, while nodes[4] stays behind as the dummy for Destroy. Hence the
// cleanup frees `taken`; freeing `nodes` would release nodes[4] twice and leak the first dummy.
TEST(LockFreeQueue, EnqueueRangeKeepsOrder)
{
    LockFreeQueue* queue = LockFreeQueue::Create(kMemThread);
    std::vector<LockFreeQueueNode*> nodes;
    for (intptr_t i = 0; i < 5; ++i)
    {
        nodes.push_back(FENRA_NEW_ALIGNED(LockFreeQueueNode, kMemThread, 16)());
        // The index itself is stored as the pointer value. Element 0 therefore has a null payload,
        // which must not be mistaken for an empty queue.
        nodes.back()->SetPayload(0, reinterpret_cast<void*>(i));
    }
    queue->Enqueue(nodes[0]);
    nodes[1]->next = nodes[2];
    nodes[2]->next = nodes[3];
    // Only the links inside the chain are set by the caller; the single enqueues before and after
    // it show that both ends are joined in order.
    queue->EnqueueRange(nodes[1], nodes[3]);
    queue->Enqueue(nodes[4]);

    std::vector<LockFreeQueueNode*> taken;
    for (intptr_t i = 0; i < 5; ++i)
    {
        LockFreeQueueNode* node = queue->Dequeue();
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(i, reinterpret_cast<intptr_t>(node->GetPayload(0)));
        taken.push_back(node);
    }
    EXPECT_EQ(nullptr, queue->Dequeue());
    for (LockFreeQueueNode* node : taken)
        FENRA_FREE(kMemThread, node);
    LockFreeQueue::Destroy(queue, kMemThread);
}

// Several threads move nodes between two structures at once; afterwards every
// node is accounted for exactly once.
constexpr int kStressThreads = 4;
// Few nodes for 4 x 20000 pop attempts, so the same addresses keep returning to the top, which is
// the case the tag has to tell apart.
constexpr int kStressNodes = 64;
constexpr int kStressRounds = 20000;

struct StackStress
{
    LockFreeStack* a;
    LockFreeStack* b;
};

TEST(LockFreeStack, KeepsEveryNodeUnderConcurrentPushAndPop)
{
    StackStress stress = {LockFreeStack::Create(), LockFreeStack::Create()};
    std::vector<LockFreeNode> nodes(kStressNodes);
    for (LockFreeNode& node : nodes)
        stress.a->Push(&node);

    Thread threads[kStressThreads];
    for (Thread& thread : threads)
    {
        thread.Run([](void* data) -> void* {
            StackStress* s = static_cast<StackStress*>(data);
            for (int i = 0; i < kStressRounds; ++i)
            {
                // Even rounds move a node from a to b, odd rounds from b to a, so both stacks see
                // pushes and pops at the same time.
                LockFreeStack* from = (i & 1) ? s->b : s->a;
                LockFreeStack* to = (i & 1) ? s->a : s->b;
                // An empty source is no failure: the round is skipped.
                if (LockFreeNode* node = from->Pop())
                    to->Push(node);
            }
            return nullptr;
        }, &stress);
    }
    for (Thread& thread : threads)
        thread.WaitForExit(false);

    // Runs after the threads have been joined, so no node is in flight. A node's index is its
    // distance from the start of the vector; a lost node would count 0, and one linked twice more
    // than 1.
    std::vector<int> seen(kStressNodes, 0);
    for (LockFreeStack* stack : {stress.a, stress.b})
        while (LockFreeNode* node = stack->Pop())
            ++seen[node - nodes.data()];
    for (int count : seen)
        EXPECT_EQ(1, count);
    LockFreeStack::Destroy(stress.a);
    LockFreeStack::Destroy(stress.b);
}

struct QueueStress
{
    LockFreeQueue* queue;
    std::atomic<int> produced{0};
    std::atomic<int> consumed{0};
    std::atomic<long> sum{0};
    LockFreeStack* taken;
};

TEST(LockFreeQueue, DeliversEveryElementOnceToManyConsumers)
{
    constexpr int kPerProducer = 5000;
    QueueStress stress;
    stress.queue = LockFreeQueue::Create(kMemThread);
    stress.taken = LockFreeStack::Create();

    Thread producers[2];
    Thread consumers[2];
    for (Thread& producer : producers)
    {
        producer.Run([](void* data) -> void* {
            QueueStress* s = static_cast<QueueStress*>(data);
            for (int i = 0; i < kPerProducer; ++i)
            {
                LockFreeQueueNode* node = FENRA_NEW_ALIGNED(LockFreeQueueNode, kMemThread, 16)();
                // Values are unique across both producers and run from 1 to 10000. Starting at 1
                // matters: a lost 0 would not change the sum.
                intptr_t value = s->produced.fetch_add(1) + 1;
                node->SetPayload(0, reinterpret_cast<void*>(value));
                s->queue->Enqueue(node);
            }
            return nullptr;
        }, &stress);
    }
    for (Thread& consumer : consumers)
    {
        consumer.Run([](void* data) -> void* {
            QueueStress* s = static_cast<QueueStress*>(data);
            // An empty queue does not end the loop, since the producers may still be running; only
            // the shared count of 10000 does.
            while (s->consumed.load() < 2 * kPerProducer)
            {
                LockFreeQueueNode* node = s->queue->Dequeue();
                if (node == nullptr)
                {
                    CpuYield();
                    continue;
                }
                s->sum += reinterpret_cast<intptr_t>(node->GetPayload(0));
                s->consumed.fetch_add(1);
                // Nodes stay alive until every thread has stopped.
                s->taken->Push(node);
            }
            return nullptr;
        }, &stress);
    }
    for (Thread& thread : producers)
        thread.WaitForExit(false);
    for (Thread& thread : consumers)
        thread.WaitForExit(false);

    const long n = 2 * kPerProducer;
    // For n = 10000 the sum is 10000 * 10001 / 2 = 50005000.
    EXPECT_EQ(n * (n + 1) / 2, stress.sum.load());
    EXPECT_TRUE(stress.queue->IsEmpty());
    // The stack holds 10000 nodes, among them the queue's first dummy; the last element's node is
    // still the queue's dummy and is left to Destroy.
    while (LockFreeNode* node = stress.taken->Pop())
        FENRA_FREE(kMemThread, node);
    LockFreeStack::Destroy(stress.taken);
    LockFreeQueue::Destroy(stress.queue, kMemThread);
}
}
