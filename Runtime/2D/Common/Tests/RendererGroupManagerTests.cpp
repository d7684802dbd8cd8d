/*
 * Checks the renderer group manager while it holds no groups, and the key computed from a sort
 * value. The fixture puts a fresh manager in place for its test and afterwards leaves one standing
 * only if one stood before.
 */
#include <gtest/gtest.h>

#include "Runtime/2D/Common/RendererGroupManager.h"
#include "Runtime/Misc/PlayerLoop.h"

namespace
{
class RendererGroupManagerTest : public testing::Test
{
protected:
    RendererGroupManagerTest()
    {
        m_WasCreated = RendererGroupManager::Get() != nullptr;
        RendererGroupManager::Destroy();
        RendererGroupManager::Create();
    }
    ~RendererGroupManagerTest() override
    {
        RendererGroupManager::Destroy();
        if (m_WasCreated)
            RendererGroupManager::Create();
    }

private:
    bool m_WasCreated = false;
};

TEST_F(RendererGroupManagerTest, WithoutGroupsEveryFrameLeavesNoRecordsAndCamerasCopyNone)
{
    RendererGroupManager* manager = RendererGroupManager::Get();
    ASSERT_NE(manager, nullptr);
    PlayerLoopFunction step = GetPlayerLoopCallbacks().slots[kPlayerLoopSpriteUpdate];
    ASSERT_EQ(step, &RendererGroupManager::PlayerLoopStep);
    for (int frame = 0; frame < 3; ++frame)
    {
        step();
        EXPECT_TRUE(manager->GetSortRecords().empty());
    }
    dynamic_array<RendererGroupSortRecord> camera(kMemTempAlloc);
    // Two old records, so that the empty result proves the copy replaces the camera's list instead
    // of appending.
    camera.push_back({Vector3f(1, 2, 3), 7});
    camera.push_back({Vector3f(4, 5, 6), 8});
    manager->CopySortRecords(camera);
    EXPECT_TRUE(camera.empty());

    // Out of range: nothing happens.
    manager->MarkDirty(kNoRendererGroup);
    manager->MarkDirty(0);
    manager->MarkDirty(12345);
    EXPECT_EQ(manager->GetGroupCount(), 0u);

    RendererGroupManager::Destroy();
    EXPECT_EQ(RendererGroupManager::Get(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().slots[kPlayerLoopSpriteUpdate], nullptr);
    // With the manager destroyed, a direct call of the step must simply return.
    RendererGroupManager::PlayerLoopStep();
}

TEST(RendererGroupSortKeyTest, HalvesSwapAndShiftByHalfTheirRange)
{
    struct Case
    {
        uint32_t sortValue;
        uint32_t key;
    };
    // 0x0001FFFF: the low half 0xFFFF plus 0x8000 wraps to 0x7FFF and goes on top, the high half
    // 0x0001 becomes 0x8001 below. Signed halves thus sort correctly as unsigned.
    for (const Case& c : {Case{0x00000000u, 0x80008000u}, Case{0x0001FFFFu, 0x7FFF8001u}, Case{0x80007FFFu, 0xFFFF0000u},
                          Case{0xFFFF0001u, 0x80017FFFu}})
        EXPECT_EQ(ComputeRendererGroupSortKey(c.sortValue), c.key) << std::hex << c.sortValue;
}
} // namespace
