// The vertex declaration cache: lock-free lookups of merged layouts, creation
// under the mutex into the pending map, merging and clearing.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Tests/Support/RunTogether.h"

namespace
{
class CountingCache final : public VertexDeclarationCache
{
public:
    ~CountingCache() override { ClearAll(); }

    std::atomic<int> created{0};
    int destroyed = 0;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout&) override
    {
        ++created;
        // Widens the window in which a second thread could create the same layout.
        std::this_thread::yield();
        return new VertexDeclaration();
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        ++destroyed;
        delete declaration;
    }
};

VertexChannelsLayout Layout(uint8_t dimension)
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, dimension};
    return layout;
}
} // namespace

TEST(VertexDeclarationCache, TwoThreadsAskingForOneLayoutShareOneDeclaration)
{
    for (int round = 0; round < 20; ++round)
    {
        CountingCache cache;
        VertexDeclaration* seen[2] = {};
        RunTogetherOnThreads(2, [&](int thread) { seen[thread] = cache.GetVertexDeclaration(Layout(3)); });
        EXPECT_EQ(cache.created.load(), 1);
        EXPECT_EQ(seen[0], seen[1]);
    }
}

TEST(VertexDeclarationCache, PendingUntilMergedAndDestroyedOnClear)
{
    CountingCache cache;
    VertexDeclaration* first = cache.GetVertexDeclaration(Layout(3));
    EXPECT_EQ(cache.GetPendingCount(), 1u);
    EXPECT_EQ(cache.GetVertexDeclaration(Layout(3)), first) << "found in the pending map";
    cache.MergePending();
    EXPECT_EQ(cache.GetPendingCount(), 0u);
    EXPECT_EQ(cache.GetMergedCount(), 1u);
    EXPECT_EQ(cache.GetVertexDeclaration(Layout(3)), first) << "found in the lock-free map";
    EXPECT_EQ(cache.created.load(), 1);

    cache.GetVertexDeclaration(Layout(2));
    cache.ClearAll();
    EXPECT_EQ(cache.destroyed, 2) << "pending declarations are destroyed too";
    EXPECT_EQ(cache.GetMergedCount(), 0u);
}
