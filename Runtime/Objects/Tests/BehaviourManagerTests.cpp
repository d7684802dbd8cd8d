#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Objects/BehaviourManager.h"

namespace
{
// Nodes stand for behaviours; the hook records which one it reached and runs its action.
struct TestEntry
{
    BehaviourListNode node;
    int id = 0;
    std::function<void()> onUpdate;
};

class RecordingManager : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate(&Visit); }

    static void Visit(BehaviourListNode& node)
    {
        TestEntry& entry = *reinterpret_cast<TestEntry*>(&node);
        s_Visited->push_back(entry.id);
        if (entry.onUpdate)
            entry.onUpdate();
    }
    static inline std::vector<int>* s_Visited = nullptr;
};

class BehaviourManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RecordingManager::s_Visited = &m_Visited;
        for (int i = 0; i < 5; ++i)
            m_Entries[i].id = i;
    }
    std::vector<int> Frame()
    {
        m_Visited.clear();
        m_Manager.Update();
        return m_Visited;
    }

    RecordingManager m_Manager;
    TestEntry m_Entries[5];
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
    EXPECT_EQ(Frame(), (std::vector<int>{0, 1, 3}));
    m_Entries[3].onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<int>{1, 4, 3}));
}

TEST_F(BehaviourManagerTest, ABehaviourReAddedBeforeItIsReachedWaitsForTheNextFrame)
{
    m_Manager.AddBehaviour(m_Entries[0].node, 0);
    m_Manager.AddBehaviour(m_Entries[1].node, 0);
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
        manager.IntegrateLists();
        manager.AddBehaviour(m_Entries[1].node, 3);
    }
    EXPECT_FALSE(m_Entries[0].node.IsLinked());
    EXPECT_FALSE(m_Entries[1].node.IsLinked());
}
}
