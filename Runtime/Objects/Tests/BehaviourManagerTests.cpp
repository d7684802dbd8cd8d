/*
 * Runs a BaseBehaviourManager frame by frame and checks which behaviours the walk reached and in
 * what order. Each test adds the nodes of some entries to queues, then Frame clears the log, runs
 * one Update and returns the recorded ids. The hook and the direct calls push to the same vector
 * through a static pointer that SetUp aims at the current fixture, so their relative order shows.
 * An entry's action runs in the middle of the walk, which is how the tests change the lists while
 * they are being walked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Objects/BehaviourManager.h"

namespace
{
// Nodes stand for behaviours; the hook records which one it reached and runs
// its action. An entry's direct call records 100 + its id.
struct TestEntry
{
    // Has to stay the first member, because Visit turns the node's address straight into the
    // entry's address.
    BehaviourManagerNode node;
    int id = 0;
    std::function<void()> onUpdate;
};

class RecordingManager : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate(&Visit); }

    static void Visit(BehaviourManagerNode& node)
    {
        TestEntry& entry = *reinterpret_cast<TestEntry*>(&node);
        s_Visited->push_back(entry.id);
        if (entry.onUpdate)
            entry.onUpdate();
    }
    static void VisitDirectly(void* target, void*, int32_t contextInstanceID)
    {
        TestEntry& entry = *static_cast<TestEntry*>(target);
        // The id arrives through the context argument that DirectCallOf filled in. Entry 2
        // therefore logs 102 here and 2 in Visit, and with 20 entries the two ranges cannot meet.
        s_Visited->push_back(100 + contextInstanceID);
        if (entry.onUpdate)
            entry.onUpdate();
    }
    // Static because both hooks are static functions without a manager to reach; it must point at
    // a live vector before a walk starts.
    static inline std::vector<int>* s_Visited = nullptr;
};

class BehaviourManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RecordingManager::s_Visited = &m_Visited;
        for (int i = 0; i < kEntries; ++i)
            m_Entries[i].id = i;
    }
    std::vector<int> Frame()
    {
        m_Visited.clear();
        m_Manager.Update();
        return m_Visited;
    }

    BehaviourDirectCall DirectCallOf(int i) { return {&RecordingManager::VisitDirectly, &m_Entries[i], nullptr, i}; }

    static constexpr int kEntries = 20;
    RecordingManager m_Manager;
    // Declared after the manager, so the entries and their nodes are destroyed while the manager
    // still exists.
    TestEntry m_Entries[kEntries];
    std::vector<int> m_Visited;
};

TEST_F(BehaviourManagerTest, QueuesRunByAscendingIndexAndInAddOrderWithin)
{
    m_Manager.AddBehaviour(m_Entries[0].node, 50);
    m_Manager.AddBehaviour(m_Entries[1].node, 0);
    m_Manager.AddBehaviour(m_Entries[2].node, -100);
    m_Manager.AddBehaviour(m_Entries[3].node, 0);
    EXPECT_EQ(Frame(), (std::vector<int>{2, 1, 3, 0}));
    // The order holds frame after frame.
    EXPECT_EQ(Frame(), (std::vector<int>{2, 1, 3, 0}));
}

TEST_F(BehaviourManagerTest, AddingTwiceListsOnceAtTheTail)
{
    m_Manager.AddBehaviour(m_Entries[0].node, 0);
    m_Manager.AddBehaviour(m_Entries[1].node, 0);
    // The second add moves entry 0 behind entry 1 instead of leaving it at its first place.
    m_Manager.AddBehaviour(m_Entries[0].node, 0);
    EXPECT_EQ(Frame(), (std::vector<int>{1, 0}));
}

TEST_F(BehaviourManagerTest, ChangesFromInsideTheWalk)
{
    for (int i = 0; i < 4; ++i)
        m_Manager.AddBehaviour(m_Entries[i].node, 0);
    // 0 removes itself, 1 removes 2 (not reached yet), 3 adds 4 and re-adds 3.
    m_Entries[0].onUpdate = [this] { m_Entries[0].node.Unlink(); };
    m_Entries[1].onUpdate = [this] { m_Entries[2].node.Unlink(); };
    m_Entries[3].onUpdate = [this] {
        m_Manager.AddBehaviour(m_Entries[4].node, 0);
        m_Manager.AddBehaviour(m_Entries[3].node, 0);
    };
    // Entry 2 is gone before its turn, and what entry 3 adds waits. In the next frame 4 precedes 3
    // because it was added first.
    EXPECT_EQ(Frame(), (std::vector<int>{0, 1, 3}));
    m_Entries[3].onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<int>{1, 4, 3}));
}

TEST_F(BehaviourManagerTest, ABehaviourReAddedBeforeItIsReachedWaitsForTheNextFrame)
{
    m_Manager.AddBehaviour(m_Entries[0].node, 0);
    m_Manager.AddBehaviour(m_Entries[1].node, 0);
    // The re-add gives up entry 1's live place, so the walk under way no longer finds it there.
    m_Entries[0].onUpdate = [this] { m_Manager.AddBehaviour(m_Entries[1].node, 0); };
    EXPECT_EQ(Frame(), (std::vector<int>{0}));
    m_Entries[0].onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<int>{0, 1}));
}

TEST_F(BehaviourManagerTest, TheManagerLeavesRegisteredNodesUnlinked)
{
    {
        RecordingManager manager;
        manager.AddBehaviour(m_Entries[0].node, 3);
        // Entry 0 is integrated and entry 1 is still pending when the manager is destroyed, so
        // both states are covered.
        manager.IntegrateLists();
        manager.AddBehaviour(m_Entries[1].node, 3);
    }
    EXPECT_FALSE(m_Entries[0].node.IsLinked());
    EXPECT_FALSE(m_Entries[1].node.IsLinked());
}

TEST_F(BehaviourManagerTest, DirectCallsTakeTheHooksPlaceInTheSameOrder)
{
    for (int i = 0; i < 4; ++i)
        m_Manager.AddBehaviour(m_Entries[i].node, 0, i % 2 == 0 ? DirectCallOf(i) : BehaviourDirectCall{});
    // Set while pending, set while live, and cleared again.
    m_Manager.AddBehaviour(m_Entries[4].node, 0);
    m_Entries[4].node.SetDirectCall(DirectCallOf(4));
    // Entries 0, 2 and 4 have direct calls and log 100, 102 and 104; 1 and 3 go through the hook.
    EXPECT_EQ(Frame(), (std::vector<int>{100, 1, 102, 3, 104}));
    m_Entries[1].node.SetDirectCall(DirectCallOf(1));
    m_Entries[0].node.SetDirectCall({});
    // A direct call that removes a behaviour not reached yet.
    m_Entries[2].onUpdate = [this] { m_Entries[3].node.Unlink(); };
    EXPECT_EQ(Frame(), (std::vector<int>{0, 101, 102, 104}));
    // An unlinked node ignores a direct call; added again, it has none.
    m_Entries[2].onUpdate = nullptr;
    m_Entries[3].node.SetDirectCall(DirectCallOf(3));
    m_Manager.AddBehaviour(m_Entries[3].node, 0);
    EXPECT_EQ(Frame(), (std::vector<int>{0, 101, 102, 104, 3}));
}

TEST_F(BehaviourManagerTest, ManyRemovalsKeepTheOrderAndEveryNodesPlace)
{
    for (int i = 0; i < kEntries; ++i)
        m_Manager.AddBehaviour(m_Entries[i].node, 0, i == 19 ? DirectCallOf(i) : BehaviourDirectCall{});
    // Takes the nodes out of the pending state first, so the removals below hit live slots.
    Frame();
    // Enough leave (from inside the walk and outside it) that the live slots are packed.
    m_Entries[0].onUpdate = [this] {
        for (int i = 1; i < 12; i += 2)
            m_Entries[i].node.Unlink();
    };
    for (int i = 12; i < 18; i += 2)
        m_Entries[i].node.Unlink();
    // Three nodes (12, 14, 16) leave before the walk and six (1 to 11, odd) during it, so 11 of 20
    // remain.
    EXPECT_EQ(Frame(), (std::vector<int>{0, 2, 4, 6, 8, 10, 13, 15, 17, 18, 119}));
    m_Entries[0].onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<int>{0, 2, 4, 6, 8, 10, 13, 15, 17, 18, 119}));
    // The moved nodes still name their own slots.
    m_Entries[17].node.Unlink();
    m_Entries[19].node.SetDirectCall({});
    m_Entries[2].node.SetDirectCall(DirectCallOf(2));
    m_Manager.AddBehaviour(m_Entries[13].node, 0);
    // 17 is gone, 19 is back on the hook, 2 now logs 102, and 13 has moved to the tail.
    EXPECT_EQ(Frame(), (std::vector<int>{0, 102, 4, 6, 8, 10, 15, 18, 19, 13}));
}

TEST_F(BehaviourManagerTest, AddingAndRemovingOverAndOverBeforeAFrameListsOnce)
{
    m_Manager.AddBehaviour(m_Entries[0].node, 0);
    for (int round = 0; round < 100; ++round)
    {
        m_Manager.AddBehaviour(m_Entries[1].node, 0);
        m_Manager.AddBehaviour(m_Entries[2].node, 0);
        m_Entries[1].node.Unlink();
    }
    m_Manager.AddBehaviour(m_Entries[1].node, 0);
    EXPECT_EQ(Frame(), (std::vector<int>{0, 2, 1}));
}

TEST_F(BehaviourManagerTest, AWalkStartedFromInsideAWalkLeavesThePendingOnesForTheNextFrame)
{
    m_Manager.AddBehaviour(m_Entries[0].node, 0);
    m_Manager.AddBehaviour(m_Entries[1].node, 0);
    bool nested = false;
    m_Entries[0].onUpdate = [this, &nested] {
        m_Manager.AddBehaviour(m_Entries[2].node, 0);
        if (!nested)
        {
            nested = true;
            // The nested walk logs 0 and 1, then the outer one goes on to 1, giving 0, 0, 1, 1.
            // Entry 2 stays pending through both, and the flag stops a third level.
            m_Manager.Update();
        }
    };
    EXPECT_EQ(Frame(), (std::vector<int>{0, 0, 1, 1}));
    m_Entries[0].onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<int>{0, 1, 2}));
}
}
