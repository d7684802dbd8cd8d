/*
 * Checks the collector through the runtime's public calls: handles, static roots, finalizers,
 * attached threads and the walk over reachable objects. Where an object's survival or death is at
 * stake, it is often made inside RunOnFreshThread, so that no leftover pointer on the test's own
 * stack keeps it alive. The walk tests pass Record as the callback, which gathers the batches in a
 * Found, and then compare that with the graph they built.
 */
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Platform/Orrery/Collector.h"
#include "Platform/Orrery/Tests/OrreryTestSupport.h"

namespace orrery_test
{
namespace
{
using CollectorTest = OrreryTest;

// Held only by the program's static data, which the collector scans.
Node* s_HeldByStaticData = nullptr;

// The dropped object has only a weak handle and must be gone after the collection. The kept one
// has a strong handle as well, so its fields, its payload string and its weak handle must all
// survive. A released handle and handle 0 both read as null.
TEST_F(CollectorTest, WeakHandlesAreClearedAfterACollectionAndStrongHandlesKeepTheirObject)
{
    OrreryGCHandle weak = 0, strong = 0, weakToKept = 0;
    RunOnFreshThread([&] {
        auto* dropped = New<Node>();
        auto* kept = New<Node>();
        kept->m_Value = 11;
        kept->m_Payload = String::New("payload");
        weak = orrery_api_make_weak_handle(dropped, false);
        strong = orrery_api_make_strong_handle(kept, true);
        weakToKept = orrery_api_make_weak_handle(kept, false);
        EXPECT_EQ(orrery_api_handle_target(weak), dropped);
    });
    ASSERT_NE(weak, 0u);
    ASSERT_NE(strong, weak);
    orrery_api_collect_garbage();
    EXPECT_EQ(orrery_api_handle_target(weak), nullptr);
    auto* kept = static_cast<Node*>(orrery_api_handle_target(strong));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_Value, 11);
    EXPECT_EQ(static_cast<String*>(kept->m_Payload)->ToUtf8(), "payload");
    EXPECT_EQ(orrery_api_handle_target(weakToKept), kept);

