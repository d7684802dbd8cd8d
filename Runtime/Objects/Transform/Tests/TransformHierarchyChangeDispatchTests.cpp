/*
 * Checks how hierarchy changes reach registered systems: a system hears an event when its kinds
 * overlap the event's kind and the slot is marked as interested in it. The recording callbacks
 * copy what they are given into static vectors, which the tests read after dispatching. A system
 * is registered first, since marking a slot needs its id, and the dispatch comes last. The fixture
 * works on the shared dispatch, so it clears the records before a test and unregisters its systems
 * afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// What the systems of a test were told, one entry per call.
std::vector<std::vector<TransformAccess>> s_FirstCalls;
std::vector<std::vector<TransformAccess>> s_SecondCalls;
// When set, RecordFirst resizes this transform's hierarchy to 64 slots in the middle of a
// dispatch. SetUp puts it back to null, so a pointer into a finished test's tree does not reach
// the next test.
Transform* s_ResizeOnCall = nullptr;

void RecordFirst(const TransformAccess* accesses, size_t count)
{
    // Copied before the resize, so the record holds the places as they were when the call began.
    s_FirstCalls.emplace_back(accesses, accesses + count);
    if (s_ResizeOnCall != nullptr)
        ResizeTransformHierarchy(*s_ResizeOnCall, 64);
}

void RecordSecond(const TransformAccess* accesses, size_t count)
{
    s_SecondCalls.emplace_back(accesses, accesses + count);
}

class TransformHierarchyChangeDispatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_FirstCalls.clear();
        s_SecondCalls.clear();
        s_ResizeOnCall = nullptr;
    }
    void TearDown() override
    {
        // Taken by reference because UnregisterSystem writes -1 back into the id.
        for (int& id : m_Systems)
            dispatch.UnregisterSystem(id);
    }

    int Register(uint32_t kinds, TransformHierarchyChangeDispatch::Callback callback)
    {
        m_Systems.push_back(dispatch.RegisterSystem("TestHierarchySystem", kinds, callback));
        return m_Systems.back();
    }

    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    std::vector<int> m_Systems;
};

TEST(TransformHierarchyChangeRegistrationTest, The32ndSystemIsRefusedAndAFreedIdIsReused)
{
    // A dispatch of its own hands out ids from 0 and can be filled up without taking ids from the
    // shared one.
    TransformHierarchyChangeDispatch dispatch(kMemTest);
    for (int i = 0; i < 31; ++i)
        ASSERT_EQ(i, dispatch.RegisterSystem("System", kHierarchyEventParentChanged, &RecordFirst));
    {
        LogCapture log;
        EXPECT_EQ(-1, dispatch.RegisterSystem("OneTooMany", kHierarchyEventParentChanged, &RecordFirst));
        ASSERT_EQ(1u, log.GetEntries().size());
        EXPECT_EQ("TransformHierarchyChangeDispatch only supports up to 31 systems", log.GetEntries()[0].message);
    }
    int freed = 9;
    // With ids 0 to 30 taken, 9 becomes the one free id, so the next registration has to return
    // it.
    dispatch.UnregisterSystem(freed);
    EXPECT_EQ(-1, freed);
    EXPECT_EQ(9, dispatch.RegisterSystem("Again", kHierarchyEventRebuilt, &RecordFirst));
}

TEST_F(TransformHierarchyChangeDispatchTest, EventKindsReachTheSystemsWhoseKindsOverlap)
{
    TransformTree tree;
    Transform* root = tree.Add();
    BuildTransformHierarchy(*root);
    TransformHierarchy& hierarchy = *root->GetTransformAccess().hierarchy;
    const int rebuilt = Register(kHierarchyEventRebuilt, &RecordFirst);
    TransformHierarchyChangeDispatch::SetSystemInterested(hierarchy, 0, rebuilt, true);

    struct Case
    {
        uint32_t kind;
        bool heard;
    };
    // The system registered for the rebuilt kind alone, yet it also hears a parent change into
    // another block, so those two masks overlap. The last two kinds share no bit with it.
    const Case cases[] = {{kHierarchyEventRebuilt, true},
                          {kHierarchyEventParentChangedOtherBlock, true},
                          {kHierarchyEventParentChanged, false},
                          {kHierarchyEventWillDestroy, false}};
    for (const Case& c : cases)
    {
        s_FirstCalls.clear();
        dispatch.DispatchSelf(hierarchy, 0, c.kind);
        EXPECT_EQ(c.heard ? 1u : 0u, s_FirstCalls.size()) << "kind " << c.kind;
    }
    s_FirstCalls.clear();
    // -1 is the parent index of a root, so a walk up that starts there has no slot to report.
    dispatch.DispatchSelfAndParents(hierarchy, -1, kHierarchyEventRebuilt);
    EXPECT_TRUE(s_FirstCalls.empty());
}

TEST_F(TransformHierarchyChangeDispatchTest, ASubtreeReportsOnlyTheInterestedTransformsInOneCall)
{
    TransformTree tree;
    Transform* root = tree.Add();
    tree.AddWide(root, 10, 19);
    BuildTransformHierarchy(*root);
    TransformHierarchy& hierarchy = *root->GetTransformAccess().hierarchy;
    // The root plus 10 times 1 + 19 gives 201.
    ASSERT_EQ(201u, hierarchy.subtreeSize[0]);
    const int parentSystem = Register(kHierarchyEventParentChanged, &RecordFirst);
    const int unheard = Register(kHierarchyEventParentChanged, &RecordSecond);
    const uint32_t interested[] = {3, 57, 190};
    for (uint32_t slot : interested)
        TransformHierarchyChangeDispatch::SetSystemInterested(hierarchy, slot, parentSystem, true);

    dispatch.DispatchSelfAndAllChildren(hierarchy, 0, kHierarchyEventParentChanged);
    ASSERT_EQ(1u, s_FirstCalls.size());
    ASSERT_EQ(3u, s_FirstCalls[0].size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((TransformAccess{&hierarchy, interested[i]}), s_FirstCalls[0][i]);
    EXPECT_TRUE(s_SecondCalls.empty()) << "system " << unheard << " has no interested transform";

    // Up the parent chain from the deepest interested slot: the slot, then the ancestors.
    TransformHierarchyChangeDispatch::SetSystemInterested(hierarchy, 0, parentSystem, true);
    s_FirstCalls.clear();
    // Slots 3 and 57 are interested too, but they are not ancestors of 190 and so stay out of the
    // result.
    dispatch.DispatchSelfAndParents(hierarchy, 190, kHierarchyEventParentChanged);
    ASSERT_EQ(1u, s_FirstCalls.size());
    EXPECT_EQ((std::vector<TransformAccess>{{&hierarchy, 190}, {&hierarchy, 0}}), s_FirstCalls[0]);
}

TEST_F(TransformHierarchyChangeDispatchTest, ACallbackThatRebuildsTheBlockLeavesLaterSystemsTheNewPlaces)
{
    TransformTree tree;
    Transform* root = tree.Add();
    Transform* child = tree.Add(root);
    BuildTransformHierarchy(*root);
    TransformHierarchy* old = root->GetTransformAccess().hierarchy;
    const int first = Register(kHierarchyEventParentChanged, &RecordFirst);
    const int second = Register(kHierarchyEventParentChanged, &RecordSecond);
    TransformHierarchyChangeDispatch::SetSystemInterested(*old, 1, first, true);
    TransformHierarchyChangeDispatch::SetSystemInterested(*old, 1, second, true);

    s_ResizeOnCall = root;
    // RecordFirst replaces the block during this call, so old is not read afterwards. The second
    // system must be given the child's place in the new block; the capacity of 64 shows that the
    // resize came before its call.
    dispatch.DispatchSelfAndAllChildren(*old, 0, kHierarchyEventParentChanged);
    ASSERT_EQ(1u, s_SecondCalls.size());
    ASSERT_EQ(1u, s_SecondCalls[0].size());
    EXPECT_EQ(child->GetTransformAccess(), s_SecondCalls[0][0]);
    EXPECT_EQ(64u, s_SecondCalls[0][0].hierarchy->capacity);
}
}
