/*
 * Checks how the broad phase builds and stretches fat boxes, lists moved proxies and records
 * pairs, and whether its tree stays well formed. A new proxy enters the moved list at once, so
 * tests about moves call ClearMoved first. CheckSubtree walks the tree recursively after the pool
 * has grown and after a long run of random changes, where a query is also compared with a plain
 * scan.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "Modules/Physics2D/Solver/BroadPhase.h"
#include "Modules/Physics2D/Solver/Tests/SolverTestSupport.h"

namespace
{
b2Bounds2D Box(float x0, float y0, float x1, float y1)
{
    return {{x0, y0}, {x1, y1}};
}

std::vector<int32_t> Moved(const b2BroadPhase2D& broadPhase)
{
    return {broadPhase.GetMovedProxies(), broadPhase.GetMovedProxies() + broadPhase.GetMovedCount()};
}

// Checks parent links, heights and boxes below a node; returns its leaf count.
int CheckSubtree(const b2ProxyTree& tree, int32_t index)
{
    const b2TreeNode& node = tree.GetNode(index);
    if (node.IsLeaf())
    {
        EXPECT_EQ(node.height, 0);
        return 1;
    }
    const b2TreeNode& child1 = tree.GetNode(node.child1);
    const b2TreeNode& child2 = tree.GetNode(node.child2);
    EXPECT_EQ(child1.parent, index);
    EXPECT_EQ(child2.parent, index);
    EXPECT_EQ(node.height, 1 + std::max(child1.height, child2.height));
    // A query can skip a subtree whose box it misses, so a parent that failed to enclose a child
    // would hide proxies.
    EXPECT_TRUE(node.fatBounds.Contains(child1.fatBounds));
    EXPECT_TRUE(node.fatBounds.Contains(child2.fatBounds));
    return CheckSubtree(tree, node.child1) + CheckSubtree(tree, node.child2);
}
}

using BroadPhaseTest = SolverTest;

TEST_F(BroadPhaseTest, SmallMovesKeepTheFatBox)
{
    b2BroadPhase2D broadPhase;
    int32_t proxy = broadPhase.CreateProxy2D(Box(0.0f, 0.0f, 1.0f, 1.0f), nullptr);
    broadPhase.ClearMoved();
    // The fat box has a margin of 0.1, here -0.1 to 1.1 on both axes. The shifted box reaches 1.09
    // and -0.09, still inside, so the proxy is not reported as moved.
    broadPhase.MoveProxy2D(proxy, Box(0.09f, -0.09f, 1.09f, 0.91f), {0.09f, -0.09f});
    EXPECT_EQ(broadPhase.GetMovedCount(), 0);
    const b2Bounds2D& fat = broadPhase.GetFatBounds(proxy);
    EXPECT_FLOAT_EQ(fat.lowerBound.x, -0.1f);
    EXPECT_FLOAT_EQ(fat.upperBound.y, 1.1f);
}

TEST_F(BroadPhaseTest, MovesStretchTheFatBoxTowardsTheMotion)
{
    b2BroadPhase2D broadPhase;
    int32_t proxy = broadPhase.CreateProxy2D(Box(0.0f, 0.0f, 1.0f, 1.0f), nullptr);
    broadPhase.ClearMoved();
    // The new box ends at 1.5, beyond 1.1, so the fat box is rebuilt: the margin gives 0.4 to 1.6,
    // and twice the displacement of 0.5 is added on the leading side only, giving 2.6.
    broadPhase.MoveProxy2D(proxy, Box(0.5f, 0.0f, 1.5f, 1.0f), {0.5f, 0.0f});
    EXPECT_EQ(Moved(broadPhase), std::vector<int32_t>{proxy});
    const b2Bounds2D& fat = broadPhase.GetFatBounds(proxy);
    EXPECT_FLOAT_EQ(fat.lowerBound.x, 0.4f);
    EXPECT_FLOAT_EQ(fat.upperBound.x, 2.6f);
    EXPECT_FLOAT_EQ(fat.lowerBound.y, -0.1f);
    EXPECT_FLOAT_EQ(fat.upperBound.y, 1.1f);

    // Downwards it is the lower bound that stretches: -1 - 0.1 - 2 * 1 = -3.1, while the upper one
    // gets just the margin.
    broadPhase.MoveProxy2D(proxy, Box(0.5f, -1.0f, 1.5f, 0.0f), {0.0f, -1.0f});
    EXPECT_FLOAT_EQ(broadPhase.GetFatBounds(proxy).lowerBound.y, -3.1f);
    EXPECT_FLOAT_EQ(broadPhase.GetFatBounds(proxy).upperBound.y, 0.1f);
}

TEST_F(BroadPhaseTest, DestroyingAProxyDropsEveryMovedEntry)
{
    b2BroadPhase2D broadPhase;
    int32_t a = broadPhase.CreateProxy2D(Box(0.0f, 0.0f, 1.0f, 1.0f), nullptr);
    // Touching a proxy that is already listed adds a second entry, so destruction has to clear
    // duplicates too; a leftover would name a proxy that no longer exists.
    broadPhase.TouchProxy2D(a);
    int32_t b = broadPhase.CreateProxy2D(Box(5.0f, 0.0f, 6.0f, 1.0f), nullptr);
    EXPECT_EQ(Moved(broadPhase), (std::vector<int32_t>{a, a, b}));
    broadPhase.DestroyProxy2D(a);
    EXPECT_EQ(Moved(broadPhase), std::vector<int32_t>{b});
    EXPECT_EQ(broadPhase.GetProxyCount(), 1);
}

TEST_F(BroadPhaseTest, PairsSkipTheQueryProxyAndStoreTheSmallerIdFirst)
{
    b2BroadPhase2D broadPhase;
    int32_t a = broadPhase.CreateProxy2D(Box(0.0f, 0.0f, 1.0f, 1.0f), nullptr);
    int32_t b = broadPhase.CreateProxy2D(Box(0.5f, 0.5f, 1.5f, 1.5f), nullptr);
    broadPhase.SetQueryProxy(b);
    // The box belongs to b, so the search meets b itself as well as a. The first must not become a
    // pair, and the second is stored in id order although b did the asking.
    broadPhase.Query(broadPhase.GetFatBounds(b), [&](int32_t proxy) { return broadPhase.RecordPair2D(proxy); });
    ASSERT_EQ(broadPhase.GetPairCount(), 1);
    EXPECT_EQ(broadPhase.GetPairs()[0].proxyIdA, std::min(a, b));
    EXPECT_EQ(broadPhase.GetPairs()[0].proxyIdB, std::max(a, b));
}

TEST_F(BroadPhaseTest, TheSeventeenthNodeDoublesThePool)
{
    b2BroadPhase2D broadPhase;
    // A tree with n leaves and two children per inner node has 2n - 1 nodes: 8 proxies need 15,
    // and the ninth brings it to 17, one more than the pool of 16 holds.
    for (int i = 0; i < 8; ++i)
        broadPhase.CreateProxy2D(Box(i * 2.0f, 0.0f, i * 2.0f + 1.0f, 1.0f), nullptr);
    EXPECT_EQ(broadPhase.GetTree().GetNodeCount(), 15);
    EXPECT_EQ(broadPhase.GetTree().GetNodeCapacity(), 16);
    broadPhase.CreateProxy2D(Box(20.0f, 0.0f, 21.0f, 1.0f), nullptr);
    EXPECT_EQ(broadPhase.GetTree().GetNodeCount(), 17);
    EXPECT_EQ(broadPhase.GetTree().GetNodeCapacity(), 32);
    CheckSubtree(broadPhase.GetTree(), broadPhase.GetTree().GetRoot());
}

TEST_F(BroadPhaseTest, BoxesThatTouchOverlap)
{
    EXPECT_TRUE(BoundsOverlap(Box(0.0f, 0.0f, 1.0f, 1.0f), Box(1.0f, 0.0f, 2.0f, 1.0f)));
    EXPECT_TRUE(BoundsOverlap(Box(0.0f, 0.0f, 1.0f, 1.0f), Box(1.0f, 1.0f, 2.0f, 2.0f)));
    EXPECT_FALSE(BoundsOverlap(Box(0.0f, 0.0f, 1.0f, 1.0f), Box(1.0001f, 0.0f, 2.0f, 1.0f)));

    b2BroadPhase2D broadPhase;
    int32_t a = broadPhase.CreateProxy2D(Box(0.0f, 0.0f, 1.0f, 1.0f), nullptr);
    int32_t b = broadPhase.CreateProxy2D(Box(1.0f, 0.0f, 2.0f, 1.0f), nullptr);
    EXPECT_TRUE(broadPhase.FatBoundsOverlap(a, b));
}

TEST_F(BroadPhaseTest, RandomMovesKeepTheTreeBalancedAndQueriesExact)
{
    b2BroadPhase2D broadPhase;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(0.0f, 50.0f);
    std::uniform_real_distribution<float> step(-1.0f, 1.0f);
    std::vector<std::pair<int32_t, b2Bounds2D>> proxies;
    for (int i = 0; i < 300; ++i)
    {
        float x = position(random), y = position(random);
        b2Bounds2D box = Box(x, y, x + 1.0f, y + 1.0f);
        proxies.push_back({broadPhase.CreateProxy2D(box, nullptr), box});
    }
    for (int round = 0; round < 20; ++round)
    {
        for (auto& [id, box] : proxies)
        {
            // Shifts of up to 1 per axis often exceed the 0.1 margin, so many fat boxes are
            // rebuilt in each round.
            b2Vector2D d(step(random), step(random));
            box = {box.lowerBound + d, box.upperBound + d};
            broadPhase.MoveProxy2D(id, box, d);
        }
        for (int k = 0; k < 10; ++k)
        {
            size_t victim = random() % proxies.size();
            broadPhase.DestroyProxy2D(proxies[victim].first);
            float x = position(random), y = position(random);
            b2Bounds2D box = Box(x, y, x + 1.0f, y + 1.0f);
            proxies[victim] = {broadPhase.CreateProxy2D(box, nullptr), box};
        }
    }
    const b2ProxyTree& tree = broadPhase.GetTree();
    EXPECT_EQ(CheckSubtree(tree, tree.GetRoot()), 300);
    // 300 leaves need a height of at least 9, as 2^9 = 512, while a degenerate tree could reach
    // 299; 20 leaves some slack but still demands balancing.
    EXPECT_LE(tree.GetHeight(), 20);

    b2Bounds2D query = Box(10.0f, 10.0f, 30.0f, 20.0f);
    std::set<int32_t> found;
    broadPhase.Query(query, [&](int32_t proxy) {
        found.insert(proxy);
        // Returning true keeps the query going; stopping early would lose hits.
        return true;
    });
    std::set<int32_t> expected;
    // The expected set is built from the fat boxes, because those, not the tight ones, are what
    // the tree stores.
    for (const auto& [id, box] : proxies)
        if (BoundsOverlap(broadPhase.GetFatBounds(id), query))
            expected.insert(id);
    EXPECT_EQ(found, expected);
    for (const auto& [id, box] : proxies)
        EXPECT_TRUE(broadPhase.GetFatBounds(id).Contains(box));
}