    orrery_api_release_handle(strong);
    EXPECT_EQ(orrery_api_handle_target(strong), nullptr);
    orrery_api_release_handle(weak);
    orrery_api_release_handle(weakToKept);
    EXPECT_EQ(orrery_api_handle_target(0), nullptr);
}

// The weak handle does not hold the object, so a target equal to the static pointer shows that the
// static alone kept it. A cleared handle would give null and fail the comparison.
TEST_F(CollectorTest, AnObjectThatOnlyTheProgramsStaticDataHoldsSurvivesACollection)
{
    OrreryGCHandle weak = 0;
    RunOnFreshThread([&] {
        s_HeldByStaticData = New<Node>();
        s_HeldByStaticData->m_Value = 23;
        weak = orrery_api_make_weak_handle(s_HeldByStaticData, false);
    });
    orrery_api_collect_garbage();
    EXPECT_EQ(orrery_api_handle_target(weak), s_HeldByStaticData);
    EXPECT_EQ(s_HeldByStaticData->m_Value, 23);
    // Dropped so that the node does not stay reachable during later tests.
    s_HeldByStaticData = nullptr;
    orrery_api_release_handle(weak);
}

// A collection may only queue finalizers. A request from another thread runs none, and the main
// thread then runs all 100 in one call and finds nothing left in a second.
TEST_F(CollectorTest, FinalizersRunOnlyWhenTheMainThreadAsks)
{
    constexpr int kCount = 100;
    Finalizable::s_Finalized = 0;
    RunOnFreshThread([] {
        for (int i = 0; i < kCount; ++i)
            New<Finalizable>();
    });
    orrery_api_collect_garbage();
    EXPECT_EQ(Finalizable::s_Finalized, 0);

    // Starts at -1 so that the 0 expected below must have come from the call.
    int runElsewhere = -1;
    std::thread other([&] { runElsewhere = orrery_api_run_pending_finalizers(); });
    other.join();
    EXPECT_EQ(runElsewhere, 0);
    EXPECT_EQ(Finalizable::s_Finalized, 0);

    EXPECT_EQ(orrery_api_run_pending_finalizers(), kCount);
    EXPECT_EQ(Finalizable::s_Finalized, kCount);
    EXPECT_EQ(orrery_api_run_pending_finalizers(), 0);
}

TEST_F(CollectorTest, FinalizingAllObjectsRunsTheFinalizersOfReachableObjectsOnce)
{
    constexpr int kCount = 10;
    // Finalizes what earlier tests left behind, so that the count below covers only this test's
    // objects.
    orrery_api_finalize_all_objects();
    Finalizable::s_Finalized = 0;
    std::vector<OrreryGCHandle> kept;
    // Strong handles keep the objects reachable, so their finalizers can run only through the
    // explicit call.
    for (int i = 0; i < kCount; ++i)
        kept.push_back(orrery_api_make_strong_handle(New<Finalizable>(), false));

    std::thread other([] { orrery_api_finalize_all_objects(); });
    other.join();
    EXPECT_EQ(Finalizable::s_Finalized, 0) << "only the main thread finalizes";

    orrery_api_finalize_all_objects();
    EXPECT_EQ(Finalizable::s_Finalized, kCount);
    for (OrreryGCHandle handle : kept)
        orrery_api_release_handle(handle);
    // The objects are now unreachable, yet they were finalized already and must not be queued a
    // second time.
    orrery_api_collect_garbage();
    EXPECT_EQ(orrery_api_run_pending_finalizers(), 0);
    EXPECT_EQ(Finalizable::s_Finalized, kCount);
}

TEST_F(CollectorTest, ThreadsAttachOnceAndDetach)
{
    EXPECT_NE(orrery_api_current_thread(), nullptr);
    std::thread worker([] {
        EXPECT_EQ(orrery_api_current_thread(), nullptr);
        OrreryThread* thread = orrery_api_attach_thread(orrery_api_current_domain());
        ASSERT_NE(thread, nullptr);
        // Attaching again gives the same thread object, not a second one.
        EXPECT_EQ(orrery_api_attach_thread(orrery_api_current_domain()), thread);
        EXPECT_EQ(orrery_api_current_thread(), thread);
        EXPECT_NE(orrery_api_current_thread(), nullptr);
        auto* node = New<Node>();
        orrery_api_collect_garbage();
        node->m_Value = 3;
        EXPECT_EQ(node->m_Value, 3);
        orrery_api_detach_thread(thread);
        EXPECT_EQ(orrery_api_current_thread(), nullptr);
    });
    worker.join();
}

// A thread parked in a blocked wait is not stopped by a collection, and what its stack holds stays alive.
TEST_F(CollectorTest, AThreadParkedInABlockedWaitKeepsItsStackObjectsThroughACollection)
{
    std::mutex gate;
    std::condition_variable changed;
    bool parked = false, released = false;
    OrreryGCHandle weak = 0;
    std::thread worker([&] {
        OrreryThread* thread = orrery_api_attach_thread(orrery_api_current_domain());
        // The pointer itself is volatile, so it stays in a stack slot where the collector's scan
        // can find it.
        auto* volatile node = New<Node>();
        node->m_Value = 5;
        weak = orrery_api_make_weak_handle(node, false);
        struct Wait
        {
            std::mutex& gate;
            std::condition_variable& changed;
            bool& parked;
            bool& released;
        } wait{gate, changed, parked, released};
        // The callback is a plain function pointer and cannot capture, so the shared variables
        // travel through the context.
        orrery_api_blocked_wait(
            [](void* context) {
                auto& in = *static_cast<Wait*>(context);
                std::unique_lock<std::mutex> lock(in.gate);
                in.parked = true;
                in.changed.notify_all();
                in.changed.wait(lock, [&] { return in.released; });
            },
            &wait);
        EXPECT_EQ(node->m_Value, 5);
        orrery_api_detach_thread(thread);
    });
    {
        // The worker sets parked while it holds the gate and lets go of the gate only inside its
        // wait. Once this returns, the worker is therefore really parked when the collection
        // starts.
        std::unique_lock<std::mutex> lock(gate);
        changed.wait(lock, [&] { return parked; });
    }
    orrery_api_collect_garbage();
    EXPECT_NE(orrery_api_handle_target(weak), nullptr) << "the parked thread's stack is still scanned";
    {
        std::lock_guard<std::mutex> lock(gate);
        released = true;
    }
    changed.notify_all();
    worker.join();
    orrery_api_release_handle(weak);
}

struct Found
{
    std::vector<OrreryObject*> objects;
    std::vector<int32_t> batchSizes;
    int stops = 0;
    int restarts = 0;
};

void Record(OrreryObject** objects, int32_t count, void* userData)
{
    auto* found = static_cast<Found*>(userData);
    found->batchSizes.push_back(count);
    found->objects.insert(found->objects.end(), objects, objects + count);
}

// Drops order and repeats, so tests also compare the vector's size where a double report matters.
std::set<OrreryObject*> AsSet(const std::vector<OrreryObject*>& objects)
{
    return {objects.begin(), objects.end()};
}

// The nodes a, b and c form a cycle, and c leads to a holder with one node in a struct field, one
// in an array element and one in a list. With the Node filter the walk passes through holder,
// array and list but reports only the 6 nodes. The unreachable node points at a, which must not
// bring it in.
TEST_F(CollectorTest, TheReachabilityWalkReportsExactlyWhatReferenceFieldsAndStaticsReach)
{
    auto node = [] { return New<Node>(); };
    Node* a = node();
    Node* b = node();
    Node* c = node();
    Node* inPoint = node();
    Node* inArray = node();
    Node* inList = node();
    Node* unreachable = node();
    Node* fromStatics = node();
    Node* fromStaticsNext = node();
    auto* holder = New<Holder>();
    a->m_Next = b;
    b->m_Next = c;
    c->m_Payload = holder;
    c->m_Next = a;  // a cycle
    holder->m_Point.tag = inPoint;
    holder->m_Points = ArrayOf<Point>::New(3);
    holder->m_Points->At(2).tag = inArray;
    holder->m_Nodes = List<Node*>::New();
    holder->m_Nodes->Add(inList);
    unreachable->m_Next = a;
    auto* statics = static_cast<HolderStatics*>(orrery_api_class_static_data(TestClass("Holder")));
    statics->s_Root = fromStatics;
    fromStatics->m_Next = fromStaticsNext;

    Found found;
    OrreryReachabilityWalk* walk =
        orrery_api_reachability_begin(TestClass("Node"), 16, &Record, &found, nullptr, nullptr);
    ASSERT_NE(walk, nullptr);
    orrery_api_reachability_from_object(a, walk);
    EXPECT_EQ(AsSet(found.objects), (std::set<OrreryObject*>{a, b, c, inPoint, inArray, inList}));
    EXPECT_EQ(found.objects.size(), 6u);
    found.objects.clear();
    // What was reported once is not reported again.
    orrery_api_reachability_from_object(b, walk);
    EXPECT_TRUE(found.objects.empty());
    orrery_api_reachability_from_statics(walk);
    EXPECT_EQ(AsSet(found.objects), (std::set<OrreryObject*>{fromStatics, fromStaticsNext}));
    orrery_api_reachability_end(walk);

    // Without a filter every object counts: the holder, its arrays and its list too.
    Found all;
    // A new walk remembers nothing of the first one, so inPoint is reported again. Seven objects
    // are expected: the holder, the array, the list, its item array and three nodes.
    walk = orrery_api_reachability_begin(nullptr, 0, &Record, &all, nullptr, nullptr);
    orrery_api_reachability_from_object(holder, walk);
    orrery_api_reachability_end(walk);
    EXPECT_EQ(AsSet(all.objects), (std::set<OrreryObject*>{holder, inPoint, holder->m_Points, inArray, holder->m_Nodes,
                                                           holder->m_Nodes->m_Items, inList}));
    statics->s_Root = nullptr;
}

// A chain of 5000 nodes in batches of at most 64 takes at least 79 callbacks. The walk begins with
// 1, far below the chain's length, so it must grow on the way, and each stop of the world must be
// matched by a restart.
TEST_F(CollectorTest, TheReachabilityWalkReportsInBatchesAndGrowsWithTheWorldRestarted)
{
    constexpr int kLength = 5000;
    Node* head = New<Node>();
    Node* tail = head;
    for (int i = 1; i < kLength; ++i)
    {
        tail->m_Next = New<Node>();
        tail = tail->m_Next;
    }
    Found found;
    OrreryWorldHook stop = [](void* userData) { ++static_cast<Found*>(userData)->stops; };
    OrreryWorldHook restart = [](void* userData) { ++static_cast<Found*>(userData)->restarts; };
    // The restart hook comes before the stop hook; both have the same type, so the compiler would
    // not notice a swap.
    OrreryReachabilityWalk* walk = orrery_api_reachability_begin(TestClass("Node"), 1, &Record, &found, restart, stop);
    orrery_api_reachability_from_object(head, walk);
    orrery_api_reachability_end(walk);
    EXPECT_EQ(found.objects.size(), static_cast<size_t>(kLength));
    EXPECT_EQ(AsSet(found.objects).size(), static_cast<size_t>(kLength));
    EXPECT_TRUE(std::all_of(found.batchSizes.begin(), found.batchSizes.end(), [](int32_t n) { return n >= 1 && n <= 64; }));
    EXPECT_GT(found.stops, 1);
    EXPECT_EQ(found.stops, found.restarts);
}

TEST_F(CollectorTest, TheReachabilityWalkFollowsCoroutineFrames)
{
    auto* counter = New<Counter>();
    Node* held = New<Node>();
    Enumerator enumerator = counter->HoldNode(held);
    // The body has to run up to its first yield before its frame is walked. The walk starts at the
    // enumerator, so the node can be found only through the suspended coroutine.
    ASSERT_TRUE(enumerator.Get()->MoveNext());
    Found found;
    OrreryReachabilityWalk* walk = orrery_api_reachability_begin(TestClass("Node"), 0, &Record, &found, nullptr, nullptr);
    orrery_api_reachability_from_object(enumerator.Get(), walk);
    orrery_api_reachability_end(walk);
    EXPECT_EQ(AsSet(found.objects), (std::set<OrreryObject*>{held}));
}
}
}
